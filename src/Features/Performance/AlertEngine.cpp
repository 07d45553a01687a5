/*
 * Turns a stream of performance samples into alerts, each announced once per episode. evaluate()
 * passes each enabled rule's reading to step(), which counts consecutive samples over the limit
 * and remembers that the rule has fired until the reading has clearly recovered. The lengths count
 * samples, so the time they span depends on how often evaluate() is called.
 */
#include "Features/Performance/AlertEngine.h"

#include "Support/Text.h"

#include <limits>

namespace kuvo {

namespace {

constexpr int memoryLength = 5;
constexpr int thermalLength = 5;
constexpr int heatLength = 2;
constexpr double cpuRearmMargin = 15;
constexpr double diskRearmMargin = 2;
constexpr double batteryRearmMargin = 5;
constexpr double unplugMargin = 0.5;
constexpr double heatLimit = 40;
constexpr double heatRearm = 37;
constexpr int seriousLevel = 2;

} // namespace

// Returns true on the one sample that should announce. With a CPU threshold of 90, readings above
// 90 build the streak and one below 75 re-arms; 80 only resets the streak, so a value hovering
// around the limit doesn't announce again.
bool AlertEngine::step(Rule rule, int length, bool breaks, bool rearms) {
    AlertState& state = states_[rule];
    if (!breaks) {
        state.streak = 0;
        if (rearms) state.fired = false;
        return false;
    }
    // Stops at the largest int, as overflowing a signed int is undefined.
    if (state.streak < std::numeric_limits<int>::max()) ++state.streak;
    if (state.streak < length || state.fired) return false;
    state.fired = true;
    return true;
}

std::vector<PerformanceAlert> AlertEngine::evaluate(const Sample& sample) {
    std::vector<PerformanceAlert> alerts;
    const AlertSettings& s = settings_;
    const auto fire = [&](Rule rule, double value) { alerts.push_back(alert(rule, s, value)); };

    // A rule that is switched off or has no reading skips step(), so its streak and fired flag
    // stay as they were. This holds for the rules below too.
    if (s.cpuEnabled && sample.cpuPercent) {
        const double v = *sample.cpuPercent;
        if (step(cpu, cpuLength, v > s.cpuThreshold, v < s.cpuThreshold - cpuRearmMargin)) fire(cpu, v);
    }
    if (s.memoryEnabled && sample.memoryPressure) {
        // A pressure that is neither critical nor normal ends the streak without re-arming.
        const MemoryPressure p = *sample.memoryPressure;
        if (step(memory, memoryLength, p == MemoryPressure::critical, p == MemoryPressure::normal))
            fire(memory, 0);
    }
    if (s.diskEnabled && sample.freeDiskGB) {
        const double v = *sample.freeDiskGB;
        // A length of 1 announces on the first low sample. With a limit of 10 GB it re-arms above
        // 12.
        const bool low = v < s.diskFreeGB;
        if (step(disk, 1, low, v > s.diskFreeGB + diskRearmMargin)) fire(disk, v);
    }
    if (s.thermalEnabled && sample.thermalLevel) {
        const int level = *sample.thermalLevel;
        if (step(thermal, thermalLength, level >= seriousLevel, level == 0)) fire(thermal, level);
    }
    // Skipped while plugged in, so charging alone doesn't re-arm it: with a limit of 20, a sample
    // above 25 on battery does.
    if (s.batteryEnabled && sample.batteryLevel && !sample.pluggedIn) {
        const double v = *sample.batteryLevel;
        const bool low = v < s.batteryPercent;
        if (step(battery, 1, low, v > s.batteryPercent + batteryRearmMargin)) fire(battery, v);
    }
    if (s.unplugEnabled && sample.batteryLevel) {
        const double v = *sample.batteryLevel;
        // Half a point below the setting: 80 announces above 79.5.
        const double limit = s.unplugPercent - unplugMargin;
        // Unplugging re-arms at once, so the next charge announces again.
        if (step(unplug, 1, sample.pluggedIn && v > limit, !sample.pluggedIn || v < limit)) fire(unplug, v);
    }
    // Above 40 for two samples announces and below 37 re-arms; samples taken unplugged leave the
    // count untouched.
    if (s.batteryHeatEnabled && sample.batteryCelsius && sample.pluggedIn) {
        const double v = *sample.batteryCelsius;
        if (step(batteryHeat, heatLength, v > heatLimit, v < heatRearm)) fire(batteryHeat, v);
    }
    return alerts;
}

// The CPU text quotes the configured threshold and the memory text no number, which is why
// evaluate() can pass 0 there.
PerformanceAlert AlertEngine::alert(Rule rule, const AlertSettings& settings, double value) {
    const qint64 shown = AlertSettings::wholeNumber(value);
    switch (rule) {
    case cpu:
        return {QStringLiteral("cpu"), T("The CPU has been maxed out for a while"),
                T("Above %@%% for 15 minutes. Check Performance to see which app.",
                  AlertSettings::wholeNumber(settings.cpuThreshold)),
                QStringLiteral("cpu")};
    case memory:
        return {QStringLiteral("memory"), T("Memory pressure is critical"),
                T("Your computer is running short of memory. Closing something would help."),
                QStringLiteral("memorychip")};
    case disk:
        return {QStringLiteral("disk"), T("Running low on disk"),
                T("%@ GB free. Deleting what you don't use helps you get space back.", shown),
                QStringLiteral("internaldrive")};
    case thermal:
        return {QStringLiteral("thermal"), T("Your computer is heating up"),
                T("The processor has started throttling to cool down."), QStringLiteral("thermometer.high")};
    case battery:
        return {QStringLiteral("battery"), T("Low battery"), T("%@%% left.", shown),
                QStringLiteral("battery.25")};
    case unplug:
        return {QStringLiteral("unplug"), T("You can unplug now"),
                T("The battery is at %@%%. Unplugging now helps it last longer.", shown),
                QStringLiteral("powerplug")};
    // ruleCount is listed so that the switch names it too; both cases end in the battery heat
    // alert below.
    case batteryHeat:
    case ruleCount:
        break;
    }
    return {QStringLiteral("batteryHeat"), T("The battery is getting hot"),
            T("It's at %@ °C while plugged in. Unplugging for a while helps it last longer.", shown),
            QStringLiteral("thermometer.high")};
}

} // namespace kuvo
