/*
 * Adds seven named drawings to the symbol table it is handed, laid out around the centre (12, 12).
 * The two eye entries hand over a path built while the table is filled; the others are lambdas
 * that draw on the painter they are given. A name already in the table keeps its earlier shape,
 * since emplace never replaces.
 */
#include "KuvoKit/ToastSymbolShapes.h"

#include <QPainter>
#include <QPainterPath>

namespace kuvo::SymbolShapes {

namespace {

// An open eye: two arcs meeting at the corners, and the iris.
QPainterPath eye() {
    QPainterPath path;
    path.moveTo(2.5, 12);
    // A quadratic curve gets only halfway to its control point: the lids peak at y 7.25 and 16.75,
    // which leaves room for the iris from 8.4 to 15.6.
    path.quadTo(12, 2.5, 21.5, 12);
    path.quadTo(12, 21.5, 2.5, 12);
    path.closeSubpath();
    QPainterPath iris;
    iris.addEllipse(QPointF(12, 12), 3.6, 3.6);
    // The pupil is joined after the iris is cut out, or the cut would take it too; a clear ring
    // from radius 2 to 3.6 remains.
    return path.subtracted(iris).united([] {
        QPainterPath pupil;
        pupil.addEllipse(QPointF(12, 12), 2, 2);
        return pupil;
    }());
}

} // namespace

void addToastSymbols(std::map<QString, Shape>& table) {
    table.emplace(QStringLiteral("eye"), filled(eye()));
    table.emplace(QStringLiteral("eye.slash"), slashed(eye(), QLineF(3.5, 3.5, 20.5, 20.5)));
    table.emplace(QStringLiteral("eyedropper.halffull"), [](QPainter& p, const QColor& c) {
        p.setPen(stroke(c, 2.2));
        p.drawLine(QPointF(4.5, 19.5), QPointF(14, 10));
        p.setPen(stroke(c, 3.6));
        p.drawLine(QPointF(13, 11), QPointF(18.5, 5.5));
        p.setPen(stroke(c, 2));
        // The collar crosses the barrel at a right angle, its middle at (14, 10) where the thin
        // tube ends.
        p.drawLine(QPointF(11.5, 7.5), QPointF(16.5, 12.5));
        // The drop it holds.
        solid(p, c);
        p.drawEllipse(QPointF(4.5, 19.5), 2.4, 2.4);
    });
    table.emplace(QStringLiteral("doc.on.clipboard.fill"), [](QPainter& p, const QColor& c) {
        QPainterPath board;
        board.addRoundedRect(QRectF(5, 5, 14, 16), 2.5, 2.5);
        QPainterPath lines;
        lines.addRect(QRectF(8.5, 11.2, 7, 1.6));
        lines.addRect(QRectF(8.5, 15.2, 5, 1.6));
        // The text lines are holes in the board, so the background shows through them.
        p.fillPath(board.subtracted(lines), c);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(8.5, 2.5, 7, 4.5), 1.5, 1.5);
        p.fillPath(clip, c);
    });
    table.emplace(QStringLiteral("square.grid.2x2.fill"), [](QPainter& p, const QColor& c) {
        solid(p, c);
        // Squares span 3.5 to 10.5 and 13.5 to 20.5, a gap of 3 centred on 12.
        for (const double x : {3.5, 13.5})
            for (const double y : {3.5, 13.5})
                p.drawRoundedRect(QRectF(x, y, 7, 7), 1.8, 1.8);
    });
    table.emplace(QStringLiteral("macwindow"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.8);
        p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2.5, 2.5);
        p.drawLine(QPointF(3, 9), QPointF(21, 9));
    });
    table.emplace(QStringLiteral("xmark.circle"), [](QPainter& p, const QColor& c) {
        outline(p, c, 1.8);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setPen(stroke(c, 2));
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
    });
}

} // namespace kuvo::SymbolShapes
