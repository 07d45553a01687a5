#pragma once

#include "Platform/Linux/SysfsPowerSupply.h"
#include "Platform/PowerSources.h"

#include <memory>

class QDBusServiceWatcher;

namespace kuvo {

class PowerSupplyEvents;

// UPower on the system bus: its display device gives the battery (percentage, state, presence), its
// line-power devices the charger; every property change, added or removed device is a change. Without
// UPower the sysfs power-supply tree is read instead, again on every kernel power-supply event.
class UPowerPowerSources : public PowerSources {
    Q_OBJECT
public:
    explicit UPowerPowerSources(QString sysfsRoot = QStringLiteral("/sys"), QObject* parent = nullptr);
    ~UPowerPowerSources() override;

    std::optional<std::vector<PowerSourceDescription>> sources() const override;

private Q_SLOTS:
    void onUPowerSignal();

private:
    bool upowerPresent() const;
    std::optional<std::vector<PowerSourceDescription>> readUPower() const;

    SysfsPowerSupply sysfs_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<PowerSupplyEvents> events_;
};

} // namespace kuvo
