#pragma once

#include "Features/Performance/AlertsMonitor.h"
#include "Features/Performance/BatteryHistoryRecorder.h"
#include "Features/Performance/BatteryPanel.h"
#include "Features/Performance/BatteryReport.h"
#include "Features/Performance/MacHealth.h"
#include "Features/Performance/SystemFiles.h"
#include "Features/Performance/SystemProbes.h"
#include "Features/Performance/SystemStats.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Features/Performance/TopProcesses.h"

#include <functional>
#include <memory>
#include <string>

namespace kuvo {

class Clock;
class Defaults;
class Notifier;
class PowerSources;
class Scheduler;

// The long-lived performance and battery services, built in dependency order and owned together: the
// readers, the battery-history recorder and the alert monitor. Views make their own samplers from it.
class PerformanceServices {
public:
    struct Dependencies {
        const Clock& clock;
        Scheduler& scheduler;
        Defaults& defaults;
        const PowerSources& powerSources;
        Notifier& notifier;
        std::string root = "/"; // where /proc and /sys are
        std::string home;       // the folder whose volume is the disk
        TopProcesses::ApplicationNames applicationNames = {};
        // Where the samplers read: their own workers unless a test runs the readings at once.
        SerialWorkQueue::Runner samplingRunner = {};
    };

    explicit PerformanceServices(Dependencies dependencies);

    const SystemFiles& files() const { return files_; }
    const SystemProbes& probes() const { return probes_; }
    const TemperatureSensors& temperatures() const { return temperatures_; }
    const TopProcesses& processes() const { return processes_; }
    BatteryHistoryRecorder& batteryHistory() { return batteryHistory_; }
    AlertsMonitor& alerts() { return alerts_; }

    // Nothing without a battery of the machine's own.
    std::optional<BatteryReport> batteryReport() const;
    // The battery's health as a job for another thread: the power service's figure is taken now, on the
    // main thread; the job reads the power-supply tree and shares nothing with these services.
    std::function<std::optional<MacHealth::Info>()> healthReader() const;
    // A new idle sampler for one view.
    std::unique_ptr<SystemStats> makeStats() const;
    // A new idle battery panel for one view.
    std::unique_ptr<BatteryPanel> makeBatteryPanel();

private:
    const Clock& clock_;
    Scheduler& scheduler_;
    Defaults& defaults_;
    const PowerSources& powerSources_;
    SerialWorkQueue::Runner samplingRunner_;
    SystemFiles files_;
    SystemProbes probes_;
    TemperatureSensors temperatures_;
    TopProcesses processes_;
    BatteryHistoryRecorder batteryHistory_;
    AlertsMonitor alerts_;
};

} // namespace kuvo
