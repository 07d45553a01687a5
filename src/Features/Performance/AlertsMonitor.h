#pragma once

#include "Features/Performance/AlertEngine.h"
#include "Features/Performance/AlertSettings.h"
#include "Features/Performance/CPUTicks.h"
#include "Features/Performance/ThermalStateTracker.h"
#include "Platform/Scheduler.h"
#include "Support/Notifier.h"

#include <QObject>
#include <chrono>
#include <vector>

namespace kuvo {

class BatteryHistoryRecorder;
class Defaults;
class SystemProbes;
class TemperatureSensors;

// The one object behind the performance alerts: it keeps the settings and the rule engine, checks the
// system once a minute while any rule is on, and posts what the rules fire as notifications. Started once
// by the launch and never stopped; independent of the statistics samplers. Main thread.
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
    void reschedule();
    void check();
    std::optional<double> cpuPercent();
    void publish(Notifier::Permission permission);

    Services services_;
    AlertEngine engine_;
    Notifier::Permission permission_ = Notifier::Permission::allowed;
    ScheduledHandle timer_;
    std::vector<CPUTicks> lastTicks_;
    ThermalStateTracker thermal_;
    bool running_ = false;
    int ticks_ = 0;
};

} // namespace kuvo
