/*
 * Reads and changes the mute by one of two routes, chosen per device: its mute switch if it has
 * one, otherwise its input volume. Both set() and isMuted() start from defaultInput(), which
 * treats device 0 as none.
 */
#include "Features/Tools/MicrophoneMute.h"

#include "Platform/AudioSystem.h"

namespace kuvo {
namespace {
constexpr float micSilence = 0.001f;
}

std::optional<std::uint32_t> MicrophoneMute::defaultInput() const {
    const auto device = audio_.defaultDevice(true);
    if (!device || *device == 0) return std::nullopt;
    return device;
}

bool MicrophoneMute::isMuted() const {
    const auto device = defaultInput();
    if (!device) return false;
    if (audio_.hasMuteSwitch(*device)) return audio_.isMuted(*device);
    const auto volume = audio_.volume(*device, true);
    return volume && *volume <= micSilence;
}

void MicrophoneMute::set(bool muted, Answer done) {
    const auto device = defaultInput();
    if (!device) return done(false, true);
    // The callback holds the audio system and the device id instead of this object, so a late
    // answer does not depend on it still existing.
    if (audio_.hasMuteSwitch(*device)) {
        // Only the server's answer tells: a refusal leaves the microphone as the mirror still has it.
        audio_.setMuted(*device, muted, [&audio = audio_, id = *device, muted, done](bool ok) {
            done(ok ? muted : audio.isMuted(id), ok);
        });
        return;
    }
    const auto volume = audio_.volume(*device, true);
    // With no readable volume, unmuting counts as accepted and muting as refused.
    if (!volume) return done(false, !muted);
    if (muted) {
        // Muting twice keeps the first level: after 0.6 is stored, the second call reads 0 and
        // leaves it.
        if (*volume > micSilence) levelBeforeMute_ = std::pair{*device, *volume};
        audio_.setVolume(0.0f, *device, true);
    } else {
        // Full volume only when the level before muting is not known.
        const bool known = levelBeforeMute_ && levelBeforeMute_->first == *device;
        audio_.setVolume(known ? levelBeforeMute_->second : 1.0f, *device, true);
        levelBeforeMute_.reset();
    }
    const bool now = isMuted();
    done(now, now == muted);
}

} // namespace kuvo
