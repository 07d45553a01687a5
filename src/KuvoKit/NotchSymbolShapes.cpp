/*
 * Builds vector symbols and registers them by name in a table of drawing functions. The outlines
 * are laid out around (12, 12) in a box of about 24 units, with y growing downwards. Symbols with
 * holes subtract one path from another, so the background shows through instead of being painted
 * over. The more involved paths are built once at registration and captured by value in the
 * drawing function, which then only paints them.
 */
#include "KuvoKit/NotchSymbolShapes.h"

#include <QPainter>
#include <QPainterPath>

namespace kuvo::SymbolShapes {

namespace {

// A plane seen from above, nose up-right: fuselage, wings and tail in one outline.
QPainterPath notchSymbolPlane() {
    QPainterPath plane;
    plane.moveTo(20.5, 3.5);
    // The two cubic curves round the nose; the rest of the outline is straight, and the last curve
    // ends on the starting point.
    plane.cubicTo(21.5, 4.5, 20, 6.5, 18.5, 8);
    plane.lineTo(15, 11.5);
    plane.lineTo(17, 20.5);
    plane.lineTo(15.5, 22);
    plane.lineTo(11.5, 14.5);
    plane.lineTo(8, 18);
    plane.lineTo(8.5, 21);
    plane.lineTo(7.5, 22);
    plane.lineTo(5.5, 18.5);
    plane.lineTo(2, 16.5);
    plane.lineTo(3, 15.5);
    plane.lineTo(6, 16);
    plane.lineTo(9.5, 12.5);
    plane.lineTo(2, 8.5);
    plane.lineTo(3.5, 7);
    plane.lineTo(12.5, 9);
    plane.lineTo(16, 5.5);
    plane.cubicTo(17.5, 4, 19.5, 2.5, 20.5, 3.5);
    plane.closeSubpath();
    return plane;
}

// The tray's body with its front lip cut out.
QPainterPath notchSymbolTray() {
    QPainterPath tray;
    tray.addRoundedRect(QRectF(2.5, 12, 19, 9.5), 2.5, 2.5);
    // Only the curve between x 8 and 16 reaches into the tray, whose top is at y 12, and cuts it
    // down to y 15.5. The strip from y 11 to 12 lies above the body and just closes the outline.
    QPainterPath lip;
    lip.moveTo(2.5, 12);
    lip.lineTo(8, 12);
    lip.quadTo(8.5, 15.5, 12, 15.5);
    lip.quadTo(15.5, 15.5, 16, 12);
    lip.lineTo(21.5, 12);
    lip.lineTo(21.5, 11);
    lip.lineTo(2.5, 11);
    lip.closeSubpath();
    return tray.subtracted(lip);
}

// A filled window with its prompt cut out.
QPainterPath notchSymbolTerminal() {
    QPainterPath window;
    window.addRoundedRect(QRectF(2.5, 4, 19, 16), 3, 3);
    QPainterPath prompt = polyline({{6.5, 9}, {9.5, 12}, {6.5, 15}});
    // The moveTo starts a separate line, so the cursor bar is not joined to the chevron. Lines
    // have no area to subtract, which is why both go through covered() with a width first.
    prompt.moveTo(11.5, 15.5);
    prompt.lineTo(16.5, 15.5);
    return window.subtracted(covered(prompt, 1.7, Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath notchSymbolShieldSlashed() {
    QPainterPath shield;
    shield.moveTo(12, 2.5);
    shield.lineTo(20, 5.5);
    shield.cubicTo(20, 13, 17.5, 18.5, 12, 21.5);
    shield.cubicTo(6.5, 18.5, 4, 13, 4, 5.5);
    shield.closeSubpath();
    // The gap follows the same diagonal, (3, 3) to (21, 21), that the registration passes to
    // slashed(), so both have to move together.
    return shield.subtracted(covered(polyline({{3, 3}, {21, 21}}), 4, Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath notchSymbolBackDisc() {
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 10, 10);
    QPainterPath arrow;
    arrow.moveTo(8, 9);
    arrow.lineTo(14, 9);
    arrow.cubicTo(18, 9, 18, 16, 14, 16);
    arrow.lineTo(10, 16);
    QPainterPath cut = covered(arrow, 1.8, Qt::RoundCap, Qt::RoundJoin);
    // The arrow's line begins at x 8, inside the head that spans x 5.5 to 9.5. simplified() merges
    // the two, so the overlap counts once when the shape is cut from the disc.
    cut.addPath(polygon({{5.5, 9}, {9.5, 5.5}, {9.5, 12.5}}));
    return disc.subtracted(cut.simplified());
}

// An open hand leaning right, four fingers and the thumb out.
QPainterPath notchSymbolWavingHand() {
    QPainterPath hand;
    hand.addRoundedRect(QRectF(6, 10, 10, 10), 4, 4);
    // Fingers are 2.2 wide and start 2.6 apart, which leaves gaps of 0.4. The last ends at 13.8 +
    // 2.2 = 16, flush with the palm's right edge, and the first starts 2.5 lower than the others.
    for (const double x : {6.0, 8.6, 11.2, 13.8})
        hand.addRoundedRect(QRectF(x, x == 6.0 ? 6 : 3.5, 2.2, 10), 1.1, 1.1);
    hand.addPath(QTransform().translate(16, 14).rotate(-35).map([] {
        QPainterPath thumb;
        thumb.addRoundedRect(QRectF(-1.1, -6, 2.2, 7), 1.1, 1.1);
        return thumb;
    }()));
    // The parts overlap, and under the path's odd-even rule doubly covered areas would turn into
    // holes, so they are merged first. The pair of translations makes the 12 degree turn happen
    // about (12, 12) rather than the origin.
    return QTransform().translate(12, 12).rotate(12).translate(-12, -12).map(hand.simplified());
}

// An open tray with a notch in its floor.
QPainterPath notchSymbolInbox() {
    // Two open lines meant for stroking; a fill would close them. The second starts again at the
    // left corner and dips from y 14 to 16.5 between x 8 and 16.
    QPainterPath tray = polyline({{3, 14}, {3, 20.5}, {21, 20.5}, {21, 14}});
    tray.moveTo(3, 14);
    tray.lineTo(8, 14);
    tray.lineTo(9.5, 16.5);
    tray.lineTo(14.5, 16.5);
    tray.lineTo(16, 14);
    tray.lineTo(21, 14);
    return tray;
}

// A calendar's page open at the bottom right, where its badge sits.
QPainterPath notchSymbolCalendarPage() {
    QPainterPath body;
    // Runs from the bottom edge round the left and top to the right edge and stays open. The badge
    // covers x 13.5 to 23.5 and y 13 to 23, so the ends at (14, 20.5) and (21, 11) stop just
    // outside its circle.
    body.moveTo(14, 20.5);
    body.lineTo(5.5, 20.5);
    body.quadTo(3, 20.5, 3, 18);
    body.lineTo(3, 7);
    body.quadTo(3, 4.5, 5.5, 4.5);
    body.lineTo(18.5, 4.5);
    body.quadTo(21, 4.5, 21, 7);
    body.lineTo(21, 11);
    return body;
}

QPainterPath notchSymbolExclamationBadge() {
    QPainterPath badge;
    badge.addEllipse(QPointF(18.5, 18), 5, 5);
    QPainterPath mark;
    // The bar is centred on the badge's x, 17.8 + 0.7 = 18.5, and ends at y 19. The dot begins at
    // 20.8 - 0.85 = 19.95, which keeps the two apart.
    mark.addRect(QRectF(17.8, 14.6, 1.4, 4.4));
    mark.addEllipse(QPointF(18.5, 20.8), 0.85, 0.85);
    return badge.subtracted(mark);
}

} // namespace

void addNotchSymbols(std::map<QString, Shape>& table) {
    // emplace leaves an existing entry alone, so a name already in the table keeps its earlier
    // shape.
    table.emplace(QStringLiteral("tray.full.fill"), [tray = notchSymbolTray()](QPainter& p, const QColor& c) {
        // Two sheets lying in the tray.
        p.fillPath(tray, c);
        outline(p, c, 1.6);
        p.drawLine(QPointF(6, 6.5), QPointF(18, 6.5));
        p.drawLine(QPointF(4.5, 9.5), QPointF(19.5, 9.5));
        p.drawLine(QPointF(4, 12), QPointF(4.8, 3.5));
        p.drawLine(QPointF(20, 12), QPointF(19.2, 3.5));
        p.drawLine(QPointF(4.8, 3.5), QPointF(19.2, 3.5));
    });
    table.emplace(QStringLiteral("square.grid.2x2"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.7);
        // Squares of 7 at 3.5 and 13.5 leave a gap of 3 between them and a margin of 3.5 on either
        // side of a 24 unit box.
        for (const double x : {3.5, 13.5})
            for (const double y : {3.5, 13.5})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1.8, 1.8);
    });
    table.emplace(QStringLiteral("terminal.fill"), filled(notchSymbolTerminal()));
    table.emplace(QStringLiteral("shield.slash.fill"),
                  slashed(notchSymbolShieldSlashed(), QLineF(3, 3, 21, 21)));
    table.emplace(QStringLiteral("arrow.uturn.backward.circle.fill"), filled(notchSymbolBackDisc()));
    table.emplace(QStringLiteral("circle"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.7);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    });
    table.emplace(QStringLiteral("hand.wave.fill"),
                  [hand = notchSymbolWavingHand()](QPainter& p, const QColor& c) {
                      // Two lines of its wave beside the hand.
                      p.fillPath(hand, c);
                      outline(p, c, 1.4);
                      // drawArc counts sixteenths of a degree, anticlockwise from three o'clock.
                      // This arc covers the upper right quarter and the next one, from 180 to 270
                      // degrees, the lower left.
                      p.drawArc(QRectF(17, 2.5, 5, 5), 0, 90 * 16);
                      p.drawArc(QRectF(2, 17, 5, 5), 180 * 16, 90 * 16);
                  });
    // The tray and calendar tabs and their notices.
    table.emplace(QStringLiteral("plus"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 2.4));
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
    });
    table.emplace(QStringLiteral("tray.and.arrow.down"),
                  [tray = notchSymbolInbox()](QPainter& p, const QColor& c) {
                      outline(p, c, 1.8);
                      p.drawPath(tray);
                      p.drawLine(QPointF(12, 2.5), QPointF(12, 12));
                      p.drawLine(QPointF(8.5, 8.5), QPointF(12, 12));
                      p.drawLine(QPointF(15.5, 8.5), QPointF(12, 12));
                  });
    table.emplace(QStringLiteral("dot.radiowaves.left.and.right"), [](QPainter& p, const QColor& c) {
        solid(p, c);
        p.drawEllipse(QPointF(12, 12), 2.3, 2.3);
        outline(p, c, 1.8);
        for (const double r : {6.0, 10.0}) {
            const QRectF box(12 - r, 12 - r, 2 * r, 2 * r);
            // Each radius gives two quarter arcs: 135 to 225 degrees opens around the left side,
            // -45 to 45 around the right.
            p.drawArc(box, 135 * 16, 90 * 16);
            p.drawArc(box, -45 * 16, 90 * 16);
        }
    });
    table.emplace(QStringLiteral("airplane.departure"), filled(notchSymbolPlane()));
    // The plane is cut along the diagonal before slashed() gets it, with a 4.6 wide gap, so the
    // slash stays apart from the body.
    table.emplace(QStringLiteral("airplane.slash"),
                  slashed(notchSymbolPlane().subtracted(covered(polyline({{3, 3}, {21, 21}}), 4.6)),
                          QLineF(3, 3, 21, 21)));
    table.emplace(QStringLiteral("calendar.badge.exclamationmark"),
                  [page = notchSymbolCalendarPage(), badge = notchSymbolExclamationBadge()](QPainter& p,
                                                                                            const QColor& c) {
                      outline(p, c, 1.8);
                      p.drawPath(page);
                      p.drawLine(QPointF(8, 2.5), QPointF(8, 6));
                      p.drawLine(QPointF(16, 2.5), QPointF(16, 6));
                      // Switches the painter from lines to filled shapes, so the stroked page and
                      // its two rings have to be drawn before this.
                      solid(p, c);
                      p.drawRect(QRectF(3.5, 5, 17, 3.5));
                      p.drawPath(badge);
                  });
}

} // namespace kuvo::SymbolShapes
