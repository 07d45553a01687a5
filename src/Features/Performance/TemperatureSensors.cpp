/*
 * Reads temperatures and throttle counts from the kernel's files under /sys. `scan` walks the
 * hwmon chips and then the batteries, converts to degrees and builds display names; `readAll`
 * reduces its result to name and value. The "CPU ", "SSD " and "Battery" name parts matter beyond
 * display, because `Temperature::reading` sorts sensors by those words.
 */
#include "Features/Performance/TemperatureSensors.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kuvo {

namespace {

constexpr double milli = 1000;
constexpr double tenth = 10;

bool isProcessorChip(std::string_view chip) {
    return chip == "coretemp" || chip == "k10temp" || chip == "zenpower" || chip == "cpu_thermal";
}

bool isDriveChip(std::string_view chip) {
    return chip == "nvme" || chip == "drivetemp";
}

// "temp12_input" gives 12; anything else nothing.
std::optional<int> inputNumber(std::string_view name) {
    if (!name.starts_with("temp") || !name.ends_with("_input")) return std::nullopt;
    // 4 and 6 are the lengths of "temp" and "_input": the 12 characters of "temp12_input" leave 2,
    // "12". The shortest name that passes both tests has 10 characters, so the length cannot go
    // below 0.
    const auto number = SystemFiles::parseInteger(name.substr(4, name.size() - 4 - 6));
    // The upper limit keeps the cast to `int` in range.
    if (!number || *number < 0 || *number > 9999) return std::nullopt;
    return int(*number);
}

bool isBattery(std::string_view supply) {
    return supply.starts_with("BAT");
}

} // namespace

// Looks only for the files and reads no value, so `scan` can still come back empty when this is
// true, for instance if the sensors report 0.
bool TemperatureSensors::available() const {
    for (const std::string& hwmon : files_.entries("sys/class/hwmon"))
        for (const std::string& name : files_.entries("sys/class/hwmon/" + hwmon))
            if (inputNumber(name)) return true;
    for (const std::string& supply : files_.entries("sys/class/power_supply"))
        if (isBattery(supply) && files_.exists("sys/class/power_supply/" + supply + "/temp")) return true;
    return false;
}

std::vector<TemperatureSensors::Input> TemperatureSensors::scan() const {
    std::vector<Input> inputs;
    for (const std::string& hwmon : files_.entries("sys/class/hwmon")) {
        const std::string folder = "sys/class/hwmon/" + hwmon + "/";
        std::vector<int> numbers;
        for (const std::string& name : files_.entries(folder))
            if (const auto number = inputNumber(name)) numbers.push_back(*number);
        // A chip without temperature inputs is passed over before its name is read.
        if (numbers.empty()) continue;
        // Sorted as numbers, so temp2 comes before temp10 whatever order the folder listing has.
        std::sort(numbers.begin(), numbers.end());
        const std::string chip = files_.text(folder + "name").value_or("?");
        const bool processor = isProcessorChip(chip);
        const QString prefix = processor           ? QStringLiteral("CPU ")
                               : isDriveChip(chip) ? QStringLiteral("SSD ")
                                                   : QString::fromStdString(chip) + QLatin1Char(' ');
        // On a "coretemp" chip, a label "Core 0" with 45000 becomes "CPU Core 0" at 45.0 °C;
        // without a label, input 3 is named "CPU temp3". Equal names, as from two such chips, are
        // kept here and merged later by `deduplicate`.
        for (const int number : numbers) {
            const std::string base = folder + "temp" + std::to_string(number);
            const auto milliDegrees = files_.integer(base + "_input");
            // An unreadable input, or one at or below zero, is dropped, and the chip's other
            // inputs still count.
            if (!milliDegrees || *milliDegrees <= 0) continue;
            Input input;
            const auto label = files_.text(base + "_label");
            input.name = prefix + (label && !label->empty() ? QString::fromStdString(*label)
                                                            : QStringLiteral("temp%1").arg(number));
            input.value = double(*milliDegrees) / milli;
            input.processor = processor;
            // Limits are read for processor chips only; a missing or non-positive limit leaves the
            // field as it was.
            if (processor) {
                if (const auto max = files_.integer(base + "_max"); max && *max > 0)
                    input.max = double(*max) / milli;
                if (const auto crit = files_.integer(base + "_crit"); crit && *crit > 0)
                    input.critical = double(*crit) / milli;
            }
            inputs.push_back(std::move(input));
        }
    }
    for (const std::string& supply : files_.entries("sys/class/power_supply")) {
        if (!isBattery(supply)) continue;
        const auto tenths = files_.integer("sys/class/power_supply/" + supply + "/temp");
        // Batteries report tenths of a degree, not thousandths: 312 is 31.2 °C. Several batteries
        // share one name, so `deduplicate` keeps the hottest.
        if (tenths && *tenths > 0) inputs.push_back({QStringLiteral("Battery"), double(*tenths) / tenth});
    }
    return inputs;
}

std::vector<Temperature::RawReading> TemperatureSensors::readAll() const {
    std::vector<Temperature::RawReading> readings;
    for (Input& input : scan())
        readings.push_back({std::move(input.name), input.value});
    return readings;
}

// Adds up the counters of all processors. The result is empty when no counter could be read, which
// differs from 0, where counters exist and have seen no event.
std::optional<std::uint64_t> TemperatureSensors::throttleEvents() const {
    std::optional<std::uint64_t> total;
    bool first = true;
    for (const std::string& cpu : files_.entries("sys/devices/system/cpu")) {
        // Lets "cpu0" and "cpu12" through but not "cpufreq" or "cpuidle". The size test must come
        // before the look at the fourth character, which plain "cpu" lacks.
        if (!cpu.starts_with("cpu") || cpu.size() == 3 || cpu[3] < '0' || cpu[3] > '9') continue;
        // The kernel counts for every processor or for none: without the first one's folder there is
        // nothing to look for in the others.
        if (std::exchange(first, false) &&
            !files_.exists("sys/devices/system/cpu/" + cpu + "/thermal_throttle"))
            return std::nullopt;
        for (const char* counter :
             {"/thermal_throttle/core_throttle_count", "/thermal_throttle/package_throttle_count"})
            if (const auto count = files_.integer("sys/devices/system/cpu/" + cpu + counter);
                count && *count >= 0)
                total = total.value_or(0) + std::uint64_t(*count);
    }
    return total;
}

} // namespace kuvo
