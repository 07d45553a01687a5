/*
 * Both coordinates and frames are tested with half-open bounds, unlike QRectF::contains(), so a
 * point on the edge two frames share belongs to one only.
 */
#include "Features/WindowSwitcher/SwitcherHoverGate.h"

namespace kuvo {

namespace {

bool hoverGateContains(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
           point.y() < rect.bottom();
}

} // namespace

bool SwitcherHoverGate::accept(const QPointF& location) {
    const bool moved = !lastLocation || *lastLocation != location;
    lastLocation = location;
    return moved;
}

std::optional<int> SwitcherHoverGate::cell(const QPointF& location, const QRectF& panelFrame, double gridTop,
                                           const std::map<int, QRectF>& cellFrames) {
    // Screen y grows upwards, so bottom() is the panel's upper edge: with a panel at y 100 and 400
    // high, a pointer at 480 gives local y 20.
    const QPointF local(location.x() - panelFrame.left(), panelFrame.bottom() - location.y());
    const QRectF band(0, gridTop, panelFrame.width(), panelFrame.height() - gridTop);
    if (!hoverGateContains(band, local)) return std::nullopt;
    for (const auto& [index, frame] : cellFrames)
        if (hoverGateContains(frame, local)) return index;
    return std::nullopt;
}

} // namespace kuvo
