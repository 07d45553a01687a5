/*
 * Maps a pointer position to a landing zone by testing the edges in a fixed order, and maps that
 * zone to its half, quarter or whole of a visible frame.
 */
#include "Features/Windows/SnapZone.h"

namespace kuvo::SnapZones {

namespace {
constexpr double zoneBand = 5;
constexpr double zoneCorner = 90;
} // namespace

std::optional<SnapZone> at(QPointF p, const QRectF& screen) {
    const double minX = screen.x(), maxX = screen.x() + screen.width();
    const double minY = screen.y(), maxY = screen.y() + screen.height();
    // The top is tested first. On a 1920 by 1080 screen, (50, 1078) is the top-left corner and
    // (960, 1078) maximizes. A point beyond the edge counts as on it.
    if (p.y() >= maxY - zoneBand) {
        if (p.x() < minX + zoneCorner) return SnapZone::topLeft;
        if (p.x() > maxX - zoneCorner) return SnapZone::topRight;
        return SnapZone::maximize;
    }
    // Corners reach 90 along the sides too: (3, 1000) is still top-left, though it is below the
    // top band.
    if (p.x() <= minX + zoneBand) {
        if (p.y() > maxY - zoneCorner) return SnapZone::topLeft;
        if (p.y() < minY + zoneCorner) return SnapZone::bottomLeft;
        return SnapZone::leftHalf;
    }
    if (p.x() >= maxX - zoneBand) {
        if (p.y() > maxY - zoneCorner) return SnapZone::topRight;
        if (p.y() < minY + zoneCorner) return SnapZone::bottomRight;
        return SnapZone::rightHalf;
    }
    // Between the corners the bottom edge falls through to no zone.
    if (p.y() <= minY + zoneBand) {
        if (p.x() < minX + zoneCorner) return SnapZone::bottomLeft;
        if (p.x() > maxX - zoneCorner) return SnapZone::bottomRight;
    }
    return std::nullopt;
}

// Quarters and halves share the same midlines, so they meet without a gap.
QRectF rect(SnapZone zone, const QRectF& v) {
    const double x0 = v.x(), y0 = v.y(), w = v.width(), h = v.height();
    const double midX = x0 + w / 2, midY = y0 + h / 2;
    switch (zone) {
    case SnapZone::leftHalf:
        return {x0, y0, w / 2, h};
    case SnapZone::rightHalf:
        return {midX, y0, w / 2, h};
    case SnapZone::maximize:
        return v;
    case SnapZone::topLeft:
        return {x0, midY, w / 2, h / 2};
    case SnapZone::topRight:
        return {midX, midY, w / 2, h / 2};
    case SnapZone::bottomLeft:
        return {x0, y0, w / 2, h / 2};
    case SnapZone::bottomRight:
        return {midX, y0, w / 2, h / 2};
    }
    return v;
}

} // namespace kuvo::SnapZones
