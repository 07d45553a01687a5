/*
 * Builds each known symbol as a path in a 24 by 24 box, then scales that box onto the target
 * rectangle and fills it in one colour. Names it does not know are passed on unchanged to the
 * kit's own symbols.
 */
#include "Features/Media/MediaSymbols.h"

#include "KuvoKit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace kuvo::MediaSymbols {

namespace {

// A rounded triangle pointing right inside the 24-unit box's `box`.
QPainterPath mediaSymbolTriangle(const QRectF& box) {
    QPainterPath path;
    path.moveTo(box.left(), box.top());
    path.lineTo(box.right(), box.center().y());
    path.lineTo(box.left(), box.bottom());
    path.closeSubpath();
    return path;
}

QPainterPath mediaSymbolNote(double x, double top, double head) {
    QPainterPath path;
    // The head is centred on the stem's lower end, 14 below `top`, and lies mostly to its left:
    // with x 15 and head 6 it spans 8.4 to 16.2.
    path.addEllipse(QRectF(x - head * 1.1, top + 14 - head / 2, head * 1.3, head));
    path.addRect(QRectF(x - 0.9, top, 1.8, 14));
    return path;
}

} // namespace

void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color) {
    QPainterPath path;
    if (symbol == QLatin1String("play.fill")) {
        path = mediaSymbolTriangle(QRectF(5, 3, 16, 18));
    } else if (symbol == QLatin1String("pause.fill")) {
        path.addRoundedRect(QRectF(5, 3, 5, 18), 1.2, 1.2);
        path.addRoundedRect(QRectF(14, 3, 5, 18), 1.2, 1.2);
    } else if (symbol == QLatin1String("forward.fill")) {
        path.addPath(mediaSymbolTriangle(QRectF(1, 5, 11, 14)));
        path.addPath(mediaSymbolTriangle(QRectF(12, 5, 11, 14)));
    } else if (symbol == QLatin1String("backward.fill")) {
        // Maps x to 24 - x, so the triangle from 1 to 12 lands on 12 to 23 and points left.
        QTransform mirror(-1, 0, 0, 1, 24, 0);
        path.addPath(mirror.map(mediaSymbolTriangle(QRectF(1, 5, 11, 14))));
        path.addPath(mirror.map(mediaSymbolTriangle(QRectF(12, 5, 11, 14))));
    } else if (symbol == QLatin1String("music.note")) {
        path.addPath(mediaSymbolNote(15, 3, 6));
        path.addRect(QRectF(14.1, 3, 6, 3));
    } else if (symbol == QLatin1String("music.note.list")) {
        // The third line is shorter and ends at 10, clear of the note's head, which begins near
        // 13.
        for (int row = 0; row < 3; ++row)
            path.addRoundedRect(QRectF(2, 4 + row * 5, row == 2 ? 8 : 12, 2), 1, 1);
        path.addPath(mediaSymbolNote(19, 4, 5.5));
        path.addRect(QRectF(18.1, 4, 4.5, 2.5));
    } else {
        Symbols::paint(painter, rect, symbol, color);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // Width and height scale separately, so a rectangle that is not square stretches the symbol.
    painter.scale(rect.width() / 24, rect.height() / 24);
    painter.fillPath(path, color);
    painter.restore();
}

} // namespace kuvo::MediaSymbols
