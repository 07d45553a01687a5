#pragma once

#include <QObject>
#include <cstdint>

namespace kuvo {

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
};

} // namespace kuvo
