/*
 * Adds the play, pause, restart and close symbols to the shared table, on the same 24-unit grid.
 */
#include "KuvoKit/TimerSymbolShapes.h"

#include <QPainter>
#include <QPainterPath>

namespace kuvo::SymbolShapes {

// Because of emplace, a name already in the table keeps its earlier drawing.
void addTimerSymbols(std::map<QString, Shape>& table) {
    table.emplace(QStringLiteral("play.fill"), filled(polygon({{7, 4}, {20, 12}, {7, 20}})));
    table.emplace(QStringLiteral("pause.fill"), filled([] {
                      QPainterPath bars;
                      bars.addRoundedRect(QRectF(6, 4, 4.5, 16), 1.2, 1.2);
                      // Mirrors the first bar about x = 12: 6 to 10.5 becomes 13.5 to 18.
                      bars.addRoundedRect(QRectF(13.5, 4, 4.5, 16), 1.2, 1.2);
                      return bars;
                  }()));
    table.emplace(QStringLiteral("arrow.counterclockwise"),
                  [head = polygon({{3.2, 4.2}, {9.8, 3.6}, {6.6, 9.6}})](QPainter& p, const QColor& c) {
                      // Most of a circle, open at the top left, with its head pointing back up.
                      outline(p, c, 2.2);
                      // A negative span runs clockwise: from 110 degrees by 300 to -190, which is
                      // 170, leaving 60 degrees open.
                      p.drawArc(QRectF(4, 4, 16, 16), 110 * 16, -300 * 16);
                      p.fillPath(head, c);
                  });
    table.emplace(QStringLiteral("xmark"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 2.4));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

} // namespace kuvo::SymbolShapes
