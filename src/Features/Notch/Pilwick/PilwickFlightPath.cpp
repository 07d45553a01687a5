/*
 * Lays out the flight's stops and samples them by progress. arrival turns global points, y
 * upwards, into the panel's own, and sample eases the progress, finds the two stops around it and
 * blends between them.
 */
#include "Features/Notch/Pilwick/PilwickFlightPath.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

PilwickFlightPath::Stop PilwickFlightPath::sample(double t) const {
    const auto n = stops.size();
    if (n == 0) return {QPointF(0, 0), 1, 0};
    if (n == 1) return stops.front();
    // `!(t > 0)` also takes NaN to the start.
    const double x = !(t > 0) ? 0.0 : std::min(t, 1.0);
    // Cubic ease in and out: a t of 0.25 gives 0.0625, which over six stops is 0.3125 of the way
    // from the first to the second.
    const double e = x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2;
    const double f = static_cast<double>(n - 1) * e;
    // Capped so that stop i + 1 exists: with six stops, t = 1 gives f = 5, i = 4 and u = 1, which
    // is the last stop.
    const auto i = std::min(static_cast<std::size_t>(std::floor(f)), n - 2);
    const double u = f - static_cast<double>(i);
    // The curve needs a point on either side of the pair, so at the ends the outermost stop is
    // used twice.
    const QPointF p0 = stops[i == 0 ? 0 : i - 1].point;
    const QPointF p1 = stops[i].point;
    const QPointF p2 = stops[i + 1].point;
    const QPointF p3 = stops[std::min(i + 2, n - 1)].point;
    const QPointF point = 0.5 * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * (u * u) +
                                 (3 * p1 - p0 - 3 * p2 + p3) * (u * u * u));
    const Stop& a = stops[i];
    const Stop& b = stops[i + 1];
    return {point, a.scale + (b.scale - a.scale) * u, a.angle + (b.angle - a.angle) * u};
}

QRectF PilwickFlightPath::panelFrame(const QRectF& screen, QPointF from) {
    // On a screen starting at 0, a start at x 100 would put the panel at -110, so it is moved to
    // 0.
    const double x =
        std::min(std::max(from.x() - panelWidth / 2, screen.left()), screen.right() - panelWidth);
    return {x, screen.bottom() - panelHeight, panelWidth, panelHeight};
}

PilwickFlightPath PilwickFlightPath::arrival(const QRectF& panel, QPointF from, QPointF to, double endSize) {
    // QRectF's bottom is the larger y: the top edge in global coordinates.
    const auto mapped = [&panel](QPointF p) { return QPointF(p.x() - panel.left(), panel.bottom() - p.y()); };
    const double w = panelWidth;
    const double h = panelHeight;
    // The middle stops are fractions of the panel, while the ends follow the caller's points; an
    // endSize of 13.44 gives a last scale of 0.448.
    return {{{mapped(from), 0.3, 0},
             {{0.36 * w, 0.5 * h}, 1.0, -18},
             {{0.55 * w, 0.82 * h}, 1.15, 10},
             {{0.76 * w, 0.5 * h}, 1.0, 25},
             {{0.6 * w, 0.24 * h}, 0.9, -8},
             {mapped(to), endSize / mascotSize, 0}}};
}

} // namespace kuvo
