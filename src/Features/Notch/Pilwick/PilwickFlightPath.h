#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

namespace kuvo {

// The looping path the arriving mascot flies in its flight panel: points in the panel's view coordinates
// (origin at the top left, y downwards), with the flying mascot's size factor and tilt at each stop.
struct PilwickFlightPath {
    struct Stop {
        QPointF point;
        double scale = 1;
        double angle = 0; // degrees
        friend bool operator==(const Stop&, const Stop&) = default;
    };

    static constexpr double panelWidth = 420;
    static constexpr double panelHeight = 260;
    // The flying mascot's size; a stop's scale multiplies it.
    static constexpr double mascotSize = 30;

    std::vector<Stop> stops;

    // Eased over the whole flight (below 0 and NaN give the start); positions on a Catmull-Rom curve
    // through the points, scale and angle straight between neighbouring stops.
    Stop sample(double t) const;

    // The flight panel (global coordinates, y upwards) hanging from the top of `screen`, centred on
    // `from` where the screen allows.
    static QRectF panelFrame(const QRectF& screen, QPointF from);
    // From `from` out of the notch, down and round, to `to` at `endSize` points; both points global.
    static PilwickFlightPath arrival(const QRectF& panel, QPointF from, QPointF to, double endSize);
};

} // namespace kuvo
