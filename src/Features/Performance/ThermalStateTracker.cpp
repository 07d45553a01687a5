#include "Features/Performance/ThermalStateTracker.h"

namespace kuvo {

ThermalState ThermalStateTracker::next(const std::vector<TemperatureSensors::Input>& sensors,
                                       std::optional<std::uint64_t> throttleEvents) {
    // A count lower than before (a processor went offline) is a new baseline, not a throttle.
    const bool throttled = throttleEvents && lastThrottleEvents_ && *throttleEvents > *lastThrottleEvents_;
    lastThrottleEvents_ = throttleEvents;
    bool atMax = false;
    for (const TemperatureSensors::Input& sensor : sensors) {
        if (!sensor.processor) continue;
        if (sensor.critical && sensor.value >= *sensor.critical) return ThermalState::critical;
        if (sensor.max && sensor.value >= *sensor.max) atMax = true;
    }
    if (throttled) return ThermalState::serious;
    return atMax ? ThermalState::fair : ThermalState::nominal;
}

} // namespace kuvo
