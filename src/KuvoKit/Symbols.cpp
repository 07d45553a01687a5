/*
 * Keeps a table from symbol names to small drawing functions and renders them with QPainter:
 * straight onto a painter, as icons, or as panel images with a halo. The drawings here are laid
 * out on a grid 24 units wide and high, which paint() stretches over the target rectangle after
 * looking up the name. icon() and the symbol form of panelIcon() both end in paint(), so a change
 * there shows in all of them. The table is built on first use and only read afterwards. Drawings
 * set pens and brushes freely and rely on paint() to save and restore the painter around them.
 */
#include "KuvoKit/Symbols.h"

#include "KuvoKit/DeviceSymbolShapes.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/NotchSymbolShapes.h"
#include "KuvoKit/SymbolShapes.h"
#include "KuvoKit/TimerSymbolShapes.h"
#include "KuvoKit/ToastSymbolShapes.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace kuvo::Symbols {

namespace {

using SymbolShapes::covered;
using SymbolShapes::filled;
using SymbolShapes::outline;
using SymbolShapes::polygon;
using SymbolShapes::polyline;
using SymbolShapes::Shape;
using SymbolShapes::solid;
using SymbolShapes::stroke;

// The four corner marks of a capture frame, in the pen already set.
void viewfinderCorners(QPainter& p) {
    // Every entry is a corner point and the direction of its two arms, 4.5 units long. The corner
    // (21, 3) with direction (-1, 1) gives (21, 7.5), (21, 3), (16.5, 3), so its arms point down
    // and left, into the frame.
    for (const auto& [x, y, dx, dy] : {std::array{3.0, 3.0, 1.0, 1.0},
                                       {21.0, 3.0, -1.0, 1.0},
                                       {3.0, 21.0, 1.0, -1.0},
                                       {21.0, 21.0, -1.0, -1.0}})
        p.drawPolyline(QPolygonF({QPointF(x, y + 4.5 * dy), QPointF(x, y), QPointF(x + 4.5 * dx, y)}));
}

// A star with four points, `radius` from centre to tip. The sides bend inwards because their
// control points lie at 0.28 of the radius on both axes, well inside the straight line between two
// tips. For centre (10, 13) and radius 8 the top tip is (10, 5) and the next control point is
// (12.24, 10.76).
QPainterPath star(QPointF centre, double radius) {
    QPainterPath path;
    const double waist = radius * 0.28;
    path.moveTo(centre.x(), centre.y() - radius);
    path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
    path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
    path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
    path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
    return path;
}

// Also the fallback in paint() for names without a drawing. The size is in the painter's current
// units, so inside paint() the text grows with the target rectangle. The pen and font stay changed
// afterwards.
void letter(QPainter& p, const QColor& color, const QRectF& box, const QString& text, double size) {
    p.setPen(color);
    p.setFont(kuvoFont(size, QFont::Bold));
    p.drawText(box, Qt::AlignCenter, text);
}

// A raised open hand: four fingers and a thumb over the palm.
QPainterPath hand() {
    // The fingers are 3 units wide and centred on x. Their height, 12 - top + 2, puts every lower
    // end at y = 14 whatever the top, 2 units below the palm's upper edge at 12, so that finger
    // and palm overlap and can merge.
    QPainterPath path;
    for (const auto& [x, top] : {std::pair{6.5, 6.0}, {9.8, 3.0}, {13.1, 3.5}, {16.4, 6.5}})
        path.addRoundedRect(QRectF(x - 1.5, top, 3, 12 - top + 2), 1.5, 1.5);
    // The palm spans x = 5 to 17.9, the outer edges of the first and last finger. The last line
    // and curve, out to about x = 2.5, form the thumb.
    QPainterPath palm;
    palm.moveTo(5, 12);
    palm.lineTo(17.9, 12);
    palm.lineTo(17.9, 15);
    palm.quadTo(17.9, 21.5, 11.5, 21.5);
    palm.quadTo(7, 21.5, 5.5, 17.5);
    palm.lineTo(2.5, 12.5);
    palm.quadTo(2.2, 10.5, 4, 11.2);
    palm.closeSubpath();
    // Merged into one silhouette because the path is stroked as well as filled: for "hand.raised"
    // separate parts would show their overlapping edges as lines across the palm.
    return path.united(palm).simplified();
}

// A triangle or shield with its exclamation mark cut out: a bar of `barHeight` from `barTop` and a dot.
QPainterPath withExclamationMark(const QPainterPath& shape, double barTop, double barHeight, double dotY) {
    // The mark is subtracted and not painted, so whatever lies behind the symbol shows through it.
    // It is centred on x = 12. For the triangle the bar covers y = 8.5 to 15.5 and the dot 16.6 to
    // 19.4, which leaves 1.1 units of shape between them.
    QPainterPath mark;
    mark.addRoundedRect(QRectF(10.8, barTop, 2.4, barHeight), 1.1, 1.1);
    mark.addEllipse(QPointF(12, dotY), 1.4, 1.4);
    return shape.subtracted(mark);
}

// The back arrow's stem, turning down and back under itself.
QPainterPath uturnStem() {
    // An open path, meant for stroking. It starts at (5, 9), which is also the tip of the
    // arrowhead that "arrow.uturn.backward" adds, so the two points must move together.
    QPainterPath stem;
    stem.moveTo(5, 9);
    stem.lineTo(15, 9);
    stem.cubicTo(21, 9, 21, 19, 15, 19);
    stem.lineTo(10, 19);
    return stem;
}

// The filled cup. Its handle and saucer are added by the drawing that uses it, so the right side
// must stay close to the handle's arc, which begins at x = 17.5.
QPainterPath cupBody() {
    QPainterPath cup;
    cup.moveTo(4, 7);
    cup.lineTo(17, 7);
    cup.lineTo(16, 15);
    cup.quadTo(15.5, 18, 12.5, 18);
    cup.lineTo(8.5, 18);
    cup.quadTo(5.5, 18, 5, 15);
    cup.closeSubpath();
    return cup;
}

// The cup for stroking, drawn slightly inside cupBody() to make room for the pen. The top left
// corner is at x = 4.5, and half of the 1.8 pen brings the visible edge to 3.6, near the 4 of the
// filled cup.
QPainterPath cupOutline() {
    QPainterPath cup;
    cup.moveTo(4.5, 7.5);
    cup.lineTo(16.5, 7.5);
    cup.lineTo(15.6, 14.8);
    cup.quadTo(15.2, 17.6, 12.3, 17.6);
    cup.lineTo(8.7, 17.6);
    cup.quadTo(5.8, 17.6, 5.4, 14.8);
    cup.closeSubpath();
    return cup;
}

// The two curves mirror each other about x = 12: control points at 20.5 and 17 on the right become
// 3.5 and 7 on the left. Closing the path draws the left shoulder back up to the top point.
QPainterPath exclamationShield() {
    QPainterPath shield;
    shield.moveTo(12, 2);
    shield.lineTo(20.5, 5.5);
    shield.cubicTo(20.5, 14, 17, 19, 12, 22);
    shield.cubicTo(7, 19, 3.5, 14, 3.5, 5.5);
    shield.closeSubpath();
    return shield;
}

QPainterPath tickedDisc() {
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 10, 10);
    return disc.subtracted(
        covered(polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}), 2.4, Qt::RoundCap, Qt::RoundJoin));
}

// The bar runs from y = 10.8 to 13.2, centred on the disc, and is cut out so that the background
// shows through.
QPainterPath minusDisc() {
    QPainterPath disc;
    disc.addEllipse(QRectF(2.5, 2.5, 19, 19));
    QPainterPath bar;
    bar.addRoundedRect(QRectF(7, 10.8, 10, 2.4), 1.2, 1.2);
    return disc.subtracted(bar);
}

// A question mark's hook, without its dot; `dashed` for the narrower one in the dashed square.
QPainterPath questionHook(bool dashed) {
    // Both variants end at (12, 14), above the dot that the callers draw at about y = 17. The path
    // is open, so it has to be stroked without a brush.
    QPainterPath hook;
    if (dashed) {
        hook.moveTo(9.3, 9.6);
        hook.cubicTo(9.3, 6.6, 14.7, 6.6, 14.7, 9.6);
        hook.cubicTo(14.7, 11.6, 12, 11.8, 12, 14);
    } else {
        hook.moveTo(9, 9.5);
        hook.cubicTo(9, 5.5, 15, 5.5, 15, 9.2);
        hook.cubicTo(15, 11.5, 12, 11.8, 12, 14);
    }
    return hook;
}

// Sides and bottom only, left open at the top. The drawing that uses it puts the lid line at y =
// 6, where both sides end.
QPainterPath trashCan() {
    QPainterPath can;
    can.moveTo(5.5, 6);
    can.lineTo(6.8, 19.5);
    can.quadTo(7, 21, 8.5, 21);
    can.lineTo(15.5, 21);
    can.quadTo(17, 21, 17.2, 19.5);
    can.lineTo(18.5, 6);
    return can;
}

// Cuts a band 3.6 units wide along the line from (4, 3) to (20, 21). "mic.slash.fill" later
// strokes the same line with a 1.8 pen, which leaves a clear strip of 0.9 on both sides of the
// slash. Change the end points in both places.
QPainterPath micSlashed() {
    QPainterPath body;
    body.addRoundedRect(QRectF(8.5, 2, 7, 12.5), 3.5, 3.5);
    return body.subtracted(covered(polyline({{4, 3}, {20, 21}}), 3.6));
}

// Cuts two openings into the cabinet. The lower one, radius 4 around (12, 15), gets a small dot
// from the drawing that uses this path.
QPainterPath speakerBox() {
    QPainterPath box;
    box.addRoundedRect(QRectF(5.5, 2, 13, 20), 3, 3);
    QPainterPath holes;
    holes.addEllipse(QPointF(12, 7), 2, 2);
    holes.addEllipse(QPointF(12, 15), 4, 4);
    return box.subtracted(holes);
}

// Teeth are united with a disc of radius 7 and a hole is cut last. A tooth reaches from 5.5 to
// 10.5 units off the centre, so it overlaps the disc by 1.5 and leaves no seam.
QPainterPath gear() {
    QPainterPath gear;
    gear.addEllipse(QPointF(12, 12), 7, 7);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-1.8, -10.5, 3.6, 5), 1, 1);
        // A fresh transform per tooth keeps the angles from adding up. Qt applies the call made
        // last to the points first, so the tooth, laid out around the origin, is turned by i * 45
        // degrees and then moved to (12, 12).
        QTransform turn;
        turn.translate(12, 12);
        turn.rotate(i * 45);
        gear = gear.united(turn.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 3, 3);
    return gear.subtracted(hole);
}

// Builds the table entries that belong to this part of the kit. Paths that take some work are
// captured by the lambdas, so they are computed when the table is made and not at every paint. A
// new drawing should stay within 0 to 24 on both axes and set the pen and brush it needs, since it
// inherits whatever the caller had.
std::map<QString, Shape> ownDrawings() {
    return std::map<QString, Shape>{
        {QStringLiteral("sparkles"),
         // Each star filled on its own, as their edges blend where they come close.
         [stars = std::array{star({10, 13}, 8), star({18.5, 5.5}, 3.6), star({18.5, 18.5}, 2.8)}](
             QPainter& p, const QColor& c) {
             for (const QPainterPath& each : stars)
                 p.fillPath(each, c);
         }},
        {QStringLiteral("cup.and.saucer.fill"),
         [cup = cupBody()](QPainter& p, const QColor& c) {
             p.fillPath(cup, c);
             outline(p, c, 1.8);
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
             // From -90 a span of 180 runs from the bottom through the right side to the top,
             // which gives the handle.
             p.drawArc(QRectF(14.5, 8.5, 6, 6), -90 * 16, 180 * 16);
             p.drawLine(QPointF(3, 21), QPointF(19, 21));
         }},
        {QStringLiteral("rectangle.on.rectangle"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(7.5, 4, 13, 10), 2.5, 2.5);
             p.drawRoundedRect(QRectF(3.5, 9, 13, 10), 2.5, 2.5);
         }},
        {QStringLiteral("sparkles.rectangle.stack"),
         [sparkle = star({12, 14}, 3)](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(3, 6, 18, 13), 3, 3);
             solid(p, c);
             p.drawRoundedRect(QRectF(8, 6, 8, 3.5), 1.6, 1.6);
             p.fillPath(sparkle, c);
         }},
        {QStringLiteral("rectangle.split.2x1"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(3, 5, 18, 14), 3, 3);
             p.drawLine(QPointF(12, 5), QPointF(12, 19));
         }},
        {QStringLiteral("doc.on.clipboard"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(5, 5, 14, 16), 2.5, 2.5);
             solid(p, c);
             p.drawRoundedRect(QRectF(8.5, 3, 7, 4), 1.5, 1.5);
             // Replaces the pen alone, for thinner text lines. The brush from the step before does
             // not matter to drawLine.
             p.setPen(stroke(c, 1.6));
             p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
             p.drawLine(QPointF(8.5, 16), QPointF(13.5, 16));
         }},
        {QStringLiteral("wrench.and.screwdriver.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 3));
             p.drawLine(QPointF(6, 18), QPointF(14, 10));
             outline(p, c, 2.2);
             // The arc starts at 120 degrees and spans 270, ending at 390, which is 30. The
             // quarter from 30 to 120 degrees stays open as the jaw of the wrench, while the
             // handle's end at (14, 10) lies inside the ring on the opposite side.
             p.drawArc(QRectF(12, 3, 9, 9), 120 * 16, 270 * 16);
             p.setPen(stroke(c, 2.4));
             p.drawLine(QPointF(6, 6), QPointF(17, 17));
             // A wider pen over the end of the shaft makes the screwdriver's grip.
             p.setPen(stroke(c, 4));
             p.drawLine(QPointF(16.5, 16.5), QPointF(19, 19));
         }},
        {QStringLiteral("speaker.wave.3.fill"), SymbolShapes::speaker(3)},
        {QStringLiteral("gauge.with.dots.needle.33percent"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             // The upper half of a circle of radius 9 around (12, 14). The dots and the needle
             // below use the same centre, so moving the dial means changing all of them.
             p.drawArc(QRectF(3, 5, 18, 18), 0, 180 * 16);
             solid(p, c);
             for (const double angle : {150.0, 110.0, 70.0, 30.0}) {
                 const double a = angle * M_PI / 180;
                 // The sine is subtracted because y grows downwards on screen. At 150 degrees the
                 // dot lands at about (7.15, 11.2), on the left of the dial.
                 p.drawEllipse(QPointF(12 + 5.6 * std::cos(a), 14 - 5.6 * std::sin(a)), 1.1, 1.1);
             }
             p.setPen(stroke(c, 2.2));
             p.drawLine(QPointF(12, 14), QPointF(8.5, 9.5));
             // The 2.2 pen is still set and adds half its width to the radius, so the hub reaches
             // 2.7 units from its centre.
             p.drawEllipse(QPointF(12, 14), 1.6, 1.6);
         }},
        {QStringLiteral("command"),
         [square = polygon({{9, 9}, {15, 9}, {15, 15}, {9, 15}})](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawPath(square);
             for (const QPointF corner : {QPointF(9, 9), QPointF(15, 9), QPointF(15, 15), QPointF(9, 15)}) {
                 // Shifts each loop outwards from its corner by its own radius. The corner (9, 9)
                 // gives the centre (6.4, 6.4), and the loop's right and lower extremes then line
                 // up with the square's left and top sides at 9.
                 const double dx = corner.x() < 12 ? -2.6 : 2.6;
                 const double dy = corner.y() < 12 ? -2.6 : 2.6;
                 p.drawEllipse(QPointF(corner.x() + dx, corner.y() + dy), 2.6, 2.6);
             }
         }},
        {QStringLiteral("info.circle.fill"),
         [](QPainter& p, const QColor& c) { letter(p, c, QRectF(0, 0, 24, 24), QStringLiteral("i"), 17); }},
        {QStringLiteral("info.circle"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.7);
             p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
             solid(p, c);
             p.drawEllipse(QPointF(12, 7.6), 1.4, 1.4);
             p.drawRoundedRect(QRectF(10.9, 10.4, 2.2, 7.4), 1, 1);
         }},
        {QStringLiteral("exclamationmark.triangle.fill"),
         filled(withExclamationMark(polygon({{12, 2.5}, {22.5, 21}, {1.5, 21}}), 8.5, 7, 18))},
        {QStringLiteral("exclamationmark.shield.fill"),
         filled(withExclamationMark(exclamationShield(), 6.5, 8, 17.5))},
        {QStringLiteral("rectangle.dashed.badge.record"),
         [](QPainter& p, const QColor& c) {
             QPen dashed = stroke(c, 1.7);
             // Dash lengths are multiples of the pen width. With a 1.7 pen this means dashes of
             // 3.4 units and gaps of 2.72, before the line caps are counted, so a change of width
             // also changes the rhythm.
             dashed.setDashPattern({2.0, 1.6});
             p.setPen(dashed);
             // setPen leaves the brush alone, and paint() does not clear one set by its caller.
             // Without this line the frame could come out filled.
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(2.5, 4.5, 16, 12), 2.5, 2.5);
             solid(p, c);
             p.drawEllipse(QPointF(18.5, 17.5), 4, 4);
         }},
        {QStringLiteral("bolt.fill"),
         filled(polygon({{14, 1.5}, {4.5, 13.5}, {11, 13.5}, {9.5, 22.5}, {19.5, 10}, {13, 10}}))},
        {QStringLiteral("chevron.right"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.6);
             p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
         }},
        {QStringLiteral("arrow.uturn.backward"),
         [stem = uturnStem()](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             p.drawPath(stem);
             // The middle point is the arrow's tip and equals the start of the stem.
             p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(5, 9), QPointF(9, 13)}));
         }},
        {QStringLiteral("cup.and.saucer"),
         [cup = cupOutline()](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawPath(cup);
             p.drawArc(QRectF(14.5, 8.5, 6, 6), -90 * 16, 180 * 16);
             p.drawLine(QPointF(3, 21), QPointF(19, 21));
         }},
        {QStringLiteral("circle.fill"),
         [](QPainter& p, const QColor& c) {
             solid(p, c);
             p.drawEllipse(QPointF(12, 12), 6, 6);
         }},
        {QStringLiteral("checkmark"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.6);
             p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 6.5)}));
         }},
        {QStringLiteral("checkmark.circle.fill"), filled(tickedDisc())},
        {QStringLiteral("questionmark.circle"),
         [hook = questionHook(false)](QPainter& p, const QColor& c) {
             outline(p, c, 1.7);
             p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
             p.setPen(stroke(c, 2));
             p.drawPath(hook);
             solid(p, c);
             p.drawEllipse(QPointF(12, 17.4), 1.3, 1.3);
         }},
        {QStringLiteral("magnifyingglass"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.2);
             p.drawEllipse(QRectF(3.5, 3.5, 12, 12));
             p.setPen(stroke(c, 2.8));
             // The handle begins about 7.07 units from the lens centre at (9.5, 9.5). The ring's
             // outer edge is at 7.1, its radius of 6 plus half the 2.2 pen, so the two join
             // without a gap and the handle does not enter the lens.
             p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
         }},
        {QStringLiteral("clipboard"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(5, 5, 14, 16), 2.5, 2.5);
             solid(p, c);
             p.drawRoundedRect(QRectF(8.5, 3, 7, 4), 1.5, 1.5);
         }},
        {QStringLiteral("pin.fill"),
         [body = polygon({{9, 5}, {15, 5}, {15.5, 11}, {19, 14.5}, {5, 14.5}, {8.5, 11}})](QPainter& p,
                                                                                           const QColor& c) {
             solid(p, c);
             p.drawRoundedRect(QRectF(7.5, 2, 9, 3), 1.2, 1.2);
             p.fillPath(body, c);
             p.setPen(stroke(c, 1.8));
             p.drawLine(QPointF(12, 14.5), QPointF(12, 22));
         }},
        {QStringLiteral("minus.circle.fill"), filled(minusDisc())},
        {QStringLiteral("questionmark.app.dashed"),
         [hook = questionHook(true)](QPainter& p, const QColor& c) {
             QPen dashed = stroke(c, 1.6);
             dashed.setDashPattern({2.2, 1.8});
             p.setPen(dashed);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 4.5, 4.5);
             p.setPen(stroke(c, 1.9));
             // Drawn while the brush is still off: drawPath would otherwise fill the open curve as
             // if its ends were joined. The brush needed for the dot is therefore set afterwards.
             p.drawPath(hook);
             solid(p, c);
             p.drawEllipse(QPointF(12, 17.2), 1.2, 1.2);
         }},
        {QStringLiteral("link"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             // Moves the origin to the middle and tilts the axes, so both links can be laid out
             // along a level line. They overlap by one unit, from -0.5 to 0.5. The restore ends
             // the tilt for anything drawn later.
             p.save();
             p.translate(12, 12);
             p.rotate(-45);
             p.drawRoundedRect(QRectF(-9.5, -3.5, 10, 7), 3.5, 3.5);
             p.drawRoundedRect(QRectF(-0.5, -3.5, 10, 7), 3.5, 3.5);
             p.restore();
         }},
        {QStringLiteral("trash"),
         [can = trashCan()](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
             p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
             p.drawPath(can);
             p.drawLine(QPointF(10, 10), QPointF(10, 17));
             p.drawLine(QPointF(14, 10), QPointF(14, 17));
         }},
        {QStringLiteral("doc.on.doc"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(8.5, 7.5, 11.5, 14), 2.2, 2.2);
             // The page behind is drawn as an open line with just its left and top edges and short
             // ends. It stops before the front page, whose corner is at (8.5, 7.5), so no line
             // crosses that page.
             p.drawPolyline(QPolygonF({QPointF(5, 16.5), QPointF(4, 16.5), QPointF(4, 2.5),
                                       QPointF(14.5, 2.5), QPointF(14.5, 4.5)}));
         }},
        {QStringLiteral("doc.text"),
         [page = polygon({{14, 2.5}, {5, 2.5}, {5, 21.5}, {19, 21.5}, {19, 7.5}})](QPainter& p,
                                                                                   const QColor& c) {
             outline(p, c, 1.8);
             p.drawPath(page);
             p.setPen(stroke(c, 1.6));
             for (const double y : {11.0, 14.5, 18.0})
                 p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
         }},
        {QStringLiteral("mic.fill"),
         [](QPainter& p, const QColor& c) {
             solid(p, c);
             p.drawRoundedRect(QRectF(8.5, 2, 7, 12.5), 3.5, 3.5);
             outline(p, c, 1.8);
             // From 180 degrees a span of 180 runs through the bottom, giving a cradle open at the
             // top. Its lowest point is y = 4.5 + 13 = 17.5, exactly where the stand begins.
             p.drawArc(QRectF(5.5, 4.5, 13, 13), 180 * 16, 180 * 16);
             p.drawLine(QPointF(12, 17.5), QPointF(12, 21.5));
         }},
        {QStringLiteral("mic.slash.fill"),
         [body = micSlashed()](QPainter& p, const QColor& c) {
             p.fillPath(body, c);
             outline(p, c, 1.8);
             p.drawArc(QRectF(5.5, 4.5, 13, 13), 180 * 16, 180 * 16);
             p.drawLine(QPointF(12, 17.5), QPointF(12, 21.5));
             // Runs along the middle of the band that micSlashed() cut from the body.
             p.drawLine(QPointF(4, 3), QPointF(20, 21));
         }},
        {QStringLiteral("battery.25"),
         [](QPainter& p, const QColor& c) { SymbolShapes::battery(p, c, 0.25); }},
        {QStringLiteral("bolt"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.6);
             // The same six points as "bolt.fill", stroked here; keep both lists equal.
             // drawPolygon closes the shape itself, which drawPolyline would not do.
             p.drawPolygon(QPolygonF({QPointF(14, 1.5), QPointF(4.5, 13.5), QPointF(11, 13.5),
                                      QPointF(9.5, 22.5), QPointF(19.5, 10), QPointF(13, 10)}));
         }},
        {QStringLiteral("hand.raised"),
         [path = hand()](QPainter& p, const QColor& c) {
             outline(p, c, 1.7);
             p.drawPath(path);
         }},
        {QStringLiteral("hand.raised.fill"), filled(hand())},
        {QStringLiteral("arrow.up.right"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.2);
             p.drawLine(QPointF(6, 18), QPointF(18, 6));
             p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(18, 6), QPointF(18, 15)}));
         }},
        {QStringLiteral("chevron.up.chevron.down"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.2);
             p.drawPolyline(QPolygonF({QPointF(7.5, 9.5), QPointF(12, 5), QPointF(16.5, 9.5)}));
             p.drawPolyline(QPolygonF({QPointF(7.5, 14.5), QPointF(12, 19), QPointF(16.5, 14.5)}));
         }},
        // The command bar's rows.
        {QStringLiteral("camera.viewfinder"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             // Uses the pen set just before, so it has to come ahead of the switch to solid().
             viewfinderCorners(p);
             solid(p, c);
             p.drawRoundedRect(QRectF(6.5, 8.5, 11, 8), 1.5, 1.5);
             p.drawRect(QRectF(10, 7, 4, 2));
         }},
        {QStringLiteral("scroll"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(6, 3, 12, 18), 2, 2);
             p.drawLine(QPointF(9, 8), QPointF(15, 8));
             p.drawLine(QPointF(9, 12), QPointF(15, 12));
             p.drawLine(QPointF(9, 16), QPointF(13, 16));
         }},
        {QStringLiteral("text.viewfinder"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             viewfinderCorners(p);
             p.drawLine(QPointF(7.5, 9), QPointF(16.5, 9));
             p.drawLine(QPointF(7.5, 12.5), QPointF(16.5, 12.5));
             p.drawLine(QPointF(7.5, 16), QPointF(13, 16));
         }},
        {QStringLiteral("eyedropper"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 2.2));
             p.drawLine(QPointF(4.5, 19.5), QPointF(14, 10));
             p.setPen(stroke(c, 3.6));
             p.drawLine(QPointF(13, 11), QPointF(18.5, 5.5));
             p.setPen(stroke(c, 2));
             // The collar crosses the tube at right angles. Its midpoint is (14, 10), the upper
             // end of the tube, where the thicker bulb takes over.
             p.drawLine(QPointF(11.5, 7.5), QPointF(16.5, 12.5));
         }},
        {QStringLiteral("keyboard"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.7);
             p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
             solid(p, c);
             for (int row = 0; row < 2; ++row)
                 for (int col = 0; col < 5; ++col)
                     p.drawRect(QRectF(5 + col * 3, 8.5 + row * 2.8, 1.8, 1.6));
             p.drawRect(QRectF(8, 14.2, 8, 1.6));
         }},
        {QStringLiteral("menubar.dock.rectangle"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
             solid(p, c);
             p.drawRect(QRectF(3, 4.5, 18, 2.5));
             p.drawRoundedRect(QRectF(7, 15.5, 10, 2.5), 1, 1);
         }},
        {QStringLiteral("sun.min.fill"),
         [](QPainter& p, const QColor& c) {
             solid(p, c);
             p.drawEllipse(QPointF(12, 12), 4, 4);
             for (int i = 0; i < 8; ++i) {
                 // Steps of 45 degrees. For i = 1 the dot is at about (17.3, 17.3), below and
                 // right of the centre; the ring is symmetric, so the downward y axis needs no
                 // correction.
                 const double a = i * M_PI / 4;
                 p.drawEllipse(QPointF(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a)), 1.1, 1.1);
             }
         }},
        {QStringLiteral("sun.max.fill"),
         [](QPainter& p, const QColor& c) {
             solid(p, c);
             p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
             p.setPen(stroke(c, 2));
             for (int i = 0; i < 8; ++i) {
                 const double a = i * M_PI / 4;
                 // Rays go from 7 to 10 units off the centre. The first runs from (19, 12) to (22,
                 // 12), clear of the disc, whose radius is 4.5.
                 p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                            QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
             }
         }},
        {QStringLiteral("doc.plaintext"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2.5, 2.5);
             p.setPen(stroke(c, 1.6));
             for (const double y : {7.5, 11.0, 14.5})
                 p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
             // The last text line continues the 3.5 spacing but is shorter, like the end of a
             // paragraph.
             p.drawLine(QPointF(8.5, 18), QPointF(12.5, 18));
         }},
        {QStringLiteral("slider.vertical.3"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 1.8));
             for (const auto& [x, knob] : {std::pair{6.0, 15.0}, {12.0, 8.0}, {18.0, 13.0}}) {
                 p.drawLine(QPointF(x, 3), QPointF(x, 21));
                 // solid() changes the painter for the knob. The saved state brings back the
                 // stroke pen, set once before the loop, for the next track line.
                 p.save();
                 solid(p, c);
                 p.drawRoundedRect(QRectF(x - 2.8, knob - 1.8, 5.6, 3.6), 1.5, 1.5);
                 p.restore();
             }
         }},
        {QStringLiteral("hifispeaker.fill"),
         [box = speakerBox()](QPainter& p, const QColor& c) {
             p.fillPath(box, c);
             solid(p, c);
             // Sits in the lower opening cut by speakerBox() and leaves a ring 2.4 units wide
             // between dot and cabinet.
             p.drawEllipse(QPointF(12, 15), 1.6, 1.6);
         }},
        {QStringLiteral("gearshape.fill"), filled(gear())},
        {QStringLiteral("app.fill"),
         [](QPainter& p, const QColor& c) {
             solid(p, c);
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 5, 5);
         }},
        {QStringLiteral("line.3.horizontal"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 2));
             for (const double y : {7.0, 12.0, 17.0})
                 p.drawLine(QPointF(4, y), QPointF(20, y));
         }},
        {QStringLiteral("speaker.slash"),
         [mute = SymbolShapes::speaker(0)](QPainter& p, const QColor& c) {
             mute(p, c);
             // Set after the speaker has been drawn, because that drawing works on the same
             // painter and may leave another pen behind.
             p.setPen(stroke(c, 2));
             p.drawLine(QPointF(3, 3), QPointF(21, 21));
         }},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             // The arcs cover 30 to 180 and 210 to 360 degrees, leaving two gaps of 30 degrees on
             // opposite sides.
             p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
             p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
             solid(p, c);
             p.drawPolygon(QPolygonF({QPointF(17, 3), QPointF(22, 8), QPointF(16, 9)}));
             // The first head turned by half a circle around (12, 12): (17, 3) becomes (24 - 17,
             // 24 - 3) = (7, 21). Move a point in one head and its partner must follow.
             p.drawPolygon(QPolygonF({QPointF(7, 21), QPointF(2, 16), QPointF(8, 15)}));
         }},
    };
}

// The single table behind paint(), isDrawn() and names(). As a local static it is built by the
// first call, once even if several threads arrive together, and stays constant, so references and
// iterators into it remain valid.
const std::map<QString, Shape>& drawings() {
    static const std::map<QString, Shape> table = [] {
        // These entries go in first, and the order can matter: addTimerSymbols() uses emplace,
        // which keeps an existing entry when a name is already taken.
        std::map<QString, Shape> all = ownDrawings();
        SymbolShapes::addReleaseSymbols(all);
        SymbolShapes::addNoticeSymbols(all);
        SymbolShapes::addNotchSymbols(all);
        SymbolShapes::addDeviceSymbols(all);
        SymbolShapes::addTimerSymbols(all);
        SymbolShapes::addToastSymbols(all);
        return all;
    }();
    return table;
}

} // namespace

// Reads the table that paint() uses, so false means paint() would fall back to a letter. The match
// is exact, including upper and lower case.
bool isDrawn(const QString& symbol) {
    return drawings().count(symbol) > 0;
}

// Names come out in the map's key order, sorted and without duplicates, not in the order in which
// they were added.
QStringList names() {
    QStringList all;
    for (const auto& [name, drawing] : drawings())
        all << name;
    return all;
}

// Maps the 24-unit grid onto `rect`. For a rectangle at (10, 20) with sides of 48 the scale is 2,
// so the grid's centre (12, 12) lands at (34, 44). The axes are scaled separately, which means a
// rectangle that is not square distorts the drawing.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Must precede the scaling; the other way round, the offset itself would be multiplied by the
    // scale.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    // An unknown name such as "foo" is drawn as a centred "F". An empty name has no first letter,
    // so nothing appears.
    if (const auto found = drawings().find(symbol); found != drawings().end())
        found->second(painter, color);
    else
        letter(painter, color, QRectF(0, 0, 24, 24), symbol.left(1).toUpper(), 15);
    painter.restore();
}

QIcon icon(const QString& symbol, const QColor& color, int size) {
    // For size 16 this is 32 by 32 pixels. With the ratio set to 2 before the painter opens,
    // drawing coordinates still run from 0 to 16.
    QPixmap image(2 * size, 2 * size);
    image.setDevicePixelRatio(2.0);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size, size), symbol, color);
    // Ends painting before the pixmap is handed to the icon, as it should not be copied while a
    // painter is active on it.
    painter.end();
    return QIcon(image);
}

// An empty optional does not compare equal to false, so an unknown preference gets the light ink,
// just like a dark one. Dark ink needs an explicit false.
QColor panelInk(std::optional<bool> prefersDark) {
    return prefersDark == false ? QColor(0x1d, 0x1f, 0x22) : QColor(0xf4, 0xf5, 0xf7);
}

// Works in two passes: `draw` first fills a separate image in the halo colour, copies of which are
// spread and faded, then it draws the ink on top. The callback therefore runs twice and should
// produce the same shape for both colours.
QImage panelImage(const Drawing& draw, const QColor& ink, int side) {
    // The halo is the drawing itself in the opposite lightness, spread one pixel each way under the ink.
    const bool lightInk = ink.lightnessF() > 0.5;
    const QColor halo = lightInk ? Qt::black : Qt::white;
    const int haloAlpha = lightInk ? 150 : 170;
    // Leaves a margin for the halo. At side 64 it is 4 pixels and the spread below about 2.9; at
    // side 16 both are 1. The margin is at no size smaller than the spread, so the shifted copies
    // of a drawing that keeps to its box are not cut off.
    const double inset = std::max(1.0, side / 16.0);
    const QRectF box(inset, inset, side - 2 * inset, side - 2 * inset);
    QImage shadow(side, side, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // The block ends this painter before `shadow` is used as a source image.
        QPainter painter(&shadow);
        draw(painter, box, halo);
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double spread = std::max(1.0, side / 22.0);
    // Eight shifted copies, one per neighbouring direction. The unshifted one is left out, as the
    // ink is drawn there.
    for (const auto& [dx, dy] : std::array<std::pair<double, double>, 8>{
             {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}})
        painter.drawImage(QPointF(dx * spread, dy * spread), shadow);
    // Drawn opaque, so overlapping copies do not darken each other, then faded as a whole.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // In this mode the fill's alpha scales what is already there and its colour has no effect.
    // With 150, an opaque halo pixel drops to about 59 percent and a transparent one stays
    // transparent.
    painter.fillRect(image.rect(), QColor(0, 0, 0, haloAlpha));
    // Back to normal painting; in the previous mode the ink would act as a mask and not as colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    draw(painter, box, ink);
    return image;
}

// Renders every size afresh instead of scaling one image, so the halo keeps its minimum width of
// one pixel at the small sizes. QIcon picks from these pixmaps when it is asked for a size.
QIcon panelIcon(const Drawing& draw, const QColor& ink) {
    QIcon result;
    for (const int side : {16, 22, 24, 32, 48, 64})
        result.addPixmap(QPixmap::fromImage(panelImage(draw, ink, side)));
    return result;
}

// Wraps paint() as a Drawing for the overload above. The lambda takes the colour as an argument,
// since it is called with the halo colour as well as the ink.
QIcon panelIcon(const QString& symbol, const QColor& ink) {
    return panelIcon([symbol](QPainter& painter, const QRectF& rect,
                              const QColor& color) { paint(painter, rect, symbol, color); },
                     ink);
}

} // namespace kuvo::Symbols
