#include "KuvoKit/Symbols.h"

#include "KuvoKit/DeviceSymbolShapes.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/NotchSymbolShapes.h"
#include "KuvoKit/SymbolShapes.h"
#include "KuvoKit/TimerSymbolShapes.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QTransform>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace kuvo::Symbols {

namespace {

using Shape = SymbolShapes::Shape;

QPen stroke(const QColor& color, double width = 2.0) {
    return SymbolShapes::stroke(color, width);
}

// Lines only, no fill.
void outline(QPainter& p, const QColor& color, double width) {
    p.setPen(stroke(color, width));
    p.setBrush(Qt::NoBrush);
}

// The four corner marks of a capture frame, in the pen already set.
void viewfinderCorners(QPainter& p) {
    for (const auto& [x, y, dx, dy] : {std::array{3.0, 3.0, 1.0, 1.0},
                                       {21.0, 3.0, -1.0, 1.0},
                                       {3.0, 21.0, 1.0, -1.0},
                                       {21.0, 21.0, -1.0, -1.0}})
        p.drawPolyline(QPolygonF({QPointF(x, y + 4.5 * dy), QPointF(x, y), QPointF(x + 4.5 * dx, y)}));
}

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

void letter(QPainter& p, const QColor& color, const QRectF& box, const QString& text, double size) {
    p.setPen(color);
    p.setFont(kuvoFont(size, QFont::Bold));
    p.drawText(box, Qt::AlignCenter, text);
}

// A raised open hand: four fingers and a thumb over the palm.
QPainterPath hand() {
    QPainterPath path;
    for (const auto& [x, top] : {std::pair{6.5, 6.0}, {9.8, 3.0}, {13.1, 3.5}, {16.4, 6.5}})
        path.addRoundedRect(QRectF(x - 1.5, top, 3, 12 - top + 2), 1.5, 1.5);
    QPainterPath palm;
    palm.moveTo(5, 12);
    palm.lineTo(17.9, 12);
    palm.lineTo(17.9, 15);
    palm.quadTo(17.9, 21.5, 11.5, 21.5);
    palm.quadTo(7, 21.5, 5.5, 17.5);
    palm.lineTo(2.5, 12.5);
    palm.quadTo(2.2, 10.5, 4, 11.2);
    palm.closeSubpath();
    return path.united(palm).simplified();
}

std::map<QString, Shape> ownDrawings() {
    return std::map<QString, Shape>{
        {QStringLiteral("sparkles"),
         [](QPainter& p, const QColor& c) {
             p.fillPath(star({10, 13}, 8), c);
             p.fillPath(star({18.5, 5.5}, 3.6), c);
             p.fillPath(star({18.5, 18.5}, 2.8), c);
         }},
        {QStringLiteral("cup.and.saucer.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath cup;
             cup.moveTo(4, 7);
             cup.lineTo(17, 7);
             cup.lineTo(16, 15);
             cup.quadTo(15.5, 18, 12.5, 18);
             cup.lineTo(8.5, 18);
             cup.quadTo(5.5, 18, 5, 15);
             cup.closeSubpath();
             p.fillPath(cup, c);
             outline(p, c, 1.8);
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
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(3, 6, 18, 13), 3, 3);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(8, 6, 8, 3.5), 1.6, 1.6);
             p.fillPath(star({12, 14}, 3), c);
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
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(8.5, 3, 7, 4), 1.5, 1.5);
             p.setPen(stroke(c, 1.6));
             p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
             p.drawLine(QPointF(8.5, 16), QPointF(13.5, 16));
         }},
        {QStringLiteral("wrench.and.screwdriver.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 3));
             p.drawLine(QPointF(6, 18), QPointF(14, 10));
             outline(p, c, 2.2);
             p.drawArc(QRectF(12, 3, 9, 9), 120 * 16, 270 * 16);
             p.setPen(stroke(c, 2.4));
             p.drawLine(QPointF(6, 6), QPointF(17, 17));
             p.setPen(stroke(c, 4));
             p.drawLine(QPointF(16.5, 16.5), QPointF(19, 19));
         }},
        {QStringLiteral("speaker.wave.3.fill"),
         [](QPainter& p, const QColor& c) { SymbolShapes::speaker(p, c, 3); }},
        {QStringLiteral("gauge.with.dots.needle.33percent"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             p.drawArc(QRectF(3, 5, 18, 18), 0, 180 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (const double angle : {150.0, 110.0, 70.0, 30.0}) {
                 const double a = angle * M_PI / 180;
                 p.drawEllipse(QPointF(12 + 5.6 * std::cos(a), 14 - 5.6 * std::sin(a)), 1.1, 1.1);
             }
             p.setPen(stroke(c, 2.2));
             p.drawLine(QPointF(12, 14), QPointF(8.5, 9.5));
             p.drawEllipse(QPointF(12, 14), 1.6, 1.6);
         }},
        {QStringLiteral("command"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             QPainterPath path;
             path.moveTo(9, 9);
             path.lineTo(15, 9);
             path.lineTo(15, 15);
             path.lineTo(9, 15);
             path.closeSubpath();
             p.drawPath(path);
             for (const QPointF corner : {QPointF(9, 9), QPointF(15, 9), QPointF(15, 15), QPointF(9, 15)}) {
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
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(12, 7.6), 1.4, 1.4);
             p.drawRoundedRect(QRectF(10.9, 10.4, 2.2, 7.4), 1, 1);
         }},
        {QStringLiteral("exclamationmark.triangle.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath triangle;
             triangle.moveTo(12, 2.5);
             triangle.lineTo(22.5, 21);
             triangle.lineTo(1.5, 21);
             triangle.closeSubpath();
             QPainterPath mark;
             mark.addRoundedRect(QRectF(10.8, 8.5, 2.4, 7), 1.1, 1.1);
             mark.addEllipse(QPointF(12, 18), 1.4, 1.4);
             p.fillPath(triangle.subtracted(mark), c);
         }},
        {QStringLiteral("exclamationmark.shield.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath shield;
             shield.moveTo(12, 2);
             shield.lineTo(20.5, 5.5);
             shield.cubicTo(20.5, 14, 17, 19, 12, 22);
             shield.cubicTo(7, 19, 3.5, 14, 3.5, 5.5);
             shield.closeSubpath();
             QPainterPath mark;
             mark.addRoundedRect(QRectF(10.8, 6.5, 2.4, 8), 1.1, 1.1);
             mark.addEllipse(QPointF(12, 17.5), 1.4, 1.4);
             p.fillPath(shield.subtracted(mark), c);
         }},
        {QStringLiteral("rectangle.dashed.badge.record"),
         [](QPainter& p, const QColor& c) {
             QPen dashed = stroke(c, 1.7);
             dashed.setDashPattern({2.0, 1.6});
             p.setPen(dashed);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(2.5, 4.5, 16, 12), 2.5, 2.5);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(18.5, 17.5), 4, 4);
         }},
        {QStringLiteral("bolt.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath bolt;
             bolt.moveTo(14, 1.5);
             bolt.lineTo(4.5, 13.5);
             bolt.lineTo(11, 13.5);
             bolt.lineTo(9.5, 22.5);
             bolt.lineTo(19.5, 10);
             bolt.lineTo(13, 10);
             bolt.closeSubpath();
             p.fillPath(bolt, c);
         }},
        {QStringLiteral("chevron.right"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.6);
             p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
         }},
        {QStringLiteral("arrow.uturn.backward"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             QPainterPath path;
             path.moveTo(5, 9);
             path.lineTo(15, 9);
             path.cubicTo(21, 9, 21, 19, 15, 19);
             path.lineTo(10, 19);
             p.drawPath(path);
             p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(5, 9), QPointF(9, 13)}));
         }},
        {QStringLiteral("cup.and.saucer"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             QPainterPath cup;
             cup.moveTo(4.5, 7.5);
             cup.lineTo(16.5, 7.5);
             cup.lineTo(15.6, 14.8);
             cup.quadTo(15.2, 17.6, 12.3, 17.6);
             cup.lineTo(8.7, 17.6);
             cup.quadTo(5.8, 17.6, 5.4, 14.8);
             cup.closeSubpath();
             p.drawPath(cup);
             p.drawArc(QRectF(14.5, 8.5, 6, 6), -90 * 16, 180 * 16);
             p.drawLine(QPointF(3, 21), QPointF(19, 21));
         }},
        {QStringLiteral("circle.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(12, 12), 6, 6);
         }},
        {QStringLiteral("checkmark"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.6);
             p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 6.5)}));
         }},
        {QStringLiteral("checkmark.circle.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 10, 10);
             QPainterPath tick;
             tick.moveTo(7, 12.5);
             tick.lineTo(10.5, 16);
             tick.lineTo(17, 8.5);
             QPainterPathStroker stroker;
             stroker.setWidth(2.4);
             stroker.setCapStyle(Qt::RoundCap);
             stroker.setJoinStyle(Qt::RoundJoin);
             p.fillPath(disc.subtracted(stroker.createStroke(tick)), c);
         }},
        {QStringLiteral("questionmark.circle"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.7);
             p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
             QPainterPath hook;
             hook.moveTo(9, 9.5);
             hook.cubicTo(9, 5.5, 15, 5.5, 15, 9.2);
             hook.cubicTo(15, 11.5, 12, 11.8, 12, 14);
             p.setPen(stroke(c, 2));
             p.drawPath(hook);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(12, 17.4), 1.3, 1.3);
         }},
        {QStringLiteral("magnifyingglass"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.2);
             p.drawEllipse(QRectF(3.5, 3.5, 12, 12));
             p.setPen(stroke(c, 2.8));
             p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
         }},
        {QStringLiteral("clipboard"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(5, 5, 14, 16), 2.5, 2.5);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(8.5, 3, 7, 4), 1.5, 1.5);
         }},
        {QStringLiteral("pin.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(7.5, 2, 9, 3), 1.2, 1.2);
             QPainterPath body;
             body.moveTo(9, 5);
             body.lineTo(15, 5);
             body.lineTo(15.5, 11);
             body.lineTo(19, 14.5);
             body.lineTo(5, 14.5);
             body.lineTo(8.5, 11);
             body.closeSubpath();
             p.fillPath(body, c);
             p.setPen(stroke(c, 1.8));
             p.drawLine(QPointF(12, 14.5), QPointF(12, 22));
         }},
        {QStringLiteral("minus.circle.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath disc;
             disc.addEllipse(QRectF(2.5, 2.5, 19, 19));
             QPainterPath bar;
             bar.addRoundedRect(QRectF(7, 10.8, 10, 2.4), 1.2, 1.2);
             p.fillPath(disc.subtracted(bar), c);
         }},
        {QStringLiteral("questionmark.app.dashed"),
         [](QPainter& p, const QColor& c) {
             QPen dashed = stroke(c, 1.6);
             dashed.setDashPattern({2.2, 1.8});
             p.setPen(dashed);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 4.5, 4.5);
             p.setPen(stroke(c, 1.9));
             QPainterPath mark;
             mark.moveTo(9.3, 9.6);
             mark.cubicTo(9.3, 6.6, 14.7, 6.6, 14.7, 9.6);
             mark.cubicTo(14.7, 11.6, 12, 11.8, 12, 14);
             p.drawPath(mark);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(12, 17.2), 1.2, 1.2);
         }},
        {QStringLiteral("link"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             p.save();
             p.translate(12, 12);
             p.rotate(-45);
             p.drawRoundedRect(QRectF(-9.5, -3.5, 10, 7), 3.5, 3.5);
             p.drawRoundedRect(QRectF(-0.5, -3.5, 10, 7), 3.5, 3.5);
             p.restore();
         }},
        {QStringLiteral("trash"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
             p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
             QPainterPath can;
             can.moveTo(5.5, 6);
             can.lineTo(6.8, 19.5);
             can.quadTo(7, 21, 8.5, 21);
             can.lineTo(15.5, 21);
             can.quadTo(17, 21, 17.2, 19.5);
             can.lineTo(18.5, 6);
             p.drawPath(can);
             p.drawLine(QPointF(10, 10), QPointF(10, 17));
             p.drawLine(QPointF(14, 10), QPointF(14, 17));
         }},
        {QStringLiteral("doc.on.doc"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(8.5, 7.5, 11.5, 14), 2.2, 2.2);
             p.drawPolyline(QPolygonF({QPointF(5, 16.5), QPointF(4, 16.5), QPointF(4, 2.5),
                                       QPointF(14.5, 2.5), QPointF(14.5, 4.5)}));
         }},
        {QStringLiteral("doc.text"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             QPainterPath page;
             page.moveTo(14, 2.5);
             page.lineTo(5, 2.5);
             page.lineTo(5, 21.5);
             page.lineTo(19, 21.5);
             page.lineTo(19, 7.5);
             page.closeSubpath();
             p.drawPath(page);
             p.setPen(stroke(c, 1.6));
             for (const double y : {11.0, 14.5, 18.0})
                 p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
         }},
        {QStringLiteral("mic.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(8.5, 2, 7, 12.5), 3.5, 3.5);
             outline(p, c, 1.8);
             p.drawArc(QRectF(5.5, 4.5, 13, 13), 180 * 16, 180 * 16);
             p.drawLine(QPointF(12, 17.5), QPointF(12, 21.5));
         }},
        {QStringLiteral("mic.slash.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath body;
             body.addRoundedRect(QRectF(8.5, 2, 7, 12.5), 3.5, 3.5);
             QPainterPathStroker cut;
             cut.setWidth(3.6);
             QPainterPath line;
             line.moveTo(4, 3);
             line.lineTo(20, 21);
             p.fillPath(body.subtracted(cut.createStroke(line)), c);
             outline(p, c, 1.8);
             p.drawArc(QRectF(5.5, 4.5, 13, 13), 180 * 16, 180 * 16);
             p.drawLine(QPointF(12, 17.5), QPointF(12, 21.5));
             p.drawLine(QPointF(4, 3), QPointF(20, 21));
         }},
        {QStringLiteral("battery.25"),
         [](QPainter& p, const QColor& c) { SymbolShapes::battery(p, c, 0.25); }},
        {QStringLiteral("bolt"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.6);
             p.drawPolygon(QPolygonF({QPointF(14, 1.5), QPointF(4.5, 13.5), QPointF(11, 13.5),
                                      QPointF(9.5, 22.5), QPointF(19.5, 10), QPointF(13, 10)}));
         }},
        {QStringLiteral("hand.raised"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.7);
             p.drawPath(hand());
         }},
        {QStringLiteral("hand.raised.fill"), [](QPainter& p, const QColor& c) { p.fillPath(hand(), c); }},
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
        {QStringLiteral("magnifyingglass"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2.4);
             p.drawEllipse(QRectF(3.5, 3.5, 12, 12));
             p.drawLine(QPointF(14, 14), QPointF(20.5, 20.5));
         }},
        {QStringLiteral("camera.viewfinder"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             viewfinderCorners(p);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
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
             p.drawLine(QPointF(11.5, 7.5), QPointF(16.5, 12.5));
         }},
        {QStringLiteral("keyboard"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.7);
             p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (int row = 0; row < 2; ++row)
                 for (int col = 0; col < 5; ++col)
                     p.drawRect(QRectF(5 + col * 3, 8.5 + row * 2.8, 1.8, 1.6));
             p.drawRect(QRectF(8, 14.2, 8, 1.6));
         }},
        {QStringLiteral("menubar.dock.rectangle"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRect(QRectF(3, 4.5, 18, 2.5));
             p.drawRoundedRect(QRectF(7, 15.5, 10, 2.5), 1, 1);
         }},
        {QStringLiteral("sun.min.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(12, 12), 4, 4);
             for (int i = 0; i < 8; ++i) {
                 const double a = i * M_PI / 4;
                 p.drawEllipse(QPointF(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a)), 1.1, 1.1);
             }
         }},
        {QStringLiteral("sun.max.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
             p.setPen(stroke(c, 2));
             for (int i = 0; i < 8; ++i) {
                 const double a = i * M_PI / 4;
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
             p.drawLine(QPointF(8.5, 18), QPointF(12.5, 18));
         }},
        {QStringLiteral("link"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             p.translate(12, 12);
             p.rotate(-45);
             p.drawRoundedRect(QRectF(-10, -3.5, 11, 7), 3.5, 3.5);
             p.drawRoundedRect(QRectF(-1, -3.5, 11, 7), 3.5, 3.5);
         }},
        {QStringLiteral("slider.vertical.3"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 1.8));
             for (const auto& [x, knob] : {std::pair{6.0, 15.0}, {12.0, 8.0}, {18.0, 13.0}}) {
                 p.drawLine(QPointF(x, 3), QPointF(x, 21));
                 p.save();
                 p.setPen(Qt::NoPen);
                 p.setBrush(c);
                 p.drawRoundedRect(QRectF(x - 2.8, knob - 1.8, 5.6, 3.6), 1.5, 1.5);
                 p.restore();
             }
         }},
        {QStringLiteral("hifispeaker.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath box;
             box.addRoundedRect(QRectF(5.5, 2, 13, 20), 3, 3);
             QPainterPath holes;
             holes.addEllipse(QPointF(12, 7), 2, 2);
             holes.addEllipse(QPointF(12, 15), 4, 4);
             p.fillPath(box.subtracted(holes), c);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(12, 15), 1.6, 1.6);
         }},
        {QStringLiteral("gearshape.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath gear;
             gear.addEllipse(QPointF(12, 12), 7, 7);
             for (int i = 0; i < 8; ++i) {
                 QPainterPath tooth;
                 tooth.addRoundedRect(QRectF(-1.8, -10.5, 3.6, 5), 1, 1);
                 QTransform turn;
                 turn.translate(12, 12);
                 turn.rotate(i * 45);
                 gear = gear.united(turn.map(tooth));
             }
             QPainterPath hole;
             hole.addEllipse(QPointF(12, 12), 3, 3);
             p.fillPath(gear.subtracted(hole), c);
         }},
        {QStringLiteral("app.fill"),
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 5, 5);
         }},
        {QStringLiteral("line.3.horizontal"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 2));
             for (const double y : {7.0, 12.0, 17.0})
                 p.drawLine(QPointF(4, y), QPointF(20, y));
         }},
        {QStringLiteral("speaker.slash"),
         [](QPainter& p, const QColor& c) {
             SymbolShapes::speaker(p, c, 0);
             p.setPen(stroke(c, 2));
             p.drawLine(QPointF(3, 3), QPointF(21, 21));
         }},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         [](QPainter& p, const QColor& c) {
             outline(p, c, 2);
             p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
             p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPolygon(QPolygonF({QPointF(17, 3), QPointF(22, 8), QPointF(16, 9)}));
             p.drawPolygon(QPolygonF({QPointF(7, 21), QPointF(2, 16), QPointF(8, 15)}));
         }},
    };
}

const std::map<QString, Shape>& drawings() {
    static const std::map<QString, Shape> table = [] {
        std::map<QString, Shape> all = ownDrawings();
        SymbolShapes::addReleaseSymbols(all);
        SymbolShapes::addNoticeSymbols(all);
        SymbolShapes::addNotchSymbols(all);
        SymbolShapes::addDeviceSymbols(all);
        SymbolShapes::addTimerSymbols(all);
        return all;
    }();
    return table;
}

} // namespace

bool isDrawn(const QString& symbol) {
    return drawings().count(symbol) > 0;
}

QStringList names() {
    QStringList all;
    for (const auto& [name, drawing] : drawings())
        all << name;
    return all;
}

void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    if (const auto found = drawings().find(symbol); found != drawings().end())
        found->second(painter, color);
    else
        letter(painter, color, QRectF(0, 0, 24, 24), symbol.left(1).toUpper(), 15);
    painter.restore();
}

QIcon icon(const QString& symbol, const QColor& color, int size) {
    QPixmap image(2 * size, 2 * size);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size, size), symbol, color);
    painter.end();
    return QIcon(image);
}

QColor panelInk(std::optional<bool> prefersDark) {
    return prefersDark == false ? QColor(0x1d, 0x1f, 0x22) : QColor(0xf4, 0xf5, 0xf7);
}

QImage panelImage(const Drawing& draw, const QColor& ink, int side) {
    // The halo is the drawing itself in the opposite lightness, spread one pixel each way under the ink.
    const bool lightInk = ink.lightnessF() > 0.5;
    const QColor halo = lightInk ? Qt::black : Qt::white;
    const int haloAlpha = lightInk ? 150 : 170;
    const double inset = std::max(1.0, side / 16.0);
    const QRectF box(inset, inset, side - 2 * inset, side - 2 * inset);
    QImage shadow(side, side, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        draw(painter, box, halo);
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double spread = std::max(1.0, side / 22.0);
    for (const auto& [dx, dy] : std::array<std::pair<double, double>, 8>{
             {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}})
        painter.drawImage(QPointF(dx * spread, dy * spread), shadow);
    // Drawn opaque, so overlapping copies do not darken each other, then faded as a whole.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), QColor(0, 0, 0, haloAlpha));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    draw(painter, box, ink);
    return image;
}

QIcon panelIcon(const Drawing& draw, const QColor& ink) {
    QIcon result;
    for (const int side : {16, 22, 24, 32, 48, 64})
        result.addPixmap(QPixmap::fromImage(panelImage(draw, ink, side)));
    return result;
}

QIcon panelIcon(const QString& symbol, const QColor& ink) {
    return panelIcon([symbol](QPainter& painter, const QRectF& rect,
                              const QColor& color) { paint(painter, rect, symbol, color); },
                     ink);
}

} // namespace kuvo::Symbols
