#pragma once

#include "Support/ShortcutBinding.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kuvo {

// The 21 ways to place a window, raw values 1 to 21 as stored and as the shortcut ids count them.
enum class SnappingAction : std::uint32_t {
    leftHalf = 1,
    rightHalf,
    maximize,
    center,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    topHalf,
    bottomHalf,
    firstThird,
    centerThird,
    lastThird,
    firstTwoThirds,
    lastTwoThirds,
    almostMaximize,
    larger,
    smaller,
    restore,
    nextDisplay,
    previousDisplay,
};

// Every action, in raw-value order.
const std::array<SnappingAction, 21>& allSnappingActions();
// The action's case name, as its shortcut key carries it ("leftHalf").
QString snappingActionName(SnappingAction action);
// What the user reads, translated.
QString snappingActionTitle(SnappingAction action);
// One binding per action in the same order: key "snapping." + name, hot-key id 100 + raw value.
const std::vector<ShortcutBinding>& snappingShortcuts();
// Whether the action is one of the four halves that cycle on repeat.
bool isHalfAction(SnappingAction action);

} // namespace kuvo
