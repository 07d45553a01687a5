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
}

} // namespace kuvo::SymbolShapes
