/*
 * Drives the periodic alert check. The timer calls check() on the main thread, which decides what
 * is due and hands the file reads to the worker queue; the result comes back to evaluate(), which
 * builds a sample, passes it through the rule engine and posts what fires. The `reading_` flag
 * spans that round trip, so at most one reading is under way. Both start() and setSettings() go
 * through reschedule(), which alone creates or drops the timer.
 */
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
    : QObject(parent), services_(services), engine_(AlertSettings::load(services.defaults)),
      reader_(std::make_shared<const SystemProbes>(services.probes.files(), nullptr, services.probes.home())),
      sensors_(std::make_shared<const TemperatureSensors>(services.temperatures)),
      queue_(*this, services.runner) {}

AlertsMonitor* AlertsMonitor::shared() {
    return sharedMonitor;
}

void AlertsMonitor::setShared(AlertsMonitor* monitor) {
    sharedMonitor = monitor;
}

void AlertsMonitor::setSettings(const AlertSettings& settings) {
    // The engine takes the settings before the signal goes out, so a listener that calls
    // settings() already sees the new ones.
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
    // The old timer goes first, so there are never two, and switching the last rule off leaves
    // none. Settings changed before start() are stored but begin no checks.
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

// The mean load of the cores since the previous call. It needs an earlier reading with the same
// number of cores, so the first call gives nothing. A core without a value is left out of the
// mean: 90, 70 and one absent give 160 / 2 = 80.
std::optional<double> AlertsMonitor::cpuPercent(std::vector<CPUTicks> now) {
    std::optional<double> mean;
    if (!now.empty() && now.size() == lastTicks_.size()) {
        double sum = 0;
        int counted = 0;
        for (std::size_t core = 0; core < now.size(); ++core)
            if (const auto busy = now[core].busyPercentSince(lastTicks_[core])) sum += *busy, ++counted;
        if (counted > 0) mean = sum / counted;
    }
    // Kept even when no mean came out, because this reading is the baseline for the next call.
    lastTicks_ = std::move(now);
    return mean;
}

void AlertsMonitor::check() {
    // Skipped checks are counted as well, so the turns follow the timer: the disk is due at checks
    // 1, 11 and 21, the battery sensors at 2, 4 and 6.
    ++ticks_;
    // A reading still under way (a sensor whose driver does not answer) is left to finish; this check is
    // skipped rather than queued behind it.
    if (reading_) return;
    // A copy, because the user may change the settings while the worker reads; evaluate() must
    // fill the sample by the same switches that chose the readings.
    const AlertSettings settings = this->settings();
    Wanted wanted{settings.cpuEnabled, settings.memoryEnabled,
                  settings.diskEnabled && ticks_ % diskEvery == 1, settings.thermalEnabled, false};
    std::optional<SystemProbes::Battery> battery;
    if (settings.anyBatteryRule()) {
        battery = services_.probes.battery();
        // The sensors cost more than the rest: every second check, and only while it can matter.
        wanted.batteryHeat = battery && battery->charging && settings.batteryHeatEnabled && ticks_ % 2 == 0;
    }
    // Raised before the job is handed over: a runner that works at once may deliver the result
    // inside run(), and raising the flag afterwards would then block every later check.
    reading_ = true;
    queue_.run(
        [reader = reader_, sensors = sensors_, wanted] {
            // The job touches only its captured copies, not the monitor. What is not wanted stays
            // empty.
            Reading reading;
            if (wanted.cpu) reading.ticks = reader->coreTicks();
            if (wanted.memory) reading.memory = reader->memory();
            if (wanted.disk) reading.space = reader->diskSpace(true);
            if (wanted.thermal) {
                reading.sensors = sensors->scan();
                reading.throttleEvents = sensors->throttleEvents();
            }
            if (wanted.batteryHeat) reading.batteryReadings = sensors->readAll();
            return reading;
        },
        [this, settings, wanted, battery](Reading reading) {
            reading_ = false;
            evaluate(settings, wanted, battery, std::move(reading));
        });
}

void AlertsMonitor::evaluate(const AlertSettings& settings, const Wanted& wanted,
                             const std::optional<SystemProbes::Battery>& battery, Reading reading) {
    // A value that was not read stays absent rather than 0, so the nine checks without a disk
    // reading do not look like a full disk.
    AlertEngine::Sample sample;
    if (wanted.cpu) sample.cpuPercent = cpuPercent(std::move(reading.ticks));
    if (reading.memory) sample.memoryPressure = reading.memory->pressure();
    if (reading.space) sample.freeDiskGB = reading.space->free / SystemProbes::bytesPerGB;
    if (wanted.thermal) sample.thermalLevel = int(thermal_.next(reading.sensors, reading.throttleEvents));
    if (settings.anyBatteryRule()) {
        if (battery) {
            sample.batteryLevel = battery->percent;
            sample.pluggedIn = battery->charging;
            if (!reading.batteryReadings.empty())
                sample.batteryCelsius = Temperature::reading(reading.batteryReadings).battery;
        }
        // Cheap to call at every check, since the recorder returns early once today is done.
        services_.batteryHistory.recordToday();
    }
    for (const PerformanceAlert& alert : engine_.evaluate(sample))
        services_.notifier.post(alert.title, alert.body, QStringLiteral("alert.") + alert.id);
}

} // namespace kuvo
