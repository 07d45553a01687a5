/*
 * Keeps one battery state current from the system's power source descriptions and signals when it
 * changes. Change notices lead to a fresh reading, while a state can also be written directly;
 * both paths stay silent when nothing differs.
 */
#include "Features/KeepAwake/BatteryMonitor.h"

#include "Platform/PowerSources.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kuvo {

BatteryMonitor::BatteryMonitor(PowerSources& sources, QObject* parent) : QObject(parent), sources_(sources) {
    // Nobody can be connected to this object's signal yet, so an owner takes the first reading
    // from `state()`.
    refresh();
    // Queued: the reading happens after the system's notice has been handled, and a notice that
    // arrives once this monitor is gone reaches nothing.
    connect(&sources_, &PowerSources::changed, this, &BatteryMonitor::refresh, Qt::QueuedConnection);
}

BatteryState BatteryMonitor::reading(const std::optional<std::vector<PowerSourceDescription>>& sources) {
    BatteryState result;
    if (!sources) return result;
    for (const PowerSourceDescription& source : *sources) {
        if (source.type != QLatin1String(PowerSourceDescription::internalBattery)) continue;
        const qint64 current = source.currentCapacity.value_or(0);
        // With no maximum given, the current capacity is read as a percentage.
        const qint64 maximum = source.maxCapacity.value_or(100);
        BatteryState battery;
        battery.hasBattery = true;
        // A maximum of 0 or less would spoil the division, so the level stays 0 while the battery
        // still counts as present. Otherwise 2450 of 5000 gives 49.
        if (maximum >= 1) {
            // Not clamped to 100; only kept inside what an int holds.
            const double percent =
                std::round(static_cast<double>(current) / static_cast<double>(maximum) * 100.0);
            battery.level = static_cast<int>(std::clamp(percent, double(INT_MIN), double(INT_MAX)));
        }
        battery.isCharging = source.isCharging.value_or(false);
        battery.isPluggedIn = source.powerSourceState == QLatin1String(PowerSourceDescription::acPower);
        result = battery;
    }
    return result;
}

void BatteryMonitor::refresh() {
    if (sampleMode_) return;
    const BatteryState next = reading(sources_.sources());
    if (next == state_) return;
    // Stored before the signal, so a slot that asks `state()` sees the new value.
    state_ = next;
    Q_EMIT stateChanged(state_);
}

void BatteryMonitor::setState(const BatteryState& state) {
    if (state == state_) return;
    state_ = state;
    Q_EMIT stateChanged(state_);
}

} // namespace kuvo
