#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace kuvo {

class AudioSystem;

// The mute of the system's default microphone. Every call asks the sound server again. A microphone
// without a mute switch is muted by its volume; the level it had is kept and given back on unmuting.
class MicrophoneMute {
public:
    // The microphone's state once the server answered, and whether it took the change.
    using Answer = std::function<void(bool muted, bool accepted)>;

    explicit MicrophoneMute(AudioSystem& audio) : audio_(audio) {}

    // False without a default microphone.
    bool isMuted() const;
    // Asks for the change; `done` hears the state the server holds afterwards (at once, or later on the
    // main thread). Without a default microphone nothing changes and the answer is "not muted", taken.
    void set(bool muted, Answer done);

private:
    std::optional<std::uint32_t> defaultInput() const;

    AudioSystem& audio_;
    // The volume a microphone had before it was muted by its volume.
    std::optional<std::pair<std::uint32_t, float>> levelBeforeMute_;
};

} // namespace kuvo
