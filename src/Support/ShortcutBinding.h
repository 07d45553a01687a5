#pragma once

#include "Platform/Shortcut.h"

#include <QString>
#include <cstdint>

namespace kuvo {

// One global shortcut slot, declared once by its module with a default.
struct ShortcutBinding {
    QString key;                // the override lives under "shortcut." + key
    std::uint32_t hotKeyID = 0; // unique in the whole program
    QString title;              // what the slot does, already translated
    Shortcut fallback;          // in force while nothing is stored
};

} // namespace kuvo
