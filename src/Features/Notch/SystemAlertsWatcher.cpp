/*
 * Watches the network, battery, Bluetooth and wake signals and passes the differences on as
 * alerts. Each source has its own last known state, against which a new reading is compared and
 * which the reading then replaces. All alerts leave through emitAlert, where the quiet time after
 * a wake holds them back. Because the baselines move on even then, a change during that time is
 * not told later.
 */
#include "Features/Notch/SystemAlertsWatcher.h"

#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/Notch/BluetoothDeviceSymbol.h"
#include "Features/Notch/PowerAlerts.h"
#include "KuvoKit/KuvoTheme.h"
#include "Platform/Bluetooth.h"
#include "Platform/Clock.h"
#include "Platform/NetworkStatus.h"
#include "Platform/PowerSources.h"
#include "Platform/SystemSleep.h"
#include "Support/Text.h"

#include <QObject>

namespace kuvo {

SystemAlertsWatcher::SystemAlertsWatcher(NetworkStatus& network, PowerSources& power, Bluetooth& bluetooth,
                                         SystemSleep& sleep, Scheduler& scheduler, Clock& clock)
    : network_(network), power_(power), bluetooth_(bluetooth), sleep_(sleep), scheduler_(scheduler),
      clock_(clock) {}

SystemAlertsWatcher::~SystemAlertsWatcher() {
    stop();
}

// The kinds are read here to choose the watches, so a kind added later takes effect only after
// another start. The wake watch is set up whatever the kinds are.
void SystemAlertsWatcher::start() {
    stop();
    running_ = true;
    if (kinds.contains(SystemAlertKind::network) || kinds.contains(SystemAlertKind::vpn)) startNetwork();
    if (kinds.contains(SystemAlertKind::power)) startPower();
    if (kinds.contains(SystemAlertKind::bluetooth)) startBluetooth();
    wakeWatch_ = std::make_unique<QObject>();
    QObject::connect(&sleep_, &SystemSleep::didWake, wakeWatch_.get(),
                     [this] { quietUntil_ = clock_.monotonicNow() + wakeQuiet; });
}

// Destroying the context objects and the battery monitor ends their connections, and clearing the
// baselines keeps a later start from comparing with old readings. The quiet time is kept, so a
// restart just after a wake stays quiet.
void SystemAlertsWatcher::stop() {
    running_ = false;
    networkWatch_.reset();
    pendingNetwork_.reset();
    lastNetwork_.reset();
    battery_.reset();
    lastBattery_.reset();
    bluetoothWatch_.reset();
    inputCount_.clear();
    inputNames_.clear();
    inputArmed_ = false;
    wakeWatch_.reset();
}

void SystemAlertsWatcher::emitAlert(const SystemAlert& alert) {
    // Alerts in the quiet time are dropped, not queued; one exactly at its end goes through.
    if (clock_.monotonicNow() < quietUntil_) return;
    if (onAlert) onAlert(alert);
}

// ---- network ----

void SystemAlertsWatcher::startNetwork() {
    networkWatch_ = std::make_unique<QObject>();
    QObject::connect(&network_, &NetworkStatus::changed, networkWatch_.get(), [this] { networkChanged(); });
    // A new source's readings do not compare with the old one's: the next reading is a baseline again.
    QObject::connect(&network_, &NetworkStatus::restarted, networkWatch_.get(), [this] {
        lastNetwork_.reset();
        networkChanged();
    });
    // The path as found now becomes the baseline once the first quiet spell has passed.
    networkChanged();
}

void SystemAlertsWatcher::networkChanged() {
    // The path is read when the 1.5 s are over, not when the signal comes, so a link that drops
    // and returns within that time is judged by where it ended up.
    pendingNetwork_ = scheduler_.after(networkDebounce, [this] {
        pendingNetwork_.reset();
        examineNetwork();
    });
}

void SystemAlertsWatcher::examineNetwork() {
    if (!running_) return;
    const NetworkPath path = network_.path();
    const NetworkSnapshot next{path.link, VPNDetector::isActive(path)};
    // Without a baseline the reading is only recorded. What counts is the time of this look: a
    // change 7 s after a wake is examined at 8.5 s and compared, one at 3 s is recorded silently.
    if (lastNetwork_ && clock_.monotonicNow() >= quietUntil_)
        for (const SystemAlert& alert : NetworkAlerts::diff(*lastNetwork_, next, kinds))
            emitAlert(alert);
    lastNetwork_ = next;
}

// ---- power ----

void SystemAlertsWatcher::startPower() {
    battery_ = std::make_unique<BatteryMonitor>(power_);
    // Unlike the network, the battery gets its baseline at once, so the first change signalled is
    // already compared.
    lastBattery_ = battery_->state();
    QObject::connect(battery_.get(), &BatteryMonitor::stateChanged, battery_.get(),
                     [this](const BatteryState& state) { powerChanged(state); });
}

void SystemAlertsWatcher::powerChanged(const BatteryState& state) {
    if (lastBattery_)
        for (const SystemAlert& alert : PowerAlerts::diff(*lastBattery_, state))
            emitAlert(alert);
    lastBattery_ = state;
}

// ---- Bluetooth input devices ----

std::optional<std::pair<int, int>> SystemAlertsWatcher::inputUsage(const QString& icon) {
    if (icon == QLatin1String("input-keyboard")) return std::pair{1, 6};
    if (icon == QLatin1String("input-mouse")) return std::pair{1, 2};
    if (icon == QLatin1String("input-gaming")) return std::pair{1, 5};
    // A tablet or pen says nothing more: its name decides.
    if (icon == QLatin1String("input-tablet")) return std::pair{0, 0};
    // bluetoothChanged skips a device without a value, whereas the pair of zeros above still
    // counts as an input device.
    return std::nullopt;
}

void SystemAlertsWatcher::startBluetooth() {
    bluetoothWatch_ = std::make_unique<QObject>();
    QObject::connect(&bluetooth_, &Bluetooth::devicesChanged, bluetoothWatch_.get(),
                     [this] { bluetoothChanged(); });
    QObject::connect(&bluetooth_, &Bluetooth::restarted, bluetoothWatch_.get(),
                     [this] { recountBluetooth(); });
    recountBluetooth();
}

// Devices present now are counted without a word; only later changes are told.
void SystemAlertsWatcher::recountBluetooth() {
    inputCount_.clear();
    inputNames_.clear();
    // Disarmed, the pass below fills the names and counts without alerts. The old entries are
    // cleared directly rather than through inputLeft, so no device is reported as gone.
    inputArmed_ = false;
    bluetoothChanged();
    inputArmed_ = true;
}

void SystemAlertsWatcher::bluetoothChanged() {
    std::map<QString, std::pair<QString, QString>> connected;
    std::vector<QString> order;
    for (const BluetoothDeviceInfo& device : bluetooth_.devices()) {
        const auto usage = inputUsage(device.icon);
        // A device listed but not connected is left out here and so counts as gone below. Of
        // entries with the same id the first one is used.
        if (!device.connected || !usage || device.alias.isEmpty() || connected.contains(device.id)) continue;
        connected[device.id] = {device.alias,
                                BluetoothDeviceSymbol::symbol(device.alias, usage->first, usage->second)};
        // The map sorts by id; this list keeps the source's order for the arrivals.
        order.push_back(device.id);
    }
    // Collected first, because inputLeft erases from the map being walked here.
    std::vector<QString> gone;
    for (const auto& [id, device] : inputNames_)
        if (!connected.contains(id)) gone.push_back(id);
    // Departures come before arrivals: a device that returns under a new id with the same name is
    // told as disconnected and then connected. The other way round its count would go 1, 2, 1 and
    // neither would be told.
    for (const QString& id : gone)
        inputLeft(id);
    for (const QString& id : order)
        if (!inputNames_.contains(id)) inputArrived(id, connected[id].first, connected[id].second);
}

void SystemAlertsWatcher::inputArrived(const QString& id, const QString& name, const QString& symbol) {
    inputNames_[id] = {name, symbol};
    // Counted by name, so two ids sharing a name give one notice: the first takes the count from 0
    // to 1 and is told, the second from 1 to 2 silently.
    const int before = inputCount_[name]++;
    if (before == 0 && inputArmed_ && kinds.contains(SystemAlertKind::bluetooth))
        emitAlert(SystemAlert{
            symbol, name,
            T(LocalizedText::literal(QStringLiteral("connected")), QStringLiteral("connected (device)")),
            KuvoTheme::accent(), NetworkAlerts::duration, PilwickMood::happy});
}

void SystemAlertsWatcher::inputLeft(const QString& id) {
    const auto found = inputNames_.find(id);
    if (found == inputNames_.end()) return;
    // Copied, since erasing the entry would leave a reference dangling. The name recorded on
    // arrival is used, so the count that was raised is the one lowered even if the alias has
    // changed since.
    const InputDevice device = found->second;
    inputNames_.erase(found);
    const auto count = inputCount_.find(device.name);
    // Only the last device of a name is told as gone, and its count is removed rather than left at
    // 0.
    if (count == inputCount_.end() || count->second <= 1) {
        if (count != inputCount_.end()) inputCount_.erase(count);
        if (inputArmed_ && kinds.contains(SystemAlertKind::bluetooth))
            emitAlert(SystemAlert{device.symbol, device.name, T("disconnected"), std::nullopt,
                                  NetworkAlerts::duration, std::nullopt});
        return;
    }
    --count->second;
}

} // namespace kuvo
