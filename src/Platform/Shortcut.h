#pragma once

#include <QString>
#include <QStringView>
#include <Qt>
#include <cstdint>
#include <optional>

namespace kuvo {

// A key with its modifiers, as stored: the key's virtual code (ANSI layout numbering) and the modifier
// mask below, in any combination.
struct Shortcut {
    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    friend bool operator==(const Shortcut&, const Shortcut&) = default;

    // What the user reads: the Linux key names joined by "+", modifiers in the fixed order Super, Ctrl,
    // Alt, Shift, then the key's name, or "?" for a key without one ("Super+Shift+V", "Ctrl+Alt+←").
    QString display() const;
    // The stored form: key code, ":" and modifier mask, both in decimal ("49:2048").
    QString stored() const;
    // Reads the stored form; empty pieces between colons are left out, so ":49:2048" reads as "49:2048".
    // Anything else gives no value.
    static std::optional<Shortcut> fromStored(QStringView text);
    // The display name of a key code, or none for a key outside the named set.
    static std::optional<QString> name(std::uint32_t keyCode);
    // The mask of a key event's modifiers; Super counts as Command, every flag outside the four is ignored.
    static std::uint32_t modifiersFromQt(Qt::KeyboardModifiers modifiers);
};

} // namespace kuvo
