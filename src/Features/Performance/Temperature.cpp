/*
 * Reduces a list of named temperatures to a few figures. `reading` first runs `deduplicate`, then
 * picks the processor, drive and battery values out of the result by words in the sensor names.
 * The order matters: because the list is hottest first, the first name that matches is also the
 * hottest match.
 */
#include "Features/Performance/Temperature.h"

#include "Support/Text.h"

#include <algorithm>
#include <map>

namespace kuvo::Temperature {

namespace {

// Both limits are excluded, and NaN fails the comparisons as well.
bool plausible(double value) {
    return value > 1.0 && value < 150.0;
}

// Expects a name already in lower case. The "tcal" test comes first, so such a sensor is left out
// even if its name also holds one of the markers.
bool isProcessor(const QString& lowered) {
    if (lowered.contains(QLatin1String("tcal"))) return false;
    for (const char* marker : {"tdie", "tdev", "soc", "cpu"})
        if (lowered.contains(QLatin1String(marker))) return true;
    return false;
}

// The outer loop runs over sensors, so their order decides and not that of the markers. With "SSD
// A" at 52 and "SSD B" at 45 the answer is 52. Markers must be lower case.
std::optional<double> firstNamed(const std::vector<Sensor>& sensors,
                                 std::initializer_list<const char*> markers) {
    for (const Sensor& sensor : sensors) {
        const QString lowered = sensor.name.toLower();
        for (const char* marker : markers)
            if (lowered.contains(QLatin1String(marker))) return sensor.value;
    }
    return std::nullopt;
}

} // namespace

std::vector<Sensor> deduplicate(const std::vector<RawReading>& readings) {
    std::map<QString, double> largest;
    for (const RawReading& reading : readings) {
        if (!plausible(reading.value)) continue;
        // Starting from 0 is enough, since values that get this far are above 1.
        double& kept = largest.try_emplace(reading.name, 0.0).first->second;
        kept = std::max(kept, reading.value);
    }
    std::vector<Sensor> sensors;
    sensors.reserve(largest.size());
    for (const auto& [name, value] : largest)
        sensors.push_back({name, value});
    // The map yields names in order and the stable sort keeps that order for equal values.
    std::stable_sort(sensors.begin(), sensors.end(),
                     [](const Sensor& a, const Sensor& b) { return a.value > b.value; });
    return sensors;
}

std::optional<double> average(const std::vector<double>& values) {
    double sum = 0;
    int count = 0;
    for (const double value : values)
        if (plausible(value)) sum += value, ++count;
    if (count == 0) return std::nullopt;
    return sum / count;
}

// For "CPU A" 60, "CPU B" 50 and "SSD" 45, `soc` is 55, `socMax` 60 and `ssd` 45, while `battery`
// stays empty.
Reading reading(const std::vector<RawReading>& readings) {
    Reading result;
    result.sensors = deduplicate(readings);
    std::vector<double> processor;
    for (const Sensor& sensor : result.sensors)
        if (isProcessor(sensor.name.toLower())) processor.push_back(sensor.value);
    result.soc = average(processor);
    for (const double value : processor)
        if (plausible(value)) result.socMax = std::max(result.socMax.value_or(value), value);
    result.ssd = firstNamed(result.sensors, {"nand", "ssd"});
    result.battery = firstNamed(result.sensors, {"battery"});
    return result;
}

QString thermalTitle(ThermalState state) {
    switch (state) {
    case ThermalState::nominal:
        return T("Nominal");
    case ThermalState::fair:
        return T(LocalizedText::literal(QStringLiteral("Fair")), QStringLiteral("Fair (temperature)"));
    case ThermalState::serious:
        return T("Serious");
    case ThermalState::critical:
        return T(LocalizedText::literal(QStringLiteral("Critical")),
                 QStringLiteral("Critical (temperature)"));
    }
    // Reached only by a value outside the enumerators; with no `default`, compilers can warn when
    // a new state is not handled.
    return T("Unknown");
}

} // namespace kuvo::Temperature
