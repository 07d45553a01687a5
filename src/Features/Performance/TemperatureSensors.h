#pragma once

#include "Features/Performance/SystemFiles.h"
#include "Features/Performance/Temperature.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

// The hardware-monitoring sensors (/sys/class/hwmon) and the batteries' own sensors. A processor chip's
// sensors are named "CPU <label>", a drive's "SSD <label>", any other "<chip> <label>", a battery's
// "Battery". Stateless; main thread.
class TemperatureSensors {
public:
    // One sensor with its limits; the limits are read for processor sensors only.
    struct Input {
        QString name;
        double value = 0;
        bool processor = false;
        std::optional<double> max{};
        std::optional<double> critical{};
    };

    explicit TemperatureSensors(SystemFiles files) : files_(std::move(files)) {}

    // Whether any temperature can be read at all; without one the machine has no temperatures.
    bool available() const;
    // Every sensor reading above 0 °C.
    std::vector<Input> scan() const;
    std::vector<Temperature::RawReading> readAll() const;
    // The processors' thermal-throttling events since boot; nothing where the kernel counts none.
    std::optional<std::uint64_t> throttleEvents() const;

private:
    SystemFiles files_;
};

} // namespace kuvo
