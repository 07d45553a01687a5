#pragma once

#include "Platform/Bluetooth.h"

#include <algorithm>

namespace kuvo {

// Bluetooth devices set by the test. A fetch answers at once with the list, unless `holdFetches` keeps
// the answers back until `answerFetches`.
class FakeBluetooth : public Bluetooth {
    Q_OBJECT
public:
    using Bluetooth::Bluetooth;

    std::vector<BluetoothDeviceInfo> devices() const override { return devices_; }
    void fetch(Fetched done) override {
        ++fetches;
        if (holdFetches)
            held_.push_back(std::move(done));
        else
            done(answer());
    }
    void answerFetches() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& done : held)
            done(answer());
    }

    // Adds the device, or replaces the one of the same id, and announces the change.
    void put(BluetoothDeviceInfo device) {
        const auto found = std::ranges::find(devices_, device.id, &BluetoothDeviceInfo::id);
        if (found != devices_.end())
            *found = std::move(device);
        else
            devices_.push_back(std::move(device));
        Q_EMIT devicesChanged();
    }
    void setConnected(const QString& id, bool connected) {
        const auto found = std::ranges::find(devices_, id, &BluetoothDeviceInfo::id);
        if (found == devices_.end()) return;
        found->connected = connected;
        Q_EMIT devicesChanged();
    }
    void remove(const QString& id) {
        std::erase_if(devices_, [&](const BluetoothDeviceInfo& d) { return d.id == id; });
        Q_EMIT devicesChanged();
    }
    // The service restarted with `devices`.
    void restart(std::vector<BluetoothDeviceInfo> devices) {
        devices_ = std::move(devices);
        Q_EMIT restarted();
    }

    bool holdFetches = false;
    // Whether fetches get no answer from the service.
    bool unanswered = false;
    int fetches = 0;

private:
    std::optional<std::vector<BluetoothDeviceInfo>> answer() const {
        if (unanswered) return std::nullopt;
        return devices_;
    }

    std::vector<BluetoothDeviceInfo> devices_;
    std::vector<Fetched> held_;
};

} // namespace kuvo
