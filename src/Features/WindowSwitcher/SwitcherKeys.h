#pragma once

#include "Platform/Shortcut.h"

#include <cstdint>

namespace kuvo::SwitcherKey {

// Stored key codes a session reads.
constexpr std::uint32_t h = 4, q = 12, w = 13, m = 46;
constexpr std::uint32_t returnKey = 36, tab = 48, backspace = 51, escape = 53, keypadEnter = 76;
constexpr std::uint32_t left = 123, right = 124, down = 125, up = 126;

// The keys the hints and the settings page name, with Super held as the session opens it.
constexpr Shortcut forward{tab, Shortcut::command};
constexpr Shortcut backward{tab, Shortcut::command | Shortcut::shift};
constexpr Shortcut close{w, Shortcut::command};
constexpr Shortcut minimize{m, Shortcut::command};
constexpr Shortcut hideApp{h, Shortcut::command};
constexpr Shortcut quitApp{q, Shortcut::command};
constexpr Shortcut cancel{escape, 0};

} // namespace kuvo::SwitcherKey
