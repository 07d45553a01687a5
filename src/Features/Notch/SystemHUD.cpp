#include "Features/Notch/SystemHUD.h"

#include "Platform/AudioSystem.h"
#include "Platform/Brightness.h"
#include "Platform/EventSounds.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

constexpr std::uint32_t kHudShift = 0x200;
constexpr std::uint32_t kHudOption = 0x800;

} // namespace

QString HUDKinds::symbol(HUDKind kind, double level, bool muted) {
    if (kind == HUDKind::brightness)
        return level < 0.5 ? QStringLiteral("sun.min.fill") : QStringLiteral("sun.max.fill");
    if (muted || level <= 0) return QStringLiteral("speaker.slash.fill");
    if (level < 0.34) return QStringLiteral("speaker.wave.1.fill");
    if (level < 0.67) return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

SystemHUD::SystemHUD(SpecialKeys* keys, AudioSystem* audio, Brightness* brightness, EventSounds* sounds)
    : keys_(keys), audio_(audio), brightness_(brightness), sounds_(sounds) {}

SystemHUD::~SystemHUD() {
    stop();
}

bool SystemHUD::start() {
    if (!keys_) return false;
    if (keys_->isRunning()) return true;
    return keys_->start([this](const SpecialKeyEvent& event) { return handle(event); });
}

void SystemHUD::stop() {
    if (keys_ && keys_->isRunning()) keys_->stop();
    heldKeys_.clear();
}

bool SystemHUD::isRunning() const {
    return keys_ && keys_->isRunning();
}

bool SystemHUD::handle(const SpecialKeyEvent& event) {
    if (!event.down) {
        if (heldKeys_.erase(event.key) == 0) return false;
        if (event.key == SpecialKey::soundUp || event.key == SpecialKey::soundDown) playFeedback();
        return true;
    }
    const bool option = event.modifiers & kHudOption;
    const bool shift = event.modifiers & kHudShift;
    // Option alone belongs to the desktop; Option with Shift makes a fine step.
    if (option && !shift) return false;
    // Where the notch cannot show the notice the change is still ours to make: no one else on the
    // desktop acts on a key we hold (another program holding it first keeps it, and we never see it).
    noticeShown_ = canPresent && canPresent();
    bool taken = false;
    switch (event.key) {
    case SpecialKey::soundUp:
    case SpecialKey::soundDown:
        taken = changeVolume(event.key == SpecialKey::soundUp, option);
        break;
    case SpecialKey::brightnessUp:
    case SpecialKey::brightnessDown:
        taken = changeBrightness(event.key == SpecialKey::brightnessUp, option);
        break;
    case SpecialKey::mute:
        taken = toggleMute();
        break;
    }
    noticeShown_ = true;
    if (taken) heldKeys_.insert(event.key);
    return taken;
}

void SystemHUD::report(HUDKind kind, double level, bool muted) {
    if (noticeShown_) present(kind, level, muted);
}

double SystemHUD::stepped(double level, bool up, bool fine) {
    const double size = fine ? fineStep : step;
    const double snapped = std::round(level / size) * size;
    return std::clamp(snapped + (up ? size : -size), 0.0, 1.0);
}

int SystemHUD::steppedBacklight(int value, int maximum, bool up, bool fine) {
    const double level = std::clamp(static_cast<double>(value) / maximum, 0.0, 1.0);
    const int current = std::clamp(value, 0, maximum);
    int next = static_cast<int>(std::lround(stepped(level, up, fine) * maximum));
    // A coarse backlight would otherwise stay put on some presses.
    if (next == current) next = current + (up ? 1 : -1);
    return std::clamp(next, 0, maximum);
}

bool SystemHUD::changeVolume(bool up, bool fine) {
    if (!audio_) return false;
    const auto device = audio_->defaultDevice(false);
    if (!device || !audio_->hasSettableVolume(*device)) return false;
    const auto volume = audio_->volume(*device, false);
    if (!volume) return false;
    const bool hasMute = audio_->hasMuteSwitch(*device);
    const bool muted = hasMute && audio_->isMuted(*device);
    // Down while muted only shows the muted state.
    if (muted && !up) {
        report(HUDKind::volume, 0, true);
        return true;
    }
    const double target = stepped(*volume, up, fine);
    audio_->setVolume(static_cast<float>(target), *device, false);
    if (muted) audio_->setMuted(*device, false);
    // The sound server applies the volume after the call returns: read back now, it is the level before.
    report(HUDKind::volume, target, false);
    return true;
}

bool SystemHUD::toggleMute() {
    if (!audio_) return false;
    const auto device = audio_->defaultDevice(false);
    if (!device || !audio_->hasSettableVolume(*device)) return false;
    // Without a mute control there is nothing to toggle: the desktop gets the key.
    if (!audio_->hasMuteSwitch(*device)) return false;
    const bool muted = !audio_->isMuted(*device);
    audio_->setMuted(*device, muted);
    report(HUDKind::volume, audio_->volume(*device, false).value_or(0), muted);
    return true;
}

bool SystemHUD::changeBrightness(bool up, bool fine) {
    if (!brightness_) return false;
    const auto reading = brightness_->read();
    if (!reading || reading->maximum <= 0) return false;
    const int next = steppedBacklight(reading->value, reading->maximum, up, fine);
    if (!brightness_->write(next)) return false;
    report(HUDKind::brightness, static_cast<double>(next) / reading->maximum, false);
    return true;
}

void SystemHUD::playFeedback() {
    if (!feedbackSound || !sounds_ || !sounds_->inputFeedbackEnabled()) return;
    sounds_->play(QString::fromLatin1(feedbackSoundName));
}

} // namespace kuvo
