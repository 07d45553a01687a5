#pragma once

#include "Features/Performance/TopProcesses.h"
#include "KuvoKit/KuvoSettingsPage.h"
#include "Support/QueuedOnce.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace kuvo {

class AlertsMonitor;
class BatteryPanel;
class CoreBars;
class Defaults;
class KuvoLabel;
class KuvoPicker;
class KuvoSection;
class MenuBarStats;
class MiniChart;
class Notifier;
class PerformanceServices;
class StatusDot;
class SystemStats;

// The "Performance" settings page. While it is on screen its own sampler runs at full detail and its
// battery panel follows the power sources; it shows the figures as charts, per-core bars, details and the
// busiest processes, the choice of where the figures show elsewhere, the battery section and the alerts.
class PerformancePage : public KuvoSettingsPage {
    Q_OBJECT
public:
    struct Services {
        AlertsMonitor& alerts;
        Defaults& defaults;
        std::unique_ptr<SystemStats> stats;
        std::unique_ptr<BatteryPanel> battery;
        // Null: the test alert cannot be sent.
        Notifier* notifier = nullptr;
        // Null: a new placement is only stored.
        MenuBarStats* placement = nullptr;
        // Whether the machine has temperature sensors at all.
        bool temperatures = false;
    };

    explicit PerformancePage(Services services, QWidget* parent = nullptr);
    ~PerformancePage() override;

    // The page on the program's services, with its own sampler and battery panel.
    static PerformancePage* make(PerformanceServices& performance, Defaults& defaults, Notifier* notifier,
                                 MenuBarStats* placement);

    // Texts of transfer rates in KB/s ("1023 KB/s", "1.0 MB/s") and sizes in bytes ("1024 MB", "1.0 GB").
    static QString rate(double kilobytesPerSecond);
    static QString bytes(double bytes);
    // "↓ 12 KB/s · ↑ 3 KB/s" of the latest values; empty unless both histories have one.
    static QString rates(const std::vector<double>& first, const std::vector<double>& second);

    SystemStats& stats() const { return *stats_; }
    BatteryPanel& battery() const { return *battery_; }
    KuvoPicker* placementPicker() const { return picker_; }
    QWidget* body() const { return body_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Slot;

    void chosen(const QVariant& value);
    void refreshFigures();
    void rebuildBattery();
    void rebuildAlerts();
    void rebuildProcesses();
    void rebuildSensors();
    KuvoSection* chartSection(MiniChart* chart);

    AlertsMonitor& alerts_;
    Defaults& defaults_;
    std::unique_ptr<SystemStats> stats_;
    std::unique_ptr<BatteryPanel> battery_;
    Notifier* notifier_;
    MenuBarStats* placement_;
    bool temperatures_;
    bool sensorsOpen_ = false;

    QWidget* body_ = nullptr;
    KuvoPicker* picker_ = nullptr;
    KuvoLabel* hint_ = nullptr;
    CoreBars* cores_ = nullptr;
    KuvoSection* coresSection_ = nullptr;
    MiniChart* cpu_ = nullptr;
    MiniChart* gpu_ = nullptr;
    KuvoSection* gpuSection_ = nullptr;
    MiniChart* memory_ = nullptr;
    StatusDot* pressureDot_ = nullptr;
    KuvoLabel* pressure_ = nullptr;
    MiniChart* temperature_ = nullptr;
    StatusDot* thermalDot_ = nullptr;
    KuvoLabel* thermal_ = nullptr;
    KuvoLabel* sensorsNote_ = nullptr;
    KuvoSection* temperatureSection_ = nullptr;
    MiniChart* disk_ = nullptr;
    KuvoLabel* diskFooter_ = nullptr;
    MiniChart* network_ = nullptr;
    std::unique_ptr<Slot> sensors_;
    std::unique_ptr<Slot> batterySlot_;
    std::unique_ptr<Slot> alertsSlot_;
    std::unique_ptr<Slot> topCPU_;
    std::unique_ptr<Slot> topMemory_;
    std::size_t sensorsShown_ = 0;
    std::optional<double> shownBatteryTemperature_;
    std::vector<TopProcesses::Usage> shownTopCPU_, shownTopMemory_;
    bool alertsWithBattery_ = false;
    QueuedOnce refreshSoon_{this, [this] { refreshFigures(); }};
    QueuedOnce alertsSoon_{this, [this] { rebuildAlerts(); }};
    QueuedOnce batterySoon_{this, [this] { rebuildBattery(); }};
};

} // namespace kuvo
