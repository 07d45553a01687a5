/*
 * Builds a battery report from two sources and words it for display. The power-source description
 * gives the charge level, the charging state and the times; the kernel's power-supply files add
 * capacities, cycle count and adapter wattage. read() runs these steps in order, and each value
 * that cannot be read stays empty, so the text methods simply leave it out.
 */
#include "Features/Performance/BatteryReport.h"

#include "Features/Performance/SystemFiles.h"
#include "Platform/PowerSources.h"
#include "Support/Text.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kuvo {

namespace {

// Turns µAh into mAh, and Ah into mAh when it is used as a factor.
constexpr double microPerMilli = 1000;
constexpr double microSquaredPerUnit = 1e12; // µV × µA per watt

// A count that fits the report's integers, or nothing.
std::optional<int> whole(double value) {
    // The range is checked before rounding, because converting a value that does not fit an int
    // would not give a usable number. NaN and the infinities fail the first test.
    if (!std::isfinite(value) || value < 0 || value > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(std::lround(value));
}

std::optional<int> minutes(const std::optional<qint64>& value) {
    // Zero and negative times count as unknown, so no text says "0 min left".
    if (!value || *value < 1) return std::nullopt;
    return whole(double(*value));
}

} // namespace

BatteryReport BatteryReport::fromPowerSource(const PowerSourceDescription& source) {
    BatteryReport report;
    const double current = double(source.currentCapacity.value_or(0));
    // A missing maximum counts as 100, which makes the current value the percentage itself.
    // Otherwise 45 of 60 gives 75, and a maximum below 1 gives 0 instead of a division by zero.
    const double maximum = double(source.maxCapacity.value_or(100));
    // Held to 0…100 so that a damaged reading never overflows.
    report.percent = maximum < 1 ? 0 : int(std::clamp(std::round(current / maximum * 100), 0.0, 100.0));
    report.isCharging = source.isCharging.value_or(false);
    report.isPluggedIn = source.powerSourceState == QLatin1String(PowerSourceDescription::acPower);
    report.isFullyCharged = source.isCharged.value_or(false);
    report.minutesToFull = minutes(source.timeToFullCharge);
    report.minutesToEmpty = minutes(source.timeToEmpty);
    return report;
}

// The first internal battery decides and any further one is ignored. Nothing comes back both when
// the sources cannot be listed and when none of them is an internal battery.
std::optional<BatteryReport> BatteryReport::read(const PowerSources& sources, const SystemFiles& files) {
    const auto list = sources.sources();
    if (!list) return std::nullopt;
    for (const PowerSourceDescription& source : *list) {
        if (source.type != QLatin1String(PowerSourceDescription::internalBattery)) continue;
        BatteryReport report = fromPowerSource(source);
        report.applyPowerSupply(files);
        // The adapter is looked up only on external power, so the wattage stays empty on battery.
        if (report.isPluggedIn) report.applyAdapter(files);
        return report;
    }
    return std::nullopt;
}

void BatteryReport::applyPowerSupply(const SystemFiles& files) {
    const auto battery = files.systemBattery();
    if (!battery) return;
    const std::string& folder = *battery;
    const auto value = [&](const char* name) -> std::optional<double> {
        // The name is appended without a separator, so the folder path has to end in a slash.
        const auto number = files.integer(folder + name);
        if (!number || *number <= 0) return std::nullopt;
        return double(*number);
    };
    // Charge values are preferred because they only need scaling: 4870000 µAh is 4870 mAh. Without
    // them the energy values are divided by the design voltage: 55000000 µWh over 11000000 µV is 5
    // Ah, or 5000 mAh. The two kinds are not mixed, so both capacities come from the same unit.
    if (const auto full = value("charge_full")) {
        currentCapacity = whole(*full / microPerMilli);
        if (const auto design = value("charge_full_design")) designCapacity = whole(*design / microPerMilli);
    } else if (const auto volts = value("voltage_min_design")) {
        // Energy drivers: µWh over the design voltage in µV gives Ah.
        if (const auto energy = value("energy_full"))
            currentCapacity = whole(*energy / *volts * microPerMilli);
        if (const auto design = value("energy_full_design"))
            designCapacity = whole(*design / *volts * microPerMilli);
    }
    // 0 is the kernel's "not known".
    if (const auto cycles = value("cycle_count")) cycleCount = whole(*cycles);
}

// Takes the first online mains or USB supply that yields a wattage. One that is offline or lacks a
// positive voltage or current is passed over, and when none qualifies the field stays empty.
void BatteryReport::applyAdapter(const SystemFiles& files) {
    for (const std::string& supply : files.entries(SystemFiles::powerSupplies)) {
        const std::string folder = std::string(SystemFiles::powerSupplies) + supply + "/";
        const std::string type = files.text(folder + "type").value_or("");
        if ((type != "Mains" && type != "USB") || files.integer(folder + "online").value_or(0) <= 0) continue;
        const auto volts = files.integer(folder + "voltage_max");
        const auto amps = files.integer(folder + "current_max");
        if (!volts || !amps || *volts <= 0 || *amps <= 0) continue;
        // 20000000 µV times 3250000 µA is 6.5e13, or 65 W. Less than half a watt rounds to 0 and
        // the search goes on with the next supply.
        if (const auto watts = whole(double(*volts) * double(*amps) / microSquaredPerUnit);
            watts && *watts > 0) {
            adapterWatts = watts;
            return;
        }
    }
}

QString BatteryReport::duration(int minutes) {
    // Whole hours drop the minutes: 120 gives "2 h", 135 gives "2 h 15 min" and 45 gives "45 min".
    if (minutes >= 60 && minutes % 60 == 0) return QStringLiteral("%1 h").arg(minutes / 60);
    if (minutes >= 60) return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1 min").arg(minutes);
}

QString BatteryReport::statusText() const {
    // External power is tested first, so the time to empty appears only on battery and the time to
    // full only while charging.
    if (!isPluggedIn)
        return minutesToEmpty ? T("On battery · %@ left", duration(*minutesToEmpty)) : T("On battery");
    if (isCharging)
        return minutesToFull ? T("Charging · full in %@", duration(*minutesToFull)) : T("Charging");
    return isFullyCharged ? T("Plugged in · charged") : T("Plugged in, not charging");
}

BatteryReport::ChargerPeek BatteryReport::chargerPeek() const {
    // The percentage is always there, so the joined text is never empty. With every part known it
    // reads like "65 W · 80 % · full in 45 min".
    QStringList parts;
    if (adapterWatts) parts << QStringLiteral("%1 W").arg(*adapterWatts);
    parts << QStringLiteral("%1 %").arg(percent);
    if (isCharging && minutesToFull) parts << T("full in %@", duration(*minutesToFull));
    return {isCharging ? T("Charging") : T("Plugged in"), parts.join(QStringLiteral(" · "))};
}

} // namespace kuvo
