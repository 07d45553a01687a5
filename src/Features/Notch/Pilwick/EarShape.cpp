/*
 * Traces the ear clockwise from the origin, with both curve sizes capped by the rectangle, then
 * moves it into place.
 */
#include "Features/Notch/Pilwick/EarShape.h"

#include <algorithm>

namespace kuvo {

EarShape::Metrics EarShape::metrics(QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    // The caps total 0.92 of the height, so the two curves never meet; 60 by 32 gives 8 and 13.44.
    return {std::min({flare, 0.25 * w, 0.5 * h}), std::min(w / 3, 0.42 * h)};
}

QPainterPath EarShape::path(const QRectF& rect) const {
    const auto [f, c] = metrics(rect.size());
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w, 0);
    path.lineTo(w, h);
    path.lineTo(f + c, h);
    path.quadTo(f, h, f, h - c);
    path.lineTo(f, f);
    path.quadTo(f, 0, 0, 0);
    path.closeSubpath();
    path.translate(rect.topLeft());
    return path;
}

} // namespace kuvo
