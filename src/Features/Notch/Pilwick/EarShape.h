#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kuvo {

// The black ear that grows out of the closed notch's left side: its top flares out to the left edge,
// joining the bar, and its lower-left corner is rounded. In view coordinates (y downwards).
struct EarShape {
    double flare = 8;

    // The flare and the corner radius for a size.
    struct Metrics {
        double f;
        double c;
    };
    Metrics metrics(QSizeF size) const;
    QPainterPath path(const QRectF& rect) const;
};

} // namespace kuvo
