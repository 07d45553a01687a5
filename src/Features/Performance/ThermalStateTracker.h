#pragma once

#include "Features/Performance/Temperature.h"
#include "Features/Performance/TemperatureSensors.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

// Linux keeps no thermal state, so one is made from the processor's limits: critical when a processor
// sensor reaches its critical limit, serious when the processors throttled since the last reading, fair
// at a sensor's maximum, else nominal. Each owner keeps its own tracker, so "since the last reading" is
// its own last reading.
class ThermalStateTracker {
public:
    ThermalState next(const std::vector<TemperatureSensors::Input>& sensors,
                      std::optional<std::uint64_t> throttleEvents);

private:
    std::optional<std::uint64_t> lastThrottleEvents_;
};

} // namespace kuvo
