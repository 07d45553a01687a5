#pragma once

#include "Platform/Notifications.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace kuvo {

// org.freedesktop.Notifications on the session bus. Our identifiers map to the ids the service hands
// back, passed as replaces_id, so a repeated identifier replaces its notification instead of stacking.
// Whether the service is there is followed as it comes and goes, so asking costs no call on the bus;
// until the bus has first answered, it counts as absent, and what is posted meanwhile is held and sent
// once the answer says the service is there.
class DBusNotifications : public QObject, public Notifications {
    Q_OBJECT
public:
    explicit DBusNotifications(QObject* parent = nullptr);

    bool isAvailable() const override { return running_ || activatable_; }
    bool isKnown() const override { return unanswered_ == 0; }
    void post(const NotificationRequest& request) override;
    bool openSettings() override { return false; }
    // The banners belong to the notification daemon, which other clients cannot close.
    bool canCloseOthersBanners() const override { return false; }

Q_SIGNALS:
    // The service took the notification posted under `identifier` and calls it `serviceId`.
    void delivered(const QString& identifier, uint serviceId);
    // The service came or went; also once when the bus first answered whether it is there.
    void availabilityChanged(bool available);

private Q_SLOTS:
    // The service closed (or expired) one of its notifications: its id no longer stands for anything.
    void forget(uint serviceId, uint reason);

private:
    // Sets what the bus said and tells listeners when that changed the answer or made it known.
    void learn(bool& fact, bool value, bool answersQuestion);
    void send(const NotificationRequest& request);

    // Far more than start-up posts; a flood before the answer keeps its first ones.
    static constexpr qsizetype maxHeld = 32;

    // Only notifications still open: keep awake and the timer post fresh identifiers all day long.
    QHash<QString, uint> serviceIds_;
    bool running_ = false;            // it owns its name on the bus
    bool activatable_ = false;        // the bus would start it on the first call
    int unanswered_ = 0;              // questions asked at creation still open
    QList<NotificationRequest> held_; // posted before the answers came
};

} // namespace kuvo
