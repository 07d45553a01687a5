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

// The volume and brightness keys while the notch shows their notices: a press the notch can show is
// taken and acted on here, any other passes on to the desktop, which then acts on it itself.
class SystemHUD {
public:
    static constexpr double step = 1.0 / 16;
    static constexpr double fineStep = 1.0 / 64;
    static constexpr const char* feedbackSoundName = "audio-volume-change";

    // Any service may be missing; its keys then pass.
    SystemHUD(SpecialKeys* keys, AudioSystem* audio, Brightness* brightness, EventSounds* sounds);
    ~SystemHUD();

    // Asked for every press; the keys pass while it says no.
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

    SpecialKeys* keys_;
    AudioSystem* audio_;
    Brightness* brightness_;
    EventSounds* sounds_;
    std::set<SpecialKey> heldKeys_;
};

} // namespace kuvo
