#pragma once

#include <QRectF>

namespace kuvo {

// The one conversion between the system's coordinates (origin at the bottom-left corner of the primary
// screen, y upwards) and X11's top-left pixels. `primaryHeight` is the primary screen's height, 0 with no
// screen. Mirroring about the primary screen is its own inverse.
inline QRectF flipRect(const QRectF& rect, double primaryHeight) {
    return QRectF(rect.x(), primaryHeight - (rect.y() + rect.height()), rect.width(), rect.height());
}

inline QPointF flipPoint(const QPointF& point, double primaryHeight) {
    return flipRect(QRectF(point, QSizeF(0, 0)), primaryHeight).topLeft();
}

} // namespace kuvo
