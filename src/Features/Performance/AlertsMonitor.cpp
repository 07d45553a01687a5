#include "Features/Performance/AlertsMonitor.h"

#include "Features/Performance/BatteryHistoryRecorder.h"
#include "Features/Performance/SystemProbes.h"
#include "Features/Performance/Temperature.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Support/Defaults.h"

namespace kuvo {

namespace {
AlertsMonitor* sharedMonitor = nullptr;
} // namespace

AlertsMonitor::AlertsMonitor(Services services, QObject* parent)
    : QObject(parent), services_(services), engine_(AlertSettings::load(services.defaults)) {}

AlertsMonitor* AlertsMonitor::shared() {
    return sharedMonitor;
}

void AlertsMonitor::setShared(AlertsMonitor* monitor) {
    sharedMonitor = monitor;
}

void AlertsMonitor::setSettings(const AlertSettings& settings) {
    engine_.setSettings(settings);
    Q_EMIT settingsChanged();
    settings.save(services_.defaults);
    reschedule();
    if (settings.anythingEnabled()) askForPermission();
}

void AlertsMonitor::start() {
    running_ = true;
    reschedule();
    if (settings().anythingEnabled()) askForPermission();
}

void AlertsMonitor::reschedule() {
    timer_.reset();
    if (running_ && settings().anythingEnabled())
        timer_ = services_.scheduler.every(interval, [this] { check(); });
}

void AlertsMonitor::publish(Notifier::Permission permission) {
    if (permission == permission_) return;
    permission_ = permission;
    Q_EMIT permissionChanged();
}

void AlertsMonitor::askForPermission() {
    const auto current = services_.notifier.permission();
    publish(current == Notifier::Permission::notAsked ? services_.notifier.requestPermission() : current);
}

void AlertsMonitor::refreshPermission() {
    publish(services_.notifier.permission());
}

std::optional<double> AlertsMonitor::cpuPercent() {
    std::vector<CPUTicks> now = services_.probes.coreTicks();
    std::optional<double> mean;
    if (!now.empty() && now.size() == lastTicks_.size()) {
        double sum = 0;
        int counted = 0;
        for (std::size_t core = 0; core < now.size(); ++core)
            if (const auto busy = now[core].busyPercentSince(lastTicks_[core])) sum += *busy, ++counted;
        if (counted > 0) mean = sum / counted;
    }
    lastTicks_ = std::move(now);
    return mean;
}

void AlertsMonitor::check() {
    ++ticks_;
    const AlertSettings settings = this->settings();
    AlertEngine::Sample sample;
    if (settings.cpuEnabled) sample.cpuPercent = cpuPercent();
    if (settings.memoryEnabled)
        if (const auto memory = services_.probes.memory()) sample.memoryPressure = memory->pressure();
    if (settings.diskEnabled && ticks_ % diskEvery == 1)
        if (const auto space = services_.probes.diskSpace(true))
            sample.freeDiskGB = space->free / SystemProbes::bytesPerGB;
    if (settings.thermalEnabled)
        sample.thermalLevel =
            int(thermal_.next(services_.temperatures.scan(), services_.temperatures.throttleEvents()));
    if (settings.anyBatteryRule()) {
        if (const auto battery = services_.probes.battery()) {
            sample.batteryLevel = battery->percent;
            sample.pluggedIn = battery->charging;
            // The sensors cost more than the rest: every second check, and only while it can matter.
            if (sample.pluggedIn && settings.batteryHeatEnabled && ticks_ % 2 == 0)
                if (const auto readings = services_.temperatures.readAll(); !readings.empty())
                    sample.batteryCelsius = Temperature::reading(readings).battery;
        }
        services_.batteryHistory.recordToday();
    }
    for (const PerformanceAlert& alert : engine_.evaluate(sample))
        services_.notifier.post(alert.title, alert.body, QStringLiteral("alert.") + alert.id);
}

} // namespace kuvo
