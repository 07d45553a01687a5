#pragma once

#include "Platform/AudioSystem.h"

#include <functional>

namespace kuvo {

// An in-memory sound server: tests add devices, change them "from outside" with `changeFromOutside`, and
// read back what the code under test wrote. Writes act at once and announce themselves like the server
// would.
class FakeAudioSystem : public AudioSystem {
public:
    struct Device {
        AudioDevice device;
        QString uid;
        float outputVolume = 1;
        float inputVolume = 1;
        std::optional<float> balance = 0.5f; // nullopt: no left and right
        bool muted = false;
        bool muteSwitch = true; // false: muting goes through the volume
        bool builtIn = false;
        AudioTransport transport{};
    };

    // Volume writes are not read back at once, as with a sound server that applies them a moment later.
    bool volumeAppliesLater = false;

    void add(Device device);
    void removeDevice(std::uint32_t id);
    void setDefaults(std::optional<std::uint32_t> output, std::optional<std::uint32_t> input);
    // Edits a device as another program would, then notifies.
    void changeFromOutside(std::uint32_t id, const std::function<void(Device&)>& edit);
    Device* find(std::uint32_t id);

    std::vector<AudioDevice> devices() const override;
    std::optional<std::uint32_t> defaultDevice(bool input) const override;
    void setDefaultDevice(std::uint32_t device, bool input, Done done = {}) override;
    std::optional<float> volume(std::uint32_t device, bool input) const override;
    void setVolume(float value, std::uint32_t device, bool input) override;
    std::optional<float> balance(std::uint32_t device) const override;
    bool setBalance(float value, std::uint32_t device) override;
    bool isMuted(std::uint32_t device) const override;
    void setMuted(std::uint32_t device, bool muted, Done done = {}) override;
    bool hasMuteSwitch(std::uint32_t device) const override;
    bool hasSettableVolume(std::uint32_t device) const override;
    std::optional<QString> uid(std::uint32_t device) const override;
    bool isBuiltIn(std::uint32_t device) const override;
    std::optional<AudioTransport> transport(std::uint32_t device) const override;

    // Ids the server refuses as a default; the refusal is answered at once.
    std::vector<std::uint32_t> refusedDefaults;
    // Devices whose mute the server refuses.
    std::vector<std::uint32_t> refusedMutes;
    // Every default asked for, in order: (device, input).
    std::vector<std::pair<std::uint32_t, bool>> defaultRequests;

private:
    const Device* find(std::uint32_t id) const;

    std::vector<Device> devices_;
    std::optional<std::uint32_t> defaultOutput_ = 0u, defaultInput_ = 0u;
};

} // namespace kuvo
