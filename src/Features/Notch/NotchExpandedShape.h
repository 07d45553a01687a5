#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kuvo {

// The notch's outline: the top edge spans the whole width and curves inward into the body, so the shape
// hangs from the top of the screen with concave shoulders and rounded bottom corners.
struct NotchExpandedShape {
    double bottomCorner = 26;

    // The top flare's radius for a shape of this size.
    static double flareRadius(double width, double height);
    QPainterPath path(const QRectF& rect) const;
};

} // namespace kuvo
