/*
 * Turns per-screen flags and a pointer position into panel indices, with pure functions that keep
 * no state.
 */
#include "Features/Notch/NotchScreenSelection.h"

namespace kuvo::NotchScreenSelection {

std::vector<size_t> pick(const std::vector<bool>& hasNotch, bool allDisplays, bool showWithoutNotch) {
    std::vector<size_t> notched;
    std::vector<size_t> plain;
    for (size_t i = 0; i < hasNotch.size(); ++i) {
        if (hasNotch[i])
            notched.push_back(i);
        else if (showWithoutNotch)
            plain.push_back(i);
    }
    if (allDisplays) {
        // Flags {false, true, false} with islands wanted give {1, 0, 2}.
        notched.insert(notched.end(), plain.begin(), plain.end());
        return notched;
    }
    if (!notched.empty()) return {notched.front()};
    // No screen is notched here, so plain holds every screen and its first index is 0.
    if (!plain.empty()) return {0};
    return {};
}

std::optional<size_t> activeIndex(const std::vector<QRectF>& screenFrames, QPointF pointer) {
    if (screenFrames.empty()) return std::nullopt;
    for (size_t i = 0; i < screenFrames.size(); ++i) {
        // Where two frames share a horizontal edge, the lower index wins.
        const QRectF& f = screenFrames[i];
        if (pointer.x() >= f.x() && pointer.x() < f.x() + f.width() && pointer.y() >= f.y() &&
            pointer.y() <= f.y() + f.height())
            return i;
    }
    return 0;
}

} // namespace kuvo::NotchScreenSelection
