#pragma once

#include "Platform/Shortcut.h"

#include <QString>
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace kuvo {

// What one key press asks of the history panel.
struct PanelKey {
    enum class Kind {
        choose,
        type,
        close,
        clearQuery,
        moveUp,
        moveDown,
        commit,
        togglePin,
        remove,
        deleteBackward,
        pass
    };

    PanelKey(Kind kind = Kind::pass, int index = 0, QString text = {})
        : kind(kind), index(index), text(std::move(text)) {}

    // The keys that pin and delete, as the panel's hint and the settings page name them.
    static constexpr Shortcut pin{35, Shortcut::option};
    static constexpr Shortcut removal{51, Shortcut::option};

    Kind kind;
    int index;    // choose
    QString text; // type

    friend bool operator==(const PanelKey&, const PanelKey&) = default;

    // `keyCode` is the stored virtual key code, `modifiers` the stored mask (Command is Super), and
    // `characters` what the key types with Shift but without the other modifiers.
    static PanelKey action(std::uint32_t keyCode, std::uint32_t modifiers,
                           const std::optional<QString>& characters, bool queryIsEmpty, int itemCount);
    // The same for a key event of ours.
    static PanelKey action(const QKeyEvent& event, bool queryIsEmpty, int itemCount);
};

} // namespace kuvo
