#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

namespace kuvo {

// The keyboard's volume and brightness keys. The numbers are the system's codes of the keys.
enum class SpecialKey : std::uint8_t {
    soundUp = 0,
    soundDown = 1,
    brightnessUp = 2,
    brightnessDown = 3,
    mute = 7
};

struct SpecialKeyEvent {
    SpecialKey key;
    bool down = true;
    std::uint32_t modifiers = 0; // stored mask held with the key (Shift 0x200, Option 0x800)
};

// Takes the volume and brightness keys from the desktop. Each press and release goes to the decider,
// which answers at once: true takes the event (no other program sees it), false passes it on to the
// focused window as if it had never been looked at. A release follows its press: a press passed on
// takes its release with it.
class SpecialKeys : public QObject {
    Q_OBJECT
public:
    using Decider = std::function<bool(const SpecialKeyEvent&)>;
    using QObject::QObject;

    // False when no key could be taken (no display, another program holds them all); the keys then stay
    // with the desktop. Keys another program holds stay with it while the rest are taken.
    virtual bool start(Decider decide) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace kuvo
