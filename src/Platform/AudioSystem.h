#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// An output or input device. `id` is stable for the life of the process; 0 is never a device.
struct AudioDevice {
    std::uint32_t id = 0;
    QString name;
    bool hasOutput = false;
    bool hasInput = false;

    bool operator==(const AudioDevice&) const = default;
};

// How a device is attached to the machine.
struct AudioTransport {
    enum class Bus { unknown, builtIn, usb, bluetooth, other };
    Bus bus = Bus::unknown;
    // "AA:BB:CC:DD:EE:FF" for a Bluetooth device whose address the server gives; empty otherwise.
    QString bluetoothAddress;

    bool operator==(const AudioTransport&) const = default;
};

// The sound server's devices, defaults and levels. All calls are made on the main thread and answer at
// once from what is known of the server; writes are sent without waiting. Reads fail (nullopt, [], false)
// when the device is unknown or the server is away. Changes are announced by the signals below, on the
// main thread, to any number of listeners; a write is announced once the server has made it.
class AudioSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // In the server's order; our own devices are never listed.
    virtual std::vector<AudioDevice> devices() const = 0;
    // 0 when the server has no default of that kind; nullopt when it cannot be read.
    virtual std::optional<std::uint32_t> defaultDevice(bool input) const = 0;
    // `done`, when given, hears later on the main thread whether the server made the change.
    using Done = std::function<void(bool ok)>;
    virtual void setDefaultDevice(std::uint32_t device, bool input, Done done = {}) = 0;
    // 0…1 of the server's normal volume.
    virtual std::optional<float> volume(std::uint32_t device, bool input) const = 0;
    // Clamped to 0…1 (not-a-number is 0); keeps the balance.
    virtual void setVolume(float value, std::uint32_t device, bool input) = 0;
    // 0 left … 0.5 centre … 1 right; nullopt where the channel map has no left and right.
    virtual std::optional<float> balance(std::uint32_t device) const = 0;
    virtual bool setBalance(float value, std::uint32_t device) = 0;
    // Outputs and inputs alike.
    virtual bool isMuted(std::uint32_t device) const = 0;
    // `done`, when given, hears later on the main thread whether the server made the change.
    virtual void setMuted(std::uint32_t device, bool muted, Done done = {}) = 0;
    // Whether the device has a mute switch of its own; without one, silence is a volume of 0.
    virtual bool hasMuteSwitch(std::uint32_t device) const = 0;
    virtual bool hasSettableVolume(std::uint32_t device) const = 0;
    // The server's name of the device, stable across runs.
    virtual std::optional<QString> uid(std::uint32_t device) const = 0;
    // The machine's own output (on its board, not plugged in or paired); false when unknown.
    virtual bool isBuiltIn(std::uint32_t device) const = 0;
    // How the device is attached; nullopt when the device is unknown.
    virtual std::optional<AudioTransport> transport(std::uint32_t device) const = 0;

Q_SIGNALS:
    // The device list (a device added, removed or renamed) or a default device changed, once per change;
    // also when the server goes away (everything empties) and when it comes back.
    void devicesChanged();
    // The volume, balance or mute of `device` changed, once per change.
    void levelsChanged(std::uint32_t device);
};

} // namespace kuvo
