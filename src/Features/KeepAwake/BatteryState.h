#pragma once

#include <QMetaType>

namespace kuvo {

// The machine's own battery at one moment. The zero state is also what a machine without one reports.
struct BatteryState {
    bool hasBattery = false;
    int level = 0; // whole percent, not clamped
    bool isCharging = false;
    bool isPluggedIn = false;

    bool operator==(const BatteryState&) const = default;
};

} // namespace kuvo

Q_DECLARE_METATYPE(kuvo::BatteryState)
