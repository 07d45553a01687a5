#pragma once

#include "Features/Notch/HeadphonesInfo.h"
#include "Features/Notch/HeadphonesReport.h"
#include "Platform/Scheduler.h"

#include <QMetaObject>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kuvo {

class AudioSystem;
class Bluetooth;
class Clock;

// Newly connected Bluetooth headphones: a card at once when the name reads like the maker's, and a moment
// later the battery and exact model from what the Bluetooth service tells of the device. Devices present
// at start are never announced, nor one announced again within `quietRepeat`. All on the main thread.
class HeadphonesWatcher {
public:
    static constexpr std::chrono::milliseconds reportDelay{800};
    static constexpr std::chrono::milliseconds quietRepeat{20000};
    // The maker's Bluetooth vendor id, which its other headphone brand shares.
    static constexpr int appleVendor = 76;

    // A Bluetooth output as the sound server lists it.
    struct BluetoothDevice {
        QString uid;
        QString name;
        QString address;
    };

    HeadphonesWatcher(AudioSystem& audio, Bluetooth& bluetooth, Scheduler& scheduler, Clock& clock);
    ~HeadphonesWatcher();
    HeadphonesWatcher(const HeadphonesWatcher&) = delete;
    HeadphonesWatcher& operator=(const HeadphonesWatcher&) = delete;

    std::function<void(const HeadphonesInfo&)> onConnect;
    // The battery levels or a better picture of a device already announced.
    std::function<void(const HeadphonesInfo&)> onUpdate;

    // Records the devices present and follows the server's device list; nothing while listening.
    void start();
    // Stops following; a report still on its way is dropped.
    void stop();
    bool isListening() const { return listening_; }

    // The server's Bluetooth outputs, in its order.
    std::vector<BluetoothDevice> bluetoothDevices() const;

private:
    void devicesChanged();
    void handleConnection(const BluetoothDevice& device);
    void reportArrived(const BluetoothDevice& device, bool shown,
                       const std::optional<HeadphonesReport::Details>& details);

    AudioSystem& audio_;
    Bluetooth& bluetooth_;
    Scheduler& scheduler_;
    Clock& clock_;
    std::set<QString> known_;
    // When each device was last announced; kept across stops.
    std::map<QString, std::chrono::steady_clock::time_point> recent_;
    bool listening_ = false;
    QMetaObject::Connection listener_;
    // Reports waiting for their moment, by a running number.
    std::map<int, ScheduledHandle> pendingReports_;
    int nextReport_ = 0;
    // Bumped by every stop: a report read that answers later belongs to an earlier run. Shared so that an
    // answer arriving after the watcher has gone finds it gone.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

} // namespace kuvo
