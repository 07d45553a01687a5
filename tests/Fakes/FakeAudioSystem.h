#pragma once

#include "Platform/AudioSystem.h"

#include <map>

namespace kuvo {

// An in-memory sound server: tests add devices, change them "from outside" with `changeFromOutside`, and
// read back what the code under test wrote. Writes act at once and notify like the server would.
class FakeAudioSystem : public AudioSystem {
public:
    struct Device {
        AudioDevice device;
        QString uid;
        float outputVolume = 1;
        float inputVolume = 1;
        std::optional<float> balance = 0.5f; // nullopt: no left and right
        bool muted = false;
    };

    void add(Device device);
    void removeDevice(std::uint32_t id);
    void setDefaults(std::optional<std::uint32_t> output, std::optional<std::uint32_t> input);
    // Edits a device as another program would, then notifies.
    void changeFromOutside(std::uint32_t id, const std::function<void(Device&)>& edit);
    Device* find(std::uint32_t id);
    bool observing() const { return static_cast<bool>(observer_); }
    bool observingLevels() const { return static_cast<bool>(levelObserver_); }
    std::optional<std::uint32_t> levelOutput() const { return levelOutput_; }
    std::optional<std::uint32_t> levelInput() const { return levelInput_; }

    std::vector<AudioDevice> devices() const override;
    std::optional<std::uint32_t> defaultDevice(bool input) const override;
    void setDefaultDevice(std::uint32_t device, bool input) override;
    std::optional<float> volume(std::uint32_t device, bool input) const override;
    void setVolume(float value, std::uint32_t device, bool input) override;
    std::optional<float> balance(std::uint32_t device) const override;
    bool setBalance(float value, std::uint32_t device) override;
    bool isMuted(std::uint32_t device) const override;
    void setMuted(std::uint32_t device, bool muted) override;
    bool hasSettableVolume(std::uint32_t device) const override;
    std::optional<QString> uid(std::uint32_t device) const override;
    void startObserving(std::function<void()> handler) override;
    void stopObserving() override;
    void startObservingLevels(std::optional<std::uint32_t> output, std::optional<std::uint32_t> input,
                              std::function<void()> handler) override;
    void stopObservingLevels() override;

private:
    const Device* find(std::uint32_t id) const;
    void listChanged();
    void levelsChanged(std::uint32_t id);

    std::vector<Device> devices_;
    std::optional<std::uint32_t> defaultOutput_ = 0u, defaultInput_ = 0u;
    std::function<void()> observer_, levelObserver_;
    std::optional<std::uint32_t> levelOutput_, levelInput_;
};

} // namespace kuvo
