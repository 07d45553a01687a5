#pragma once

#include "Platform/Shortcut.h"

#include <array>
#include <cstdint>
#include <utility>

#include <xcb/xcb.h>

namespace kuvo::XModifiers {

// The stored mask to X modifiers: Command is Super, Option is Alt.
inline constexpr std::array<std::pair<std::uint32_t, std::uint16_t>, 4> table{{
    {Shortcut::command, XCB_MOD_MASK_4},
    {Shortcut::shift, XCB_MOD_MASK_SHIFT},
    {Shortcut::option, XCB_MOD_MASK_1},
    {Shortcut::control, XCB_MOD_MASK_CONTROL},
}};

inline constexpr std::uint16_t relevant =
    XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL;

inline std::uint16_t toX(std::uint32_t stored) {
    std::uint16_t mask = 0;
    for (const auto& [s, x] : table)
        if (stored & s) mask |= x;
    return mask;
}

inline std::uint32_t fromX(std::uint16_t mask) {
    std::uint32_t stored = 0;
    for (const auto& [s, x] : table)
        if (mask & x) stored |= s;
    return stored;
}

} // namespace kuvo::XModifiers
