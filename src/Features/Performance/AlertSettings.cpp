/*
 * Turns the alert switches and limits into a JSON dictionary and back, and moves that dictionary
 * in and out of the user defaults. Loading starts from a struct of defaults and overwrites a field
 * only when the stored value passes its type check, so one damaged entry costs one field and not
 * the whole set. The reading and the writing side each spell out the key names: a name changed on
 * one side only would make that field fall back to its default at the next load.
 */
#include "Features/Performance/AlertSettings.h"

#include "Support/Defaults.h"

#include <cmath>
#include <limits>

namespace kuvo {

namespace {

void read(const nlohmann::json& stored, const char* name, bool& field) {
    const auto found = stored.find(name);
    if (found != stored.end() && found->is_boolean()) field = found->get<bool>();
}

void read(const nlohmann::json& stored, const char* name, double& field) {
    const auto found = stored.find(name);
    // Integers count as numbers too, so a stored 80 loads as 80.0.
    if (found == stored.end() || !found->is_number()) return;
    if (const double value = found->get<double>(); std::isfinite(value)) field = value;
}

} // namespace

AlertSettings AlertSettings::fromJson(const nlohmann::json& stored) {
    AlertSettings settings;
    if (!stored.is_object()) return settings;
    read(stored, "cpu", settings.cpuEnabled);
    read(stored, "cpuThreshold", settings.cpuThreshold);
    read(stored, "memory", settings.memoryEnabled);
    read(stored, "disk", settings.diskEnabled);
    read(stored, "diskFreeGB", settings.diskFreeGB);
    read(stored, "thermal", settings.thermalEnabled);
    read(stored, "battery", settings.batteryEnabled);
    read(stored, "batteryPercent", settings.batteryPercent);
    read(stored, "unplug", settings.unplugEnabled);
    read(stored, "unplugPercent", settings.unplugPercent);
    read(stored, "batteryHeat", settings.batteryHeatEnabled);
    return settings;
}

nlohmann::json AlertSettings::toJson() const {
    return {{"cpu", cpuEnabled},
            {"cpuThreshold", cpuThreshold},
            {"memory", memoryEnabled},
            {"disk", diskEnabled},
            {"diskFreeGB", diskFreeGB},
            {"thermal", thermalEnabled},
            {"battery", batteryEnabled},
            {"batteryPercent", batteryPercent},
            {"unplug", unplugEnabled},
            {"unplugPercent", unplugPercent},
            {"batteryHeat", batteryHeatEnabled}};
}

AlertSettings AlertSettings::load(const Defaults& defaults) {
    const auto stored = defaults.object(QString::fromUtf8(key));
    return stored ? fromJson(*stored) : AlertSettings();
}

void AlertSettings::save(Defaults& defaults) const {
    defaults.set(QString::fromUtf8(key), toJson());
}

std::int64_t AlertSettings::wholeNumber(double value) {
    if (std::isnan(value)) return 0;
    // The cut goes toward zero: 79.9 gives 79 and -0.5 gives 0. An infinity passes through
    // unchanged and is caught by the two limits below.
    const double cut = std::trunc(value);
    // 2^63 is the first double past the range; everything from there saturates.
    constexpr double limit = 9223372036854775808.0;
    if (cut >= limit) return std::numeric_limits<std::int64_t>::max();
    // Strictly less, because -2^63 itself fits the type. Both checks must come before the cast,
    // which is undefined for a double outside the range.
    if (cut < -limit) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(cut);
}

} // namespace kuvo
