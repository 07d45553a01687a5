#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace kuvo {

class Defaults;

// The user's alert switches and limits, stored as one dictionary under "performance.alerts".
struct AlertSettings {
    static constexpr const char* key = "performance.alerts";

    bool cpuEnabled = true;
    double cpuThreshold = 80; // percent
    bool memoryEnabled = true;
    bool diskEnabled = true;
    double diskFreeGB = 10; // binary gigabytes
    bool thermalEnabled = true;
    bool batteryEnabled = true;
    double batteryPercent = 15;
    bool unplugEnabled = false;
    double unplugPercent = 80;
    bool batteryHeatEnabled = true;

    bool operator==(const AlertSettings&) const = default;

    // Field by field: a missing key, a value of another type or a number that is not finite takes the
    // field's default.
    static AlertSettings fromJson(const nlohmann::json& stored);
    nlohmann::json toJson() const;
    static AlertSettings load(const Defaults& defaults);
    // Writes all eleven keys.
    void save(Defaults& defaults) const;

    bool anyBatteryRule() const { return batteryEnabled || unplugEnabled || batteryHeatEnabled; }
    bool anythingEnabled() const {
        return cpuEnabled || memoryEnabled || diskEnabled || thermalEnabled || anyBatteryRule();
    }

    // A value as the whole number a text shows: the fraction dropped, held to the 64-bit range, 0 for a
    // value that is not a number.
    static std::int64_t wholeNumber(double value);
};

} // namespace kuvo
