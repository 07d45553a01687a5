#pragma once

#include "Platform/Notifications.h"

#include <QHash>
#include <QObject>

namespace kuvo {

// org.freedesktop.Notifications on the session bus. Our identifiers map to the ids the service hands
// back, passed as replaces_id, so a repeated identifier replaces its notification instead of stacking.
class DBusNotifications : public QObject, public Notifications {
    Q_OBJECT
public:
    explicit DBusNotifications(QObject* parent = nullptr);

    bool isAvailable() const override;
    void post(const NotificationRequest& request) override;
    bool openSettings() override { return false; }

Q_SIGNALS:
    // The service took the notification posted under `identifier` and calls it `serviceId`.
    void delivered(const QString& identifier, uint serviceId);

private:
    QHash<QString, uint> serviceIds_;
};

} // namespace kuvo
