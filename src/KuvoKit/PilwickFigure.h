#pragma once

#include "KuvoKit/PilwickMood.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace kuvo {

// How far each animation has gone: 0 is the rest pose, 1 the moved one. A spring may overshoot past 1
// or below 0, and the drawing follows it.
struct PilwickPose {
    double phase = 0;
    double blink = 0;
    double hop = 0;
};

// The mascot drawn from shapes alone. Lengths are multiples of `size`, measured from the centre of the
// figure's frame with y downwards, so the figure is crisp at any device scale.
struct PilwickFigure {
    PilwickMood mood = PilwickMood::idle;
    double size = 16;
    bool resident = false;
    bool glow = false;
    bool hat = false;
    bool reduceMotion = false;
    // How far the badge has come in, 0 to 1, while it enters or leaves; none: whole in `waiting` only.
    std::optional<double> badge{};

    // The frame callers lay out around: 1.75 × 1.42 sizes.
    static QSizeF frame(double size);
    // Room the drawing may take beyond the frame on every side (halo, hat, hop).
    static double bleed(double size);

    double antennaLightDiameter() const;
    double stalkWidth() const;
    QSizeF eyeSize() const;
    double badgeSide() const;
    bool badgeShowsMark() const { return size >= 18; }
    double badgeAmount() const { return badge.value_or(mood == PilwickMood::waiting ? 1.0 : 0.0); }

    // The pieces that move, for a pose.
    double verticalOffset(const PilwickPose& pose) const;
    double haloScale(const PilwickPose& pose) const;
    double swayAngle(const PilwickPose& pose) const;
    QPointF eyeOffset(const PilwickPose& pose) const;
    // Offsets from each hand's place in the row.
    QPointF leftHandOffset(const PilwickPose& pose) const;
    QPointF rightHandOffset(const PilwickPose& pose) const;
    double leftHandOpacity() const { return mood == PilwickMood::waving ? 0.0 : 1.0; }
    QSizeF bodyScale(const PilwickPose& pose) const;
    double lightScale(const PilwickPose& pose) const;
    double eyeVerticalScale(const PilwickPose& pose) const;

    // Draws the figure with its frame's centre at `centre`.
    void paint(QPainter& painter, QPointF centre, const PilwickPose& pose) const;

private:
    void paintHalo(QPainter& painter, const PilwickPose& pose) const;
    void paintHands(QPainter& painter, const PilwickPose& pose) const;
    void paintBody(QPainter& painter, const PilwickPose& pose) const;
    void paintEyes(QPainter& painter, const PilwickPose& pose) const;
    void paintAntenna(QPainter& painter, const PilwickPose& pose) const;
    void paintHat(QPainter& painter) const;
    void paintBadge(QPainter& painter, double amount) const;
};

} // namespace kuvo
