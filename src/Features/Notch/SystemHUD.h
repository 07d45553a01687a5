#pragma once

#include "Platform/SpecialKeys.h"

#include <QString>
#include <functional>
#include <optional>
#include <set>

namespace kuvo {

class AudioSystem;
class Brightness;
class EventSounds;

enum class HUDKind { volume, brightness };

namespace HUDKinds {
// The symbol of a volume or brightness notice at `level`.
QString symbol(HUDKind kind, double level, bool muted);
} // namespace HUDKinds

// The volume and brightness keys while the notch shows their notices: every press whose change can be
// made here is taken and acted on, with the notice when the notch can show one; a change that cannot be
// made here (no backlight, an output without a volume) passes on to the focused window.
class SystemHUD {
public:
    static constexpr double step = 1.0 / 16;
    static constexpr double fineStep = 1.0 / 64;
    static constexpr const char* feedbackSoundName = "audio-volume-change";

    // Any service may be missing; its keys then pass.
    SystemHUD(SpecialKeys* keys, AudioSystem* audio, Brightness* brightness, EventSounds* sounds);
    ~SystemHUD();

    // Asked for every press; while it says no the change is made without a notice.
    std::function<bool()> canPresent = [] { return false; };
    std::function<void(HUDKind, double level, bool muted)> present = [](HUDKind, double, bool) {};
    bool feedbackSound = true;

    // True when the keys are taken.
    bool start();
    void stop();
    bool isRunning() const;

    // True when the event is taken.
    bool handle(const SpecialKeyEvent& event);
    bool changeVolume(bool up, bool fine);
    bool toggleMute();
    bool changeBrightness(bool up, bool fine);

    // The level snapped to the step grid, then moved one step, within 0…1.
    static double stepped(double level, bool up, bool fine);
    // The backlight's next integer value: the stepped level, or one value on when that lands on the same.
    static int steppedBacklight(int value, int maximum, bool up, bool fine);

private:
    void playFeedback();
    // `present`, unless the press being handled comes while the notch cannot show it.
    void report(HUDKind kind, double level, bool muted);

    SpecialKeys* keys_;
    AudioSystem* audio_;
    Brightness* brightness_;
    EventSounds* sounds_;
    std::set<SpecialKey> heldKeys_;
    bool noticeShown_ = true;
};

} // namespace kuvo
