#pragma once

#include "Features/Notch/NotchTab.h"

#include <optional>
#include <set>

namespace kuvo {

// The rules that turn a drag or a move command into a new tab order.
namespace TabReorder {

// Moves `tab` by `steps` places among the visible tabs of `order`, clamped to their ends; hidden tabs keep
// their slots and the visible ones rotate through the rest. A hidden or absent tab leaves the order as is.
NotchTabOrder move(NotchTab tab, int steps, const NotchTabOrder& order, const std::set<NotchTab>& visible);

// The settings row's drag: one place per 56 points, halves away from zero.
int rowDragSteps(double verticalTranslation);

// The row's drop: `tab` taken out and put back `steps` places on, clamped to the list. None for no steps
// or a tab not in the order.
std::optional<NotchTabOrder> moveInList(NotchTab tab, int steps, const NotchTabOrder& order);

// "Move up" (-1) and "Move down" (+1): the tab swaps with its neighbour. None at the ends or when absent.
std::optional<NotchTabOrder> shift(NotchTab tab, int step, const NotchTabOrder& order);

} // namespace TabReorder

} // namespace kuvo
