#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

namespace kuvo {

// Where a dragged window lands when let go at a screen edge.
enum class SnapZone { leftHalf, rightHalf, maximize, topLeft, topRight, bottomLeft, bottomRight };

namespace SnapZones {

// The zone under `point` on a screen whose full frame is `screen` (bottom-left coordinates): a 5-point band
// along each edge but the bottom's middle, with 90-point corners.
std::optional<SnapZone> at(QPointF point, const QRectF& screen);
// The zone's rectangle in a visible frame, unrounded.
QRectF rect(SnapZone zone, const QRectF& visible);

} // namespace SnapZones

} // namespace kuvo
