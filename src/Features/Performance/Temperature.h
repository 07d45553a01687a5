#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kuvo {

// How hot the machine runs, as the processor's own limits tell.
enum class ThermalState { nominal, fair, serious, critical };

// Condenses the temperature sensors into the few figures the views and alerts show. Pure functions.
namespace Temperature {

// A sensor as read: its display name and degrees Celsius.
struct RawReading {
    QString name;
    double value = 0;
    bool operator==(const RawReading&) const = default;
};

struct Sensor {
    QString name;
    double value = 0;
    bool operator==(const Sensor&) const = default;
};

struct Reading {
    std::optional<double> soc;    // mean of the processor sensors
    std::optional<double> socMax; // the hottest of them
    std::optional<double> ssd;
    std::optional<double> battery;
    std::vector<Sensor> sensors; // hottest first, equal values by name
    bool operator==(const Reading&) const = default;
};

// Values strictly between 1 and 150 °C; each name once with its largest value; hottest first.
std::vector<Sensor> deduplicate(const std::vector<RawReading>& readings);
// The mean of the values strictly between 1 and 150 °C; nothing when none is.
std::optional<double> average(const std::vector<double>& values);
Reading reading(const std::vector<RawReading>& readings);
// The user-visible name of a thermal state.
QString thermalTitle(ThermalState state);

} // namespace Temperature

} // namespace kuvo
