#pragma once

#include "Features/KeepAwake/BatteryState.h"
#include "Features/Notch/NetworkAlerts.h"
#include "Features/Notch/SystemAlert.h"
#include "Features/Notch/SystemAlertKind.h"
#include "Platform/Scheduler.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QObject;

namespace kuvo {

class BatteryMonitor;
class Bluetooth;
class Clock;
class NetworkStatus;
class PowerSources;
class SystemSleep;

// Turns changes of the machine's own state into notices: the network link, a VPN, Bluetooth input devices
// and power. Every start begins from empty baselines, so what is found at start is only recorded. All on
// the main thread.
class SystemAlertsWatcher {
public:
    static constexpr std::chrono::milliseconds networkDebounce{1500};
    // Notices are dropped this long after the machine wakes, while the baselines follow the real state.
    static constexpr std::chrono::milliseconds wakeQuiet{8000};

    SystemAlertsWatcher(NetworkStatus& network, PowerSources& power, Bluetooth& bluetooth, SystemSleep& sleep,
                        Scheduler& scheduler, Clock& clock);
    ~SystemAlertsWatcher();
    SystemAlertsWatcher(const SystemAlertsWatcher&) = delete;
    SystemAlertsWatcher& operator=(const SystemAlertsWatcher&) = delete;

    std::set<SystemAlertKind> kinds;
    std::function<void(const SystemAlert&)> onAlert;

    // Stops, then watches what the kinds need.
    void start();
    void stop();
    bool isRunning() const { return running_; }

    // A Bluetooth device's kind of input from its icon name as HID usage page and usage; nullopt for a
    // device that is no input device.
    static std::optional<std::pair<int, int>> inputUsage(const QString& icon);

private:
    struct InputDevice {
        QString name;
        QString symbol;
    };

    void startNetwork();
    void networkChanged();
    void examineNetwork();
    void startPower();
    void powerChanged(const BatteryState& state);
    void startBluetooth();
    void recountBluetooth();
    void bluetoothChanged();
    void inputArrived(const QString& id, const QString& name, const QString& symbol);
    void inputLeft(const QString& id);
    void emitAlert(const SystemAlert& alert);

    NetworkStatus& network_;
    PowerSources& power_;
    Bluetooth& bluetooth_;
    SystemSleep& sleep_;
    Scheduler& scheduler_;
    Clock& clock_;

    // Each watch's signal connections live with its context object and end with it.
    std::unique_ptr<QObject> networkWatch_;
    std::optional<NetworkSnapshot> lastNetwork_;
    ScheduledHandle pendingNetwork_;
    std::chrono::steady_clock::time_point quietUntil_{};
    std::unique_ptr<QObject> wakeWatch_;
    std::unique_ptr<BatteryMonitor> battery_;
    std::optional<BatteryState> lastBattery_;
    std::unique_ptr<QObject> bluetoothWatch_;
    std::map<QString, int> inputCount_;
    std::map<QString, InputDevice> inputNames_;
    bool inputArmed_ = false;
    bool running_ = false;
};

} // namespace kuvo
