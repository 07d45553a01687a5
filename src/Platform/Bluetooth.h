#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// A Bluetooth device the system knows of (paired or seen), with what it publishes about itself.
struct BluetoothDeviceInfo {
    // Stable while the device is known; stands for the system's registry id.
    QString id;
    // "AA:BB:CC:DD:EE:FF", upper case; empty when unknown.
    QString address;
    // The name the user gave it, else the device's own.
    QString alias;
    // The kind of device as an icon name ("input-keyboard", "audio-headset"); empty when unknown.
    QString icon;
    bool connected = false;
    // The device id record, "bluetooth:v004Cp2014d0100"; empty when unknown.
    QString modalias;
    // The battery in percent, when the device reports one.
    std::optional<int> battery;

    bool operator==(const BluetoothDeviceInfo&) const = default;
};

// The system's Bluetooth devices. Reading the list never waits: it comes from a cache the system's
// signals keep current.
class Bluetooth : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::vector<BluetoothDeviceInfo> devices() const = 0;
    // Asks the system afresh for every device and hands the list to `done` later on the main thread;
    // nullopt when the system does not answer.
    using Fetched = std::function<void(std::optional<std::vector<BluetoothDeviceInfo>>)>;
    virtual void fetch(Fetched done) = 0;

Q_SIGNALS:
    // A device came, went or changed.
    void devicesChanged();
    // The service came, went or restarted; the new list is in.
    void restarted();
};

} // namespace kuvo
