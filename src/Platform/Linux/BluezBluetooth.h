#pragma once

#include "Platform/Bluetooth.h"

#include <QVariantMap>
#include <map>
#include <memory>

class QDBusMessage;
class QDBusServiceWatcher;

namespace kuvo {

// BlueZ on the system bus through its object manager: every Device1 object with its Battery1, kept in a
// cache that the service's signals (interfaces added and removed, changed properties) keep current. The
// whole list is read again, without waiting, when the service appears and on every `fetch`.
class BluezBluetooth : public Bluetooth {
    Q_OBJECT
public:
    explicit BluezBluetooth(QObject* parent = nullptr);
    ~BluezBluetooth() override;

    std::vector<BluetoothDeviceInfo> devices() const override;
    void fetch(Fetched done) override;

    // One object's interfaces with their properties, as BlueZ gives them.
    using Interfaces = std::map<QString, QVariantMap>;
    // The device an object stands for; nullopt for an object without Device1. Values of a wrong type read as
    // absent.
    static std::optional<BluetoothDeviceInfo> deviceOf(const QString& path, const Interfaces& interfaces);

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void onServiceRegistered();
    void onServiceUnregistered();
    // Reads every object; `done` hears the parsed objects, or nullopt without an answer.
    void readAll(std::function<void(std::optional<std::map<QString, Interfaces>>)> done);

    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::map<QString, Interfaces> objects_;
    int generation_ = 0;
};

} // namespace kuvo
