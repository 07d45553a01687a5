#include "KuvoKit/TimerSymbolShapes.h"

#include <QPainter>
#include <QPainterPath>

namespace kuvo::SymbolShapes {

void addTimerSymbols(std::map<QString, Shape>& table) {
    table.emplace(QStringLiteral("timer"), [](QPainter& p, const QColor& c) {
        // A stopwatch: the dial, its crown, and a hand at a quarter to.
        p.setPen(stroke(c, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 13.5), 8, 8);
        p.drawLine(QPointF(12, 13.5), QPointF(12, 8.5));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        p.drawLine(QPointF(12, 3), QPointF(12, 5.5));
    });
    table.emplace(QStringLiteral("play.fill"), [](QPainter& p, const QColor& c) {
        QPainterPath path;
        path.moveTo(7, 4);
        path.lineTo(20, 12);
        path.lineTo(7, 20);
        path.closeSubpath();
        p.fillPath(path, c);
    });
    table.emplace(QStringLiteral("pause.fill"), [](QPainter& p, const QColor& c) {
        QPainterPath path;
        path.addRoundedRect(QRectF(6, 4, 4.5, 16), 1.2, 1.2);
        path.addRoundedRect(QRectF(13.5, 4, 4.5, 16), 1.2, 1.2);
        p.fillPath(path, c);
    });
    table.emplace(QStringLiteral("arrow.counterclockwise"), [](QPainter& p, const QColor& c) {
        // Most of a circle, open at the top left, with its head pointing back up.
        p.setPen(stroke(c, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4, 4, 16, 16), 110 * 16, -300 * 16);
        QPainterPath head;
        head.moveTo(3.2, 4.2);
        head.lineTo(9.8, 3.6);
        head.lineTo(6.6, 9.6);
        head.closeSubpath();
        p.fillPath(head, c);
    });
    table.emplace(QStringLiteral("xmark"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 2.4));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

} // namespace kuvo::SymbolShapes
