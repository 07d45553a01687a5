#pragma once

#include "Core/BaseFeature.h"

#include <cstdint>
#include <optional>

namespace kuvo {

class AudioSystem;
struct FeatureContext;

// The "sound" module. Its menu block switches the default output and input and mutes the output through
// the sound server; the mixer and its page arrive with its own work.
class SoundFeature : public BaseFeature {
    Q_OBJECT
public:
    // What its menu block shows.
    struct MenuState {
        struct Device {
            std::uint32_t id = 0;
            QString name;
        };
        QString outputName;
        QString inputName;
        std::vector<Device> outputDevices;
        std::vector<Device> inputDevices;
        std::optional<std::uint32_t> output;
        std::optional<std::uint32_t> input;
        bool outputMuted = false;
    };

    explicit SoundFeature(FeatureContext& context, QObject* parent = nullptr);

    // The server's devices and defaults at this moment; a missing device reads "—".
    MenuState menuState() const;
    // The "Sound" header, the output and input devices and the output's mute, showing `state`; choosing
    // a device makes it the server's default, the mute entry flips the default output's mute.
    StatusMenuEntries menuEntries(const MenuState& state);
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
    // The mixer and the output switch in the command bar; they do nothing until the mixer arrives.
    std::vector<Command> commands() override;

private:
    AudioSystem& audio_;
};

} // namespace kuvo
