#pragma once

#include "Platform/PowerSources.h"

namespace kuvo {

// Power sources set by the test; setting them announces a change, as the system does.
class FakePowerSources : public PowerSources {
    Q_OBJECT
public:
    using PowerSources::PowerSources;

    std::optional<std::vector<PowerSourceDescription>> sources() const override {
        ++reads;
        return sources_;
    }
    void setSources(std::optional<std::vector<PowerSourceDescription>> sources) {
        sources_ = std::move(sources);
        Q_EMIT changed();
    }
    // One internal battery at `level` percent of 100.
    void setBattery(int level, bool pluggedIn, bool charging = false) {
        PowerSourceDescription battery;
        battery.type = QString::fromLatin1(PowerSourceDescription::internalBattery);
        battery.currentCapacity = level;
        battery.maxCapacity = 100;
        battery.isCharging = charging;
        battery.powerSourceState = QString::fromLatin1(pluggedIn ? PowerSourceDescription::acPower
                                                                 : PowerSourceDescription::batteryPower);
        setSources(std::vector{battery});
    }

    mutable int reads = 0;

private:
    std::optional<std::vector<PowerSourceDescription>> sources_ = std::vector<PowerSourceDescription>{};
};

} // namespace kuvo
