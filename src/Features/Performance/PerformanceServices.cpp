/*
 * Holds the probes, battery history and alerts monitor that the performance features share, and
 * makes a separate sampler or battery panel for each caller.
 */
#include "Features/Performance/PerformanceServices.h"

#include "Platform/PowerSources.h"
#include "Support/Defaults.h"

namespace kuvo {

// Members are initialised in the order the class declares them, not the order written here. Those
// passed on, such as files_ and probes_, must therefore be declared before the members that
// receive them.
PerformanceServices::PerformanceServices(Dependencies dependencies)
    : clock_(dependencies.clock), scheduler_(dependencies.scheduler), defaults_(dependencies.defaults),
      powerSources_(dependencies.powerSources), samplingRunner_(std::move(dependencies.samplingRunner)),
      files_(dependencies.root), probes_(files_, &powerSources_, dependencies.home), temperatures_(files_),
      processes_(files_, std::move(dependencies.applicationNames)),
      batteryHistory_(dependencies.defaults, clock_, [this] { return batteryReport(); }),
      alerts_({dependencies.defaults, scheduler_, probes_, temperatures_, dependencies.notifier,
               batteryHistory_, samplingRunner_}) {}

std::optional<BatteryReport> PerformanceServices::batteryReport() const {
    return BatteryReport::read(powerSources_, files_);
}

// Looks up the capacity now, from the first internal battery, and leaves it empty if there is
// none. The returned function holds copies and no pointer to this object.
std::function<std::optional<MacHealth::Info>()> PerformanceServices::healthReader() const {
    std::optional<double> capacity;
    if (const auto sources = powerSources_.sources())
        for (const PowerSourceDescription& source : *sources)
            if (source.type == QLatin1String(PowerSourceDescription::internalBattery)) {
                capacity = source.healthCapacity;
                break;
            }
    return [files = files_, capacity] { return MacHealth::read(files, capacity); };
}

std::unique_ptr<SystemStats> PerformanceServices::makeStats() const {
    return std::make_unique<SystemStats>(
        SystemStats::Services{probes_, temperatures_, processes_, clock_, scheduler_, samplingRunner_});
}

// The callbacks capture this object, so it must outlive the panel.
std::unique_ptr<BatteryPanel> PerformanceServices::makeBatteryPanel() {
    return std::make_unique<BatteryPanel>(BatteryPanel::Services{
        powerSources_, [this] { return batteryReport(); }, [this] { batteryHistory_.recordToday(); },
        [this] { return BatteryHistory::load(defaults_).trend(); }, [this] { return healthReader(); }});
}

} // namespace kuvo
