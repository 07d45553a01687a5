#include "Features/Notch/HeadphonesWatcher.h"

#include "Features/Notch/AppleHeadphones.h"
#include "Platform/AudioSystem.h"
#include "Platform/Bluetooth.h"
#include "Platform/Clock.h"

#include <QObject>

namespace kuvo {

HeadphonesWatcher::HeadphonesWatcher(AudioSystem& audio, Bluetooth& bluetooth, Scheduler& scheduler,
                                     Clock& clock)
    : audio_(audio), bluetooth_(bluetooth), scheduler_(scheduler), clock_(clock) {}

HeadphonesWatcher::~HeadphonesWatcher() {
    stop();
}

std::vector<HeadphonesWatcher::BluetoothDevice> HeadphonesWatcher::bluetoothDevices() const {
    std::vector<BluetoothDevice> result;
    for (const AudioDevice& device : audio_.devices()) {
        // A headset's microphone is the same device again.
        if (!device.hasOutput) continue;
        const auto transport = audio_.transport(device.id);
        if (!transport || transport->bus != AudioTransport::Bus::bluetooth) continue;
        const auto uid = audio_.uid(device.id);
        if (!uid) continue;
        result.push_back({*uid, device.name, transport->bluetoothAddress});
    }
    return result;
}

void HeadphonesWatcher::start() {
    if (listening_) return;
    listening_ = true;
    known_.clear();
    for (const BluetoothDevice& device : bluetoothDevices())
        known_.insert(device.uid);
    listener_ =
        QObject::connect(&audio_, &AudioSystem::devicesChanged, &audio_, [this] { devicesChanged(); });
}

void HeadphonesWatcher::stop() {
    if (!listening_) return;
    listening_ = false;
    ++*generation_;
    pendingReports_.clear();
    QObject::disconnect(listener_);
}

void HeadphonesWatcher::devicesChanged() {
    const std::vector<BluetoothDevice> current = bluetoothDevices();
    std::vector<BluetoothDevice> fresh;
    std::set<QString> all;
    for (const BluetoothDevice& device : current) {
        if (!known_.contains(device.uid)) fresh.push_back(device);
        all.insert(device.uid);
    }
    known_ = std::move(all);
    const auto now = clock_.monotonicNow();
    for (const BluetoothDevice& device : fresh) {
        const auto last = recent_.find(device.uid);
        if (last != recent_.end() && now - last->second < quietRepeat) continue;
        recent_[device.uid] = now;
        handleConnection(device);
    }
}

void HeadphonesWatcher::handleConnection(const BluetoothDevice& device) {
    const bool apple = AppleHeadphones::looksApple(device.name);
    if (apple && onConnect) {
        const auto symbols = AppleHeadphones::symbols(std::nullopt, device.name);
        onConnect(HeadphonesInfo{device.name, symbols.product, symbols.left, symbols.right,
                                 symbols.caseSymbol, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    }
    const int number = nextReport_++;
    pendingReports_[number] = scheduler_.after(reportDelay, [this, number, device, apple] {
        pendingReports_.erase(number);
        bluetooth_.fetch([this, device, apple, alive = std::weak_ptr<int>(generation_),
                          generation =
                              *generation_](std::optional<std::vector<BluetoothDeviceInfo>> devices) {
            const auto current = alive.lock();
            if (!current || *current != generation || !devices) return;
            reportArrived(device, apple, HeadphonesReport::details(*devices, device.address, device.name));
        });
    });
}

void HeadphonesWatcher::reportArrived(const BluetoothDevice& device, bool shown,
                                      const std::optional<HeadphonesReport::Details>& details) {
    if (!details || details->vendorID != appleVendor) return;
    const auto symbols = AppleHeadphones::symbols(details->productID, device.name);
    const HeadphonesInfo info{device.name,    symbols.product,    symbols.left,
                              symbols.right,  symbols.caseSymbol, details->left,
                              details->right, details->caseLevel, details->main};
    const auto& callback = shown ? onUpdate : onConnect;
    if (callback) callback(info);
}

} // namespace kuvo
