#pragma once

#include "Features/KeepAwake/BatteryState.h"
#include "Features/Notch/SystemAlert.h"

#include <array>
#include <vector>

namespace kuvo::PowerAlerts {

// Percent, examined in this order.
inline constexpr std::array<int, 2> lowLevels{20, 10};
inline constexpr double duration = 2.6;
inline constexpr double lowDuration = 4.0;

// The notices between two battery readings: full while plugged in; else the charger pulled, then each
// low level crossed on the way down.
std::vector<SystemAlert> diff(const BatteryState& from, const BatteryState& to);

} // namespace kuvo::PowerAlerts
