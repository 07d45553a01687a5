#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kuvo {

// One key that went down while tapped.
struct KeyPress {
    std::optional<std::uint32_t> keyCode; // stored code; none for a key without one
    std::uint32_t modifiers = 0;          // stored mask held as the key went down
    QString text;                         // the key's character with no modifier; empty when it has none
};

// The keyboard as other applications see it: which modifiers are held, and keystrokes sent as if typed.
// Key codes and modifier masks are in the stored form of shortcuts (Command 0x100, Shift 0x200, Option
// 0x800, Control 0x1000; Command is Super here).
class KeyEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False when keystrokes cannot be sent (no display, no test extension).
    virtual bool isAvailable() const = 0;
    // The modifiers held now, as the display server has them.
    virtual std::uint32_t heldModifiers() const = 0;
    // Presses `modifiers`, presses and releases the key, releases `modifiers`, in the focused window.
    // False when it could not be sent.
    virtual bool sendKey(std::uint32_t keyCode, std::uint32_t modifiers) = 0;

    // A tap on the keyboard. A combination taken here goes to `keyPressed` and to no other program, whatever
    // lock keys are on; false when another program holds it or the key does not exist.
    virtual bool takeCombination(std::uint32_t keyCode, std::uint32_t modifiers) {
        (void)keyCode, (void)modifiers;
        return false;
    }
    virtual void returnCombination(std::uint32_t keyCode, std::uint32_t modifiers) {
        (void)keyCode, (void)modifiers;
    }
    // Takes the whole keyboard until `releaseKeyboard`: every key then goes to `keyPressed` and every
    // modifier change to `modifiersChanged`, and no other program sees any. False when another program
    // holds it. The display server gives it back by itself when this program ends, however it ends.
    virtual bool holdKeyboard() { return false; }
    virtual void releaseKeyboard() {}
    virtual bool holdsKeyboard() const { return false; }

    // Sends a taken combination past the tap as if typed, to the focused window; false when it could not.
    virtual bool sendPastTap(std::uint32_t keyCode, std::uint32_t modifiers) {
        returnCombination(keyCode, modifiers);
        const bool sent = sendKey(keyCode, modifiers);
        takeCombination(keyCode, modifiers);
        return sent;
    }

    // Locks the keyboard for every program, this one included, and swallows every key, modifier and media
    // key, for `bound` at most: the lock lets go at the bound by itself, even while the main thread is
    // stuck. False when the keyboard could not be taken (another program holds it).
    virtual bool lockKeyboard(std::chrono::milliseconds bound) {
        (void)bound;
        return false;
    }
    // Ends a lock now; harmless without one.
    virtual void unlockKeyboard() {}

    // Watches the keys going down in every program without taking them: each monitor sees every press
    // (not the repeats of a held key), on the main thread. None when keys cannot be watched.
    using KeyMonitorId = std::uint64_t;
    virtual std::optional<KeyMonitorId> addKeyMonitor(std::function<void(const KeyPress&)> handler) {
        (void)handler;
        return std::nullopt;
    }
    // Unknown ids are ignored.
    virtual void removeKeyMonitor(KeyMonitorId id) { (void)id; }

Q_SIGNALS:
    void keyPressed(const kuvo::KeyPress& key);
    // The modifiers held after a modifier key went down or up.
    void modifiersChanged(std::uint32_t modifiers);
    // The key of a taken combination went up, whatever modifiers were held by then.
    void takenKeyReleased(std::uint32_t keyCode);
};

} // namespace kuvo
