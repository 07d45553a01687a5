#pragma once

#include "Features/Performance/AlertEngine.h"
#include "Features/Performance/AlertSettings.h"
#include "Features/Performance/CPUTicks.h"
#include "Features/Performance/MemorySample.h"
#include "Features/Performance/SystemProbes.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Features/Performance/ThermalStateTracker.h"
#include "Platform/Scheduler.h"
#include "Platform/SerialWorkQueue.h"
#include "Support/Notifier.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class BatteryHistoryRecorder;
class Defaults;

// The one object behind the performance alerts: it keeps the settings and the rule engine, checks the
// system once a minute while any rule is on, and posts what the rules fire as notifications. Started once
// by the launch and never stopped; independent of the statistics samplers. Main thread; the files are read
// on a worker of its own, and a check that finds the last reading still under way is skipped.
class AlertsMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds interval{60'000};
    // The disk is read at the first check and every tenth after it.
    static constexpr int diskEvery = 10;

    struct Services {
        Defaults& defaults;
        Scheduler& scheduler;
        const SystemProbes& probes;
        const TemperatureSensors& temperatures;
        Notifier& notifier;
        BatteryHistoryRecorder& batteryHistory;
        // Where the readings run: by default on the monitor's own worker. Tests pass one that runs them
        // at once.
        SerialWorkQueue::Runner runner = {};
    };

    // Loads the settings; checks nothing before `start`.
    explicit AlertsMonitor(Services services, QObject* parent = nullptr);

    // The program's monitor. The composition root (or a test) sets what it returns; none before that.
    static AlertsMonitor* shared();
    static void setShared(AlertsMonitor* monitor);

    const AlertSettings& settings() const { return engine_.settings(); }
    // Stores the settings, keeps the rules' states, and schedules or drops the checks.
    void setSettings(const AlertSettings& settings);
    // Allowed until learnt otherwise.
    Notifier::Permission permission() const { return permission_; }

    void start();
    bool isRunning() const { return running_; }
    bool isChecking() const { return timer_ != nullptr; }
    int checks() const { return ticks_; }
    const AlertEngine& engine() const { return engine_; }

    // Asks for the permission when it was never asked, else learns the current one.
    void askForPermission();
    // Learns the current permission without asking.
    void refreshPermission();

Q_SIGNALS:
    void settingsChanged();
    void permissionChanged();

private:
    // What one check reads from files, and what it got.
    struct Wanted {
        bool cpu = false, memory = false, disk = false, thermal = false, batteryHeat = false;
    };
    struct Reading {
        std::vector<CPUTicks> ticks;
        std::optional<MemorySample> memory;
        std::optional<SystemProbes::DiskSpace> space;
        std::vector<TemperatureSensors::Input> sensors;
        std::optional<std::uint64_t> throttleEvents;
        std::vector<Temperature::RawReading> batteryReadings;
    };

    void reschedule();
    void check();
    void evaluate(const AlertSettings& settings, const Wanted& wanted,
                  const std::optional<SystemProbes::Battery>& battery, Reading reading);
    std::optional<double> cpuPercent(std::vector<CPUTicks> now);
    void publish(Notifier::Permission permission);

    Services services_;
    AlertEngine engine_;
    Notifier::Permission permission_ = Notifier::Permission::allowed;
    ScheduledHandle timer_;
    std::vector<CPUTicks> lastTicks_;
    ThermalStateTracker thermal_;
    bool running_ = false;
    int ticks_ = 0;
    bool reading_ = false;
    // The worker's own readers: a reader keeps files open and is not shared between threads.
    std::shared_ptr<const SystemProbes> reader_;
    std::shared_ptr<const TemperatureSensors> sensors_;
    SerialWorkQueue queue_; // last: gone first, so no reading comes back to the rest
};

} // namespace kuvo
