#include "KuvoKit/NotchSymbolShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace kuvo::SymbolShapes {

namespace {

// A quaver: an oval head at (x, y) leaning left, its stem rising on the right.
QPainterPath notchSymbolNote(double x, double y) {
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), 3.6, 2.7);
    QPainterPath path = QTransform().translate(x, y).rotate(-20).map(head);
    path.addRect(QRectF(x + 2.2, 3.5, 1.8, y - 3.5));
    return path;
}

// A plane seen from above, nose up-right: fuselage, wings and tail in one outline.
QPainterPath notchSymbolPlane() {
    QPainterPath plane;
    plane.moveTo(20.5, 3.5);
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

} // namespace

void addNotchSymbols(std::map<QString, Shape>& table) {
    table.emplace(QStringLiteral("music.note"), [](QPainter& p, const QColor& c) {
        QPainterPath path = notchSymbolNote(10, 17.5);
        QPainterPath flag;
        flag.moveTo(12.2, 3.5);
        flag.cubicTo(14, 6.5, 18.5, 6.5, 17.5, 12);
        flag.cubicTo(17, 9.5, 15, 8.5, 12.2, 8.5);
        flag.closeSubpath();
        path.addPath(flag);
        p.fillPath(path.simplified(), c);
    });
    table.emplace(QStringLiteral("tray.full.fill"), [](QPainter& p, const QColor& c) {
        // The tray's body with its front lip cut out, two sheets lying in it.
        QPainterPath tray;
        tray.addRoundedRect(QRectF(2.5, 12, 19, 9.5), 2.5, 2.5);
        QPainterPath lip;
        lip.moveTo(2.5, 12);
        lip.lineTo(8, 12);
        lip.quadTo(8.5, 15.5, 12, 15.5);
        lip.quadTo(15.5, 15.5, 16, 12);
        lip.lineTo(21.5, 12);
        lip.lineTo(21.5, 11);
        lip.lineTo(2.5, 11);
        lip.closeSubpath();
        p.fillPath(tray.subtracted(lip), c);
        p.setPen(stroke(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(6, 6.5), QPointF(18, 6.5));
        p.drawLine(QPointF(4.5, 9.5), QPointF(19.5, 9.5));
        p.drawLine(QPointF(4, 12), QPointF(4.8, 3.5));
        p.drawLine(QPointF(20, 12), QPointF(19.2, 3.5));
        p.drawLine(QPointF(4.8, 3.5), QPointF(19.2, 3.5));
    });
    table.emplace(QStringLiteral("square.grid.2x2"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.7));
        p.setBrush(Qt::NoBrush);
        for (const double x : {3.5, 13.5})
            for (const double y : {3.5, 13.5})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1.8, 1.8);
    });
    table.emplace(QStringLiteral("terminal.fill"), [](QPainter& p, const QColor& c) {
        // A filled window with its prompt cut out.
        QPainterPath window;
        window.addRoundedRect(QRectF(2.5, 4, 19, 16), 3, 3);
        QPainterPathStroker stroker(stroke(c, 1.7));
        QPainterPath prompt;
        prompt.moveTo(6.5, 9);
        prompt.lineTo(9.5, 12);
        prompt.lineTo(6.5, 15);
        prompt.moveTo(11.5, 15.5);
        prompt.lineTo(16.5, 15.5);
        p.fillPath(window.subtracted(stroker.createStroke(prompt)), c);
    });
    table.emplace(QStringLiteral("shield.slash.fill"), [](QPainter& p, const QColor& c) {
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(20, 5.5);
        shield.cubicTo(20, 13, 17.5, 18.5, 12, 21.5);
        shield.cubicTo(6.5, 18.5, 4, 13, 4, 5.5);
        shield.closeSubpath();
        QPainterPath slash;
        slash.moveTo(3, 3);
        slash.lineTo(21, 21);
        QPainterPathStroker gap(stroke(c, 4));
        p.fillPath(shield.subtracted(gap.createStroke(slash)), c);
        p.setPen(stroke(c, 1.8));
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
    });
    table.emplace(QStringLiteral("arrow.uturn.backward.circle.fill"), [](QPainter& p, const QColor& c) {
        QPainterPath disc;
        disc.addEllipse(QPointF(12, 12), 10, 10);
        QPainterPath arrow;
        arrow.moveTo(8, 9);
        arrow.lineTo(14, 9);
        arrow.cubicTo(18, 9, 18, 16, 14, 16);
        arrow.lineTo(10, 16);
        QPainterPathStroker stroker(stroke(c, 1.8));
        QPainterPath cut = stroker.createStroke(arrow);
        QPainterPath head;
        head.moveTo(5.5, 9);
        head.lineTo(9.5, 5.5);
        head.lineTo(9.5, 12.5);
        head.closeSubpath();
        cut.addPath(head);
        p.fillPath(disc.subtracted(cut.simplified()), c);
    });
    table.emplace(QStringLiteral("circle"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    });
    table.emplace(QStringLiteral("hand.wave.fill"), [](QPainter& p, const QColor& c) {
        // An open hand leaning right, four fingers and the thumb out, two lines of its wave beside it.
        QPainterPath hand;
        hand.addRoundedRect(QRectF(6, 10, 10, 10), 4, 4);
        for (const double x : {6.0, 8.6, 11.2, 13.8})
            hand.addRoundedRect(QRectF(x, x == 6.0 ? 6 : 3.5, 2.2, 10), 1.1, 1.1);
        hand.addPath(QTransform().translate(16, 14).rotate(-35).map([] {
            QPainterPath thumb;
            thumb.addRoundedRect(QRectF(-1.1, -6, 2.2, 7), 1.1, 1.1);
            return thumb;
        }()));
        p.fillPath(QTransform().translate(12, 12).rotate(12).translate(-12, -12).map(hand.simplified()), c);
        p.setPen(stroke(c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(17, 2.5, 5, 5), 0, 90 * 16);
        p.drawArc(QRectF(2, 17, 5, 5), 180 * 16, 90 * 16);
    });
    // The tray and calendar tabs and their notices.
    table.emplace(QStringLiteral("plus"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 2.4));
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
    });
    table.emplace(QStringLiteral("tray.and.arrow.down"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        QPainterPath tray;
        tray.moveTo(3, 14);
        tray.lineTo(3, 20.5);
        tray.lineTo(21, 20.5);
        tray.lineTo(21, 14);
        tray.moveTo(3, 14);
        tray.lineTo(8, 14);
        tray.lineTo(9.5, 16.5);
        tray.lineTo(14.5, 16.5);
        tray.lineTo(16, 14);
        tray.lineTo(21, 14);
        p.drawPath(tray);
        p.drawLine(QPointF(12, 2.5), QPointF(12, 12));
        p.drawLine(QPointF(8.5, 8.5), QPointF(12, 12));
        p.drawLine(QPointF(15.5, 8.5), QPointF(12, 12));
    });
    table.emplace(QStringLiteral("dot.radiowaves.left.and.right"), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 12), 2.3, 2.3);
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        for (const double r : {6.0, 10.0}) {
            const QRectF box(12 - r, 12 - r, 2 * r, 2 * r);
            p.drawArc(box, 135 * 16, 90 * 16);
            p.drawArc(box, -45 * 16, 90 * 16);
        }
    });
    table.emplace(QStringLiteral("airplane.departure"),
                  [](QPainter& p, const QColor& c) { p.fillPath(notchSymbolPlane(), c); });
    table.emplace(QStringLiteral("airplane.slash"), [](QPainter& p, const QColor& c) {
        // The plane with a gap cut along the slash, then the slash itself.
        QPainterPath gap;
        gap.moveTo(3, 3);
        gap.lineTo(21, 21);
        QPainterPathStroker wide;
        wide.setWidth(4.6);
        p.fillPath(notchSymbolPlane().subtracted(wide.createStroke(gap)), c);
        p.setPen(stroke(c, 1.8));
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
    });
    table.emplace(QStringLiteral("calendar.badge.exclamationmark"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
        QPainterPath body;
        body.moveTo(14, 20.5);
        body.lineTo(5.5, 20.5);
        body.quadTo(3, 20.5, 3, 18);
        body.lineTo(3, 7);
        body.quadTo(3, 4.5, 5.5, 4.5);
        body.lineTo(18.5, 4.5);
        body.quadTo(21, 4.5, 21, 7);
        body.lineTo(21, 11);
        p.drawPath(body);
        p.drawLine(QPointF(8, 2.5), QPointF(8, 6));
        p.drawLine(QPointF(16, 2.5), QPointF(16, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(3.5, 5, 17, 3.5));
        QPainterPath badge;
        badge.addEllipse(QPointF(18.5, 18), 5, 5);
        QPainterPath mark;
        mark.addRect(QRectF(17.8, 14.6, 1.4, 4.4));
        mark.addEllipse(QPointF(18.5, 20.8), 0.85, 0.85);
        p.drawPath(badge.subtracted(mark));
    });
}

} // namespace kuvo::SymbolShapes
