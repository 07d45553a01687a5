#pragma once

#include "Platform/Linux/SysfsPowerSupply.h"
#include "Platform/PowerSources.h"

#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

class QDBusMessage;
class QDBusServiceWatcher;

namespace kuvo {

class PowerSupplyEvents;

// UPower on the system bus: its display device gives the battery (percentage, state, presence), its
// line-power devices the charger. The readings live in a cache that UPower's own signals keep current
// (changed properties, added and removed devices, the service coming and going), so `sources()` never
// asks the bus and any number of monitors share one set of readings. Nothing waits on the bus: until
// UPower's first answers arrive, and whenever it is away, the sysfs power-supply tree is read instead,
// again on every kernel power-supply event.
class UPowerPowerSources : public PowerSources {
    Q_OBJECT
public:
    explicit UPowerPowerSources(QString sysfsRoot = QStringLiteral("/sys"), QObject* parent = nullptr);
    ~UPowerPowerSources() override;

    std::optional<std::vector<PowerSourceDescription>> sources() const override { return cache_; }

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage& message);
    void onDeviceAdded(const QDBusMessage& message);
    void onDeviceRemoved(const QDBusMessage& message);

private:
    void onServiceRegistered();
    void onServiceUnregistered();
    // Calls UPower; `then` gets the reply unless the service came or went meanwhile.
    void ask(const QDBusMessage& call, std::function<void(const QDBusMessage&)> then);
    // Asks for the display device and every device; answers arrive later, and are applied together.
    void fetchAll();
    void fetchDevice(const QString& path);
    void fetchDisplay();
    // Rebuilds the cache from what is known; announces a change when it differs.
    void update();
    std::vector<PowerSourceDescription> fromUPower() const;

    SysfsPowerSupply sysfs_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<PowerSupplyEvents> events_;
    // UPower's display device while the service answers; nothing without it.
    std::optional<QVariantMap> display_;
    // Devices by object path: their type and whether a line-power one is online.
    std::map<QString, QVariantMap> devices_;
    // Bumped when the service comes or goes, so that late answers of an earlier instance are dropped.
    int generation_ = 0;
    std::optional<std::vector<PowerSourceDescription>> cache_;
};

} // namespace kuvo
