/*
 * Draws a small character from a size, a mood and a pose, with no state changed by painting.
 * Nearly all lengths are fractions of the size, and the pose's phase, hop and blink move the parts
 * between two extremes. The geometry methods turn mood and pose into offsets, angles and scales,
 * which the paint methods apply about the centre paint() has moved to. Parts are drawn from back
 * to front, and each paint method restores the painter it was given.
 */
#include "KuvoKit/PilwickFigure.h"

#include "KuvoKit/KuvoTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace kuvo {

namespace {

// Not clamped: a t beyond 0 to 1 carries on past the end values, so an overshooting pose
// overshoots in the drawing too.
double mix(double from, double to, double t) {
    return from + (to - from) * t;
}

QColor withAlpha(QColor color, double alpha) {
    // Scales the alpha the colour already has rather than replacing it, so a colour at 0.18 with a
    // factor of 0.5 ends at 0.09.
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The closed happy eye: an upward arch over its rectangle's bottom edge.
QPainterPath eyeArc(const QRectF& rect) {
    QPainterPath path(rect.bottomLeft());
    // A quadratic curve rises only halfway to its control point. With a height of 8 the bottom is
    // at 8 and the control point at -8, so the arch peaks at 0, exactly the rectangle's top.
    path.quadTo(QPointF(rect.center().x(), rect.top() - rect.height()), rect.bottomRight());
    return path;
}

QPainterPath triangle(const QRectF& rect) {
    QPainterPath path(QPointF(rect.center().x(), rect.top()));
    path.lineTo(rect.bottomRight());
    path.lineTo(rect.bottomLeft());
    path.closeSubpath();
    return path;
}

// A soft shadow without offset: the shape grown in rings that fade outwards.
void softShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius) {
    if (color.alpha() == 0 || radius <= 0) return;
    constexpr int rings = 6;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so half its width reaches outwards: ring 6 extends the
    // full radius, ring 1 a sixth of it. The widest ring is the faintest, 1/36 of the colour's
    // alpha against 1/6 for the narrowest, and the overlap makes the shadow densest at the edge.
    for (int ring = rings; ring >= 1; --ring) {
        const double width = 2 * radius * ring / rings;
        QPen pen(withAlpha(color, 1.0 / rings * (1.0 - (ring - 1.0) / rings)), width);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(shape);
    }
    painter.restore();
}

constexpr double eyeGrey = 0.07;

} // namespace

QSizeF PilwickFigure::frame(double size) {
    return {1.75 * size, 1.42 * size};
}

double PilwickFigure::bleed(double size) {
    // The hop lifts the antenna's glow 0.2 sizes above the frame; the halo is wider than the frame.
    return 0.45 * size;
}

double PilwickFigure::antennaLightDiameter() const {
    // The minimum keeps the light visible on small figures; it takes over below a size of about
    // 16.7.
    return std::max(0.15 * size, 2.5);
}

double PilwickFigure::stalkWidth() const {
    return std::max(0.04 * size, 1.0);
}

QSizeF PilwickFigure::eyeSize() const {
    switch (PilwickMoods::eyes(mood)) {
    case PilwickEyes::arcs:
        return {0.17 * size, 0.08 * size};
    case PilwickEyes::wide:
        return {0.14 * size, 0.25 * size};
    case PilwickEyes::closed:
        return {0.16 * size, std::max(0.045 * size, 1.0)};
    // Leaves the switch for the return below it, which also serves as the default size.
    case PilwickEyes::capsule:
        break;
    }
    return {0.115 * size, 0.2 * size};
}

double PilwickFigure::badgeSide() const {
    return std::max(0.36 * size, 5.0);
}

double PilwickFigure::verticalOffset(const PilwickPose& pose) const {
    const double bob = mood == PilwickMood::waiting ? -0.12 * size * pose.phase : 0.0;
    // Negative y is up. The hop gradually replaces the waiting bob: at size 100 and phase 1 the
    // offset is -12 with no hop, -10 - 6 = -16 at half and -20 at a full hop. The clamp keeps a
    // hop past 1 from turning the bob around.
    return -0.2 * size * pose.hop + bob * (1.0 - std::clamp(pose.hop, 0.0, 1.0));
}

double PilwickFigure::haloScale(const PilwickPose& pose) const {
    return reduceMotion ? 1.0 : mix(0.92, 1.0, pose.phase);
}

double PilwickFigure::swayAngle(const PilwickPose& pose) const {
    const double degrees = PilwickMoods::swayDegrees(mood);
    // Phase 0.5 is upright, and 0 and 1 are the two ends of the swing. The body and the antenna
    // both use this angle, which keeps them together.
    return mix(-degrees, degrees, pose.phase);
}

QPointF PilwickFigure::eyeOffset(const PilwickPose& pose) const {
    switch (mood) {
    case PilwickMood::thinking:
        return {mix(-0.07, 0.07, pose.phase) * size, -0.05 * size};
    case PilwickMood::working:
        return {0, 0.03 * size};
    case PilwickMood::looking:
        return {0.08 * size, -0.03 * size};
    default:
        return {0, 0};
    }
}

QPointF PilwickFigure::leftHandOffset(const PilwickPose& pose) const {
    // The hands work in opposition: at phase 0 the left one is 0.04 sizes low and the right one
    // 0.07 high, and at phase 1 they have swapped.
    if (mood == PilwickMood::working) return {0, mix(0.04, -0.07, pose.phase) * size};
    if (mood == PilwickMood::done) return {0, -0.32 * size};
    return {0, 0};
}

QPointF PilwickFigure::rightHandOffset(const PilwickPose& pose) const {
    if (mood == PilwickMood::working) return {0, mix(-0.07, 0.04, pose.phase) * size};
    if (mood == PilwickMood::done) return {0, -0.34 * size};
    if (mood == PilwickMood::waving) return {mix(-0.04, 0.08, pose.phase) * size, -0.34 * size};
    return {0, 0};
}

QSizeF PilwickFigure::bodyScale(const PilwickPose& pose) const {
    // The stretch at a full hop. A surprised figure grows evenly by 8 percent, the others get
    // narrower and taller; with no hop the scale is 1.
    const QSizeF squash = mood == PilwickMood::surprised ? QSizeF(1.08, 1.08) : QSizeF(0.94, 1.07);
    return {mix(1.0, squash.width(), pose.hop), mix(1.0, squash.height(), pose.hop)};
}

double PilwickFigure::lightScale(const PilwickPose& pose) const {
    const bool pulses = mood == PilwickMood::thinking || mood == PilwickMood::working;
    return pulses ? mix(1.0, 1.3, pose.phase) : 1.0;
}

double PilwickFigure::eyeVerticalScale(const PilwickPose& pose) const {
    // A full blink leaves 12 percent of the height, so the eye becomes a thin line instead of
    // vanishing.
    return PilwickMoods::blinks(mood) ? mix(1.0, 0.12, pose.blink) : 1.0;
}

void PilwickFigure::paint(QPainter& painter, QPointF centre, const PilwickPose& pose) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin for all the parts at once, so the halo, hands and badge hop along with the
    // body.
    painter.translate(centre.x(), centre.y() + verticalOffset(pose));
    if (glow) paintHalo(painter, pose);
    if (PilwickMoods::showsHands(mood)) paintHands(painter, pose);
    paintBody(painter, pose);
    if (hat)
        paintHat(painter);
    else
        paintAntenna(painter, pose);
    // Painted last, so it lies on top of the body and of the hat or antenna.
    if (const double amount = badgeAmount(); amount > 0) paintBadge(painter, amount);
    painter.restore();
}

void PilwickFigure::paintHalo(QPainter& painter, const PilwickPose& pose) const {
    painter.save();
    const double scale = haloScale(pose);
    painter.scale(scale, scale);
    const QPointF middle(0, 0.12 * size);
    QRadialGradient gradient(middle, 1.1 * size);
    gradient.setColorAt(0, withAlpha(KuvoTheme::statusGranted(), 0.5));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // Reaches 1.15 sizes to each side, while half the frame is only 0.875 wide; the 0.45 from
    // bleed() makes room for the difference.
    painter.drawEllipse(middle, 1.15 * size, 0.85 * size);
    painter.restore();
}

void PilwickFigure::paintHands(QPainter& painter, const PilwickPose& pose) const {
    const double diameter = 0.17 * size;
    // Centres each hand 0.675 sizes from the middle, so its inner edge is at 0.59. The body is
    // 0.65 wide on each side and painted later, which tucks the hand slightly behind it.
    const double reach = 0.59 * size + diameter / 2;
    const QPointF row(0, 0.2 * size);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const auto hand = [&](double side, QPointF offset, double opacity) {
        if (opacity <= 0) return;
        painter.setOpacity(opacity);
        painter.drawEllipse(row + QPointF(side * reach, 0) + offset, diameter / 2, diameter / 2);
    };
    hand(-1, leftHandOffset(pose), leftHandOpacity());
    hand(1, rightHandOffset(pose), 1.0);
    painter.restore();
}

void PilwickFigure::paintBody(QPainter& painter, const PilwickPose& pose) const {
    const QRectF body(-0.65 * size, -0.5 * size, 1.3 * size, 1.0 * size);
    QPainterPath outline;
    outline.addRoundedRect(body, 0.42 * size, 0.42 * size);
    painter.save();
    painter.translate(0, 0.16 * size);
    // Sway and stretch work about the middle of the bottom edge, so the figure leans and grows
    // from where it stands. Painter transforms act in reverse order of the calls: the shape is
    // scaled first, then rotated.
    const QPointF anchor(0, body.bottom());
    const QSizeF scale = bodyScale(pose);
    painter.translate(anchor);
    painter.rotate(swayAngle(pose));
    painter.scale(scale.width(), scale.height());
    painter.translate(-anchor);

    // Drawn before the body, which then covers the inner half of the rings and leaves only the
    // outer glow.
    if (!resident) softShadow(painter, outline, QColor::fromRgbF(1, 1, 1, 0.18f), 0.3 * size);
    painter.setPen(Qt::NoPen);
    // The gradient begins at the body's middle, so the upper half stays plain white and only the
    // lower half darkens.
    QLinearGradient fill(QPointF(0, 0), QPointF(0, body.bottom()));
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor::fromRgbF(0.91f, 0.91f, 0.91f));
    painter.setBrush(fill);
    painter.drawPath(outline);
    if (const QColor tint = PilwickMoods::bodyTint(mood); tint.alpha() > 0) {
        QLinearGradient wash(QPointF(0, 0), QPointF(0, body.bottom()));
        wash.setColorAt(0, withAlpha(tint, 0));
        wash.setColorAt(1, withAlpha(tint, 0.5));
        painter.setBrush(wash);
        painter.drawPath(outline);
    }
    // Called before the restore, so the eyes lean and stretch with the body.
    paintEyes(painter, pose);
    painter.restore();
}

void PilwickFigure::paintEyes(QPainter& painter, const PilwickPose& pose) const {
    const QSizeF eye = eyeSize();
    const QPointF middle = eyeOffset(pose) + QPointF(0, -0.1 * size);
    // Keeps 0.24 sizes between the inner edges whatever the eye's width: wide eyes of 0.14 sit
    // 0.12 + 0.07 = 0.19 from the middle, arcs of 0.17 at 0.205.
    const double apart = 0.24 * size / 2 + eye.width() / 2;
    const QColor colour = QColor::fromRgbF(eyeGrey, eyeGrey, eyeGrey);
    painter.save();
    for (const double side : {-1.0, 1.0}) {
        const QPointF centre = middle + QPointF(side * apart, 0);
        // Arcs are stroked lines and take no part in blinking; the other shapes are filled and
        // shrink about their own centre.
        if (PilwickMoods::eyes(mood) == PilwickEyes::arcs) {
            QPen pen(colour, std::max(0.065 * size, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(eyeArc(QRectF(centre - QPointF(eye.width() / 2, eye.height() / 2), eye)));
            continue;
        }
        const double height = eye.height() * eyeVerticalScale(pose);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(
            capsule(QRectF(centre.x() - eye.width() / 2, centre.y() - height / 2, eye.width(), height)));
    }
    painter.restore();
}

void PilwickFigure::paintAntenna(QPainter& painter, const PilwickPose& pose) const {
    const double light = antennaLightDiameter();
    const double stalkHeight = 0.17 * size;
    const double column = light + stalkHeight;
    painter.save();
    // A pendulum hinged deep inside the body.
    const QPointF pivot(0, -column / 2 + 2.6 * column);
    // At size 100 the column is 15 + 17 = 32 high and the pivot is at -16 + 83.2 = 67.2, close to
    // the body's bottom edge at 16 + 50 = 66. Swinging about nearly the same point keeps the
    // antenna on the swaying body. The lift by 0.48 sizes is called last and so acts before the
    // rotation.
    painter.translate(pivot);
    painter.rotate(swayAngle(pose));
    painter.translate(-pivot);
    painter.translate(0, -0.48 * size);
    const double top = -column / 2;

    const double width = stalkWidth();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.75f));
    painter.drawPath(capsule(QRectF(-width / 2, top + light, width, stalkHeight)));

    const QColor colour = PilwickMoods::light(mood);
    const QPointF middle(0, top + light / 2);
    const double radius = light / 2 * lightScale(pose);
    const double shine = radius + 0.12 * size;
    QRadialGradient glowGradient(middle, shine);
    // The glow starts fading at the light's rim, not at its centre. At size 100 without a pulse
    // the radius is 7.5 and the shine 19.5, so the fade begins at 0.38 of the way out.
    glowGradient.setColorAt(radius / shine, withAlpha(colour, 0.9 * 0.6));
    glowGradient.setColorAt(1, withAlpha(colour, 0));
    painter.setBrush(glowGradient);
    painter.drawEllipse(middle, shine, shine);
    painter.setBrush(colour);
    painter.drawEllipse(middle, radius, radius);
    painter.restore();
}

void PilwickFigure::paintHat(QPainter& painter) const {
    const double side = 0.5 * size;
    const QRectF cone(-side / 2, -side / 2, side, side);
    painter.save();
    painter.translate(0, -0.54 * size);
    const QPointF brim(0, cone.bottom());
    // Tilts the hat by 14 degrees about the middle of its brim, which stays in place at -0.29
    // sizes, a little below the resting body's top at -0.34.
    painter.translate(brim);
    painter.rotate(14);
    painter.translate(-brim);
    QLinearGradient stripes(cone.topLeft(), cone.bottomLeft());
    stripes.setColorAt(0, QColor(0x1F, 0xB5, 0x73));
    stripes.setColorAt(0.5, QColor(0x2E, 0x9F, 0xD8));
    stripes.setColorAt(1, QColor(0x1F, 0x5F, 0xBF));
    painter.setPen(Qt::NoPen);
    painter.setBrush(stripes);
    painter.drawPath(triangle(cone));
    const double pompom = 0.13 * size;
    painter.setBrush(QColor(0xFF, 0xD6, 0x0A));
    // The pompom's top edge lies 0.05 sizes above the cone's tip, so it covers the point.
    painter.drawEllipse(QPointF(0, cone.top() + pompom / 2 - 0.05 * size), pompom / 2, pompom / 2);
    painter.restore();
}

void PilwickFigure::paintBadge(QPainter& painter, double amount) const {
    const double side = badgeSide();
    const QPointF middle(-0.66 * size, -0.36 * size);
    const QRectF badge(middle.x() - side / 2, middle.y() - side / 2, side, side);
    painter.save();
    // Entering and leaving, it grows from (almost) nothing about its centre as it fades in.
    const double scale = std::max(amount, 0.00001);
    painter.translate(middle);
    painter.scale(scale, scale);
    painter.translate(-middle);
    // Multiplies the opacity already set, so the badge also fades with the whole figure. The cap
    // is needed for an amount above 1, which may enlarge the badge but is no valid opacity.
    painter.setOpacity(painter.opacity() * std::min(amount, 1.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(PilwickMoods::systemOrange());
    painter.drawEllipse(badge);
    if (badgeShowsMark()) {
        QFont font = kuvoFont(0.27 * size, QFont::Black, true);
        font.setPixelSize(std::max(1, static_cast<int>(0.27 * size + 0.5)));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(badge, Qt::AlignCenter, QStringLiteral("!"));
    }
    painter.restore();
}

} // namespace kuvo
