#pragma once

#include <QPointF>
#include <QRectF>
#include <map>
#include <optional>

namespace kuvo {

// Turns pointer positions into a hovered cell, and only for a pointer that really moved.
struct SwitcherHoverGate {
    std::optional<QPointF> lastLocation; // screen coordinates, bottom-left origin

    // True for the first position and for one that differs from the last; records it in every case.
    bool accept(const QPointF& location);

    // The cell under `location`: none over the band of `gridTop` at the top of the panel, outside the
    // panel, and between cells. Cell frames are in the panel's top-left coordinates; every edge counts as
    // inside at its minimum and outside at its maximum.
    static std::optional<int> cell(const QPointF& location, const QRectF& panelFrame, double gridTop,
                                   const std::map<int, QRectF>& cellFrames);
};

} // namespace kuvo
