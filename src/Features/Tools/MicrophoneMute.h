#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace kuvo {

class AudioSystem;

// The mute of the system's default microphone. Every call asks the sound server again. A microphone
// without a mute switch is muted by its volume; the level it had is kept and given back on unmuting.
class MicrophoneMute {
public:
    explicit MicrophoneMute(AudioSystem& audio) : audio_(audio) {}

    // False without a default microphone.
    bool isMuted() const;
    // The microphone's state after the change: false, with nothing changed, without a default microphone.
    bool set(bool muted);

private:
    std::optional<std::uint32_t> defaultInput() const;

    AudioSystem& audio_;
    // The volume a microphone had before it was muted by its volume.
    std::optional<std::pair<std::uint32_t, float>> levelBeforeMute_;
};

} // namespace kuvo
