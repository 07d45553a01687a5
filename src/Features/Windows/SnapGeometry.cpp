/*
 * Computes window frames from plain rectangles and keeps no state. target picks the rectangle for
 * an action and hands the two size steps to resized; for a move between displays, screenContaining
 * finds a window's screen, adjacentScreen its neighbour, and moved carries the frame across. Since
 * y grows upward here, QRectF's top() is the bottom edge throughout.
 */
#include "Features/Windows/SnapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kuvo::SnapGeometry {

// Edges are rounded, not the size: x 333.3 with width 333.3 becomes 333 to 667, a width of 334.
// Neighbouring thirds can therefore overlap by a point.
QRectF integral(const QRectF& rect) {
    const double left = std::floor(rect.left()), bottom = std::floor(rect.top());
    const double right = std::ceil(rect.left() + rect.width()), top = std::ceil(rect.top() + rect.height());
    return QRectF(left, bottom, right - left, top - bottom);
}

QRectF target(SnappingAction action, const QRectF& visible, const QRectF& frame, double fraction) {
    // QRectF's "top" is the smaller y, here the bottom edge.
    const double x0 = visible.x(), y0 = visible.y(), w = visible.width(), h = visible.height();
    const double maxX = x0 + w, maxY = y0 + h, midX = x0 + w / 2, midY = y0 + h / 2;
    const double f = fraction;
    switch (action) {
    case SnappingAction::leftHalf:
        return integral({x0, y0, f * w, h});
    case SnappingAction::rightHalf:
        // Measured back from the right edge, so the window stays against it at any fraction: 0.6
        // of a width of 1000 starts at 400.
        return integral({maxX - f * w, y0, f * w, h});
    case SnappingAction::topHalf:
        return integral({x0, maxY - f * h, w, f * h});
    case SnappingAction::bottomHalf:
        return integral({x0, y0, w, f * h});
    case SnappingAction::maximize:
        return visible;
    case SnappingAction::center:
        // Keeps the window's size, unrounded; one larger than the visible frame sticks out equally
        // on opposite sides.
        return {midX - frame.width() / 2, midY - frame.height() / 2, frame.width(), frame.height()};
    case SnappingAction::topLeft:
        // The quarters and thirds don't use the fraction.
        return integral({x0, midY, w / 2, h / 2});
    case SnappingAction::topRight:
        return integral({midX, midY, w / 2, h / 2});
    case SnappingAction::bottomLeft:
        return integral({x0, y0, w / 2, h / 2});
    case SnappingAction::bottomRight:
        return integral({midX, y0, w / 2, h / 2});
    case SnappingAction::firstThird:
        return integral({x0, y0, w / 3, h});
    case SnappingAction::centerThird:
        return integral({x0 + w / 3, y0, w / 3, h});
    case SnappingAction::lastThird:
        return integral({x0 + 2 * w / 3, y0, w / 3, h});
    case SnappingAction::firstTwoThirds:
        return integral({x0, y0, 2 * w / 3, h});
    case SnappingAction::lastTwoThirds:
        return integral({x0 + w / 3, y0, 2 * w / 3, h});
    case SnappingAction::almostMaximize:
        // A margin of 5 percent on each side leaves 90 percent of each dimension.
        return integral({x0 + 0.05 * w, y0 + 0.05 * h, 0.9 * w, 0.9 * h});
    case SnappingAction::larger:
        return resized(frame, 40, visible);
    case SnappingAction::smaller:
        return resized(frame, -40, visible);
    // These need more than one screen's frame to work out, so the window's frame comes back
    // unchanged.
    case SnappingAction::restore:
    case SnappingAction::nextDisplay:
    case SnappingAction::previousDisplay:
        break;
    }
    return frame;
}

QRectF resized(const QRectF& frame, double step, const QRectF& bounds) {
    // Half the step goes on each side, so a step of 40 moves each edge by 20.
    const QRectF grown = frame.adjusted(-step / 2, -step / 2, step / 2, step / 2);
    // The minimum is applied last and wins over bounds narrower than 200.
    const double width = std::max(200.0, std::min(bounds.width(), grown.width()));
    const double height = std::max(150.0, std::min(bounds.height(), grown.height()));
    // A window at the left edge, 300 wide and grown by 40, would start at -20; it is pushed back
    // to 0 and keeps its 340. If it can't fit, its left edge is the one kept inside.
    const double x = std::max(bounds.x(), std::min(bounds.x() + bounds.width() - width, grown.x()));
    const double y = std::max(bounds.y(), std::min(bounds.y() + bounds.height() - height, grown.y()));
    return integral({x, y, width, height});
}

std::optional<std::size_t> screenContaining(const std::vector<DisplayInfo>& screens, const QRectF& frame) {
    std::optional<std::size_t> best;
    // Starting below zero lets the first screen win even when the frame touches none.
    double bestArea = -1;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QRectF overlap = screens[i].frame.intersected(frame);
        const double area = overlap.isEmpty() ? 0.0 : overlap.width() * overlap.height();
        // A strict comparison keeps the earlier screen on a tie.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

std::size_t adjacentScreen(const std::vector<DisplayInfo>& screens, std::size_t screen, int step) {
    // With a single screen, or an index outside the list, there is nowhere to go.
    if (screens.size() < 2 || screen >= screens.size()) return screen;
    std::vector<std::size_t> order(screens.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so screens with the same left edge, such as stacked ones, keep their list order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return screens[a].frame.x() < screens[b].frame.x();
    });
    const auto at = static_cast<long>(std::find(order.begin(), order.end(), screen) - order.begin());
    const auto count = static_cast<long>(order.size());
    // Adding the count keeps a step of -1 from going negative: from place 0 of 3, (0 - 1 + 3) % 3
    // is 2, the last.
    return order[static_cast<std::size_t>((at + step + count) % count)];
}

QRectF moved(const QRectF& frame, const std::vector<DisplayInfo>& screens, std::size_t from, std::size_t to) {
    if (from == to) return frame;
    const QRectF a = screens[from].visibleFrame, b = screens[to].visibleFrame;
    // At least 1, so an empty visible frame doesn't cause a division by zero.
    const double divisorWidth = std::max(1.0, a.width()), divisorHeight = std::max(1.0, a.height());
    // From a frame 1000 wide at 0 to one 2000 wide at 1000, a window at x 250 and 500 wide lands
    // at 1500 and is 1000 wide.
    const double x = b.x() + (frame.x() - a.x()) / divisorWidth * b.width();
    const double y = b.y() + (frame.y() - a.y()) / divisorHeight * b.height();
    const double width = std::min(b.width(), frame.width() / divisorWidth * b.width());
    const double height = std::min(b.height(), frame.height() / divisorHeight * b.height());
    return integral({x, y, width, height});
}

} // namespace kuvo::SnapGeometry
