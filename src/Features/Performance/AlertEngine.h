#pragma once

#include "Features/Performance/AlertSettings.h"
#include "Features/Performance/MemorySample.h"
#include "Features/Performance/PerformanceAlert.h"

#include <array>
#include <optional>
#include <vector>

namespace kuvo {

// How far a rule has got: samples in a row past its limit, and whether it fired and waits to re-arm.
struct AlertState {
    int streak = 0;
    bool fired = false;
    bool operator==(const AlertState&) const = default;
};

// Seven rules over the samples the alert monitor takes: each counts the samples in a row that break its
// limit, fires once when the count reaches its length, and stays quiet until the value is back past a
// looser limit. No timers and no system reads: a step function over its own states.
class AlertEngine {
public:
    enum Rule { cpu, memory, disk, thermal, battery, unplug, batteryHeat, ruleCount };

    // One reading; every value but `pluggedIn` may be absent.
    struct Sample {
        std::optional<double> cpuPercent{};
        std::optional<MemoryPressure> memoryPressure{};
        std::optional<double> freeDiskGB{};
        std::optional<int> thermalLevel{}; // 0 nominal … 3 critical
        std::optional<double> batteryLevel{};
        bool pluggedIn = false;
        std::optional<double> batteryCelsius{};
    };

    // The CPU rule fires on the 15th one-minute check in a row above its threshold.
    static constexpr int cpuLength = 15;

    explicit AlertEngine(AlertSettings settings = {}) : settings_(settings) {}

    const AlertSettings& settings() const { return settings_; }
    // The rules' states stay.
    void setSettings(const AlertSettings& settings) { settings_ = settings; }
    const AlertState& state(Rule rule) const { return states_[rule]; }

    // The alerts this sample fires, in rule order, at most one per rule.
    std::vector<PerformanceAlert> evaluate(const Sample& sample);

    // The alert texts, looked up in the interface language.
    static PerformanceAlert alert(Rule rule, const AlertSettings& settings, double value);

private:
    // Applies one reading: `breaks` the limit, or `rearms` the rule.
    bool step(Rule rule, int length, bool breaks, bool rearms);

    AlertSettings settings_;
    std::array<AlertState, ruleCount> states_{};
};

} // namespace kuvo
