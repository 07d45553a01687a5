/*
 * Traces the notch outline clockwise from the top left corner in local coordinates, then moves it
 * to the rectangle's place.
 */
#include "Features/Notch/NotchExpandedShape.h"

#include <algorithm>

namespace kuvo {

double NotchExpandedShape::flareRadius(double width, double height) {
    return std::min({width / 4, 14.0, height / 2});
}

QPainterPath NotchExpandedShape::path(const QRectF& rect) const {
    const double w = rect.width();
    const double h = rect.height();
    const double r = flareRadius(w, h);
    // The flare is taken off first: at 60 by 30 it is 14, so the bottom corner drops from 26 to
    // min(26, 16, 16) = 16.
    const double b = std::max(0.0, std::min({bottomCorner, (w - 2 * r) / 2, std::max(0.0, h - r)}));
    QPainterPath outline;
    outline.moveTo(0, 0);
    outline.lineTo(w, 0);
    outline.quadTo(w - r, 0, w - r, r);
    outline.lineTo(w - r, h - b);
    outline.quadTo(w - r, h, w - r - b, h);
    outline.lineTo(r + b, h);
    outline.quadTo(r, h, r, h - b);
    outline.lineTo(r, r);
    outline.quadTo(r, 0, 0, 0);
    outline.closeSubpath();
    return outline.translated(rect.topLeft());
}

} // namespace kuvo
