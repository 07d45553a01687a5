#pragma once

#include "Core/BaseFeature.h"

#include <cstdint>
#include <optional>

namespace kuvo {

struct FeatureContext;

// The "sound" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch, and its menu commands are logged.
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

    MenuState menuState() const { return {}; }
    // The "Sound" header, the output and input devices and the output's mute, showing `state`.
    StatusMenuEntries menuEntries(const MenuState& state);
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
};

} // namespace kuvo
