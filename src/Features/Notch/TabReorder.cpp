/*
 * Works out new tab orders as plain values: each function takes an order and returns a changed
 * copy, leaving the caller to store it. Moves by several places are clamped to the list, while a
 * single shift past an end is refused.
 */
#include "Features/Notch/TabReorder.h"

#include <algorithm>
#include <cmath>

namespace kuvo::TabReorder {

namespace {
std::optional<size_t> indexOf(NotchTab tab, const NotchTabOrder& order) {
    const auto it = std::ranges::find(order, tab);
    if (it == order.end()) return std::nullopt;
    return static_cast<size_t>(it - order.begin());
}

// `count` must be at least 1, which holds once the tab has been found. The signed sum keeps a move
// past the front from wrapping: index 1 with -3 steps gives -2, then 0.
size_t clampedIndex(size_t index, int steps, size_t count) {
    const auto target = static_cast<long long>(index) + steps;
    return static_cast<size_t>(std::clamp<long long>(target, 0, static_cast<long long>(count) - 1));
}
} // namespace

NotchTabOrder move(NotchTab tab, int steps, const NotchTabOrder& order, const std::set<NotchTab>& visible) {
    if (steps == 0 || !visible.contains(tab)) return order;
    NotchTabOrder shown;
    std::ranges::copy_if(order, std::back_inserter(shown), [&](NotchTab t) { return visible.contains(t); });
    const auto from = indexOf(tab, shown);
    if (!from) return order;
    const size_t to = clampedIndex(*from, steps, shown.size());
    if (to == *from) return order;
    // `to` is the tab's final index, so it needs no correction after the removal.
    shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(*from));
    shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(to), tab);

    NotchTabOrder result = order;
    auto next = shown.begin();
    // With order A, B, C, D, B hidden and A moved by 2, the shown tabs become C, D, A and the
    // result is C, B, D, A.
    for (NotchTab& slot : result)
        if (visible.contains(slot)) slot = *next++;
    return result;
}

int rowDragSteps(double verticalTranslation) {
    // 27 points give 0 steps, 28 give 1 and -84 give -2.
    return static_cast<int>(std::round(verticalTranslation / 56.0));
}

std::optional<NotchTabOrder> moveInList(NotchTab tab, int steps, const NotchTabOrder& order) {
    const auto from = indexOf(tab, order);
    if (steps == 0 || !from) return std::nullopt;
    // A tab already at the end it is moved towards yields an equal order, not none.
    const size_t to = clampedIndex(*from, steps, order.size());
    NotchTabOrder result = order;
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(*from));
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(to), tab);
    return result;
}

// A step of 1 on B in A, B, C gives A, C, B; on C it gives none, which is how the row's menu knows
// to disable the entry.
std::optional<NotchTabOrder> shift(NotchTab tab, int step, const NotchTabOrder& order) {
    const auto from = indexOf(tab, order);
    if (!from) return std::nullopt;
    const auto to = static_cast<long long>(*from) + step;
    if (to < 0 || to >= static_cast<long long>(order.size())) return std::nullopt;
    NotchTabOrder result = order;
    std::swap(result[*from], result[static_cast<size_t>(to)]);
    return result;
}

} // namespace kuvo::TabReorder
