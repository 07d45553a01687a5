#include "KuvoKit/SymbolView.h"

#include "KuvoKit/KuvoTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <map>

namespace kuvo {

namespace {

// Each drawing works in a 24 × 24 box; the painter is scaled to the rectangle asked for.
using Drawing = std::function<void(QPainter&, const QColor&)>;

QPen stroke(const QColor& color, double width = 2.0) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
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

const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table{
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
             p.setPen(stroke(c, 1.8));
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(14.5, 8.5, 6, 6), -90 * 16, 180 * 16);
             p.drawLine(QPointF(3, 21), QPointF(19, 21));
         }},
        {QStringLiteral("rectangle.on.rectangle"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 1.8));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(7.5, 4, 13, 10), 2.5, 2.5);
             p.drawRoundedRect(QRectF(3.5, 9, 13, 10), 2.5, 2.5);
         }},
        {QStringLiteral("sparkles.rectangle.stack"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 1.8));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(3, 6, 18, 13), 3, 3);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(8, 6, 8, 3.5), 1.6, 1.6);
             p.fillPath(star({12, 14}, 3), c);
         }},
        {QStringLiteral("rectangle.split.2x1"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 1.8));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(3, 5, 18, 14), 3, 3);
             p.drawLine(QPointF(12, 5), QPointF(12, 19));
         }},
        {QStringLiteral("doc.on.clipboard"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 1.8));
             p.setBrush(Qt::NoBrush);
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
             p.setPen(stroke(c, 2.2));
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(12, 3, 9, 9), 120 * 16, 270 * 16);
             p.setPen(stroke(c, 2.4));
             p.drawLine(QPointF(6, 6), QPointF(17, 17));
             p.setPen(stroke(c, 4));
             p.drawLine(QPointF(16.5, 16.5), QPointF(19, 19));
         }},
        {QStringLiteral("speaker.wave.3.fill"),
         [](QPainter& p, const QColor& c) {
             QPainterPath speaker;
             speaker.moveTo(3, 9.5);
             speaker.lineTo(6.5, 9.5);
             speaker.lineTo(11, 5.5);
             speaker.lineTo(11, 18.5);
             speaker.lineTo(6.5, 14.5);
             speaker.lineTo(3, 14.5);
             speaker.closeSubpath();
             p.fillPath(speaker, c);
             p.setPen(stroke(c, 1.7));
             p.setBrush(Qt::NoBrush);
             for (const double r : {3.0, 6.0, 9.0})
                 p.drawArc(QRectF(11 - r, 12 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
         }},
        {QStringLiteral("gauge.with.dots.needle.33percent"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 2));
             p.setBrush(Qt::NoBrush);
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
             p.setPen(stroke(c, 1.8));
             p.setBrush(Qt::NoBrush);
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
             p.setPen(stroke(c, 1.7));
             p.setBrush(Qt::NoBrush);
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
             p.setPen(stroke(c, 2.6));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
         }},
        {QStringLiteral("arrow.uturn.backward"),
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 2));
             p.setBrush(Qt::NoBrush);
             QPainterPath path;
             path.moveTo(5, 9);
             path.lineTo(15, 9);
             path.cubicTo(21, 9, 21, 19, 15, 19);
             path.lineTo(10, 19);
             p.drawPath(path);
             p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(5, 9), QPointF(9, 13)}));
         }},
    };
    return table;
}

} // namespace

SymbolView::SymbolView(QString symbol, const KuvoAdaptiveColor& color, int size, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(color), size_(size) {
    setFixedSize(size, size);
}

bool SymbolView::isDrawn(const QString& symbol) {
    return drawings().count(symbol) > 0;
}

void SymbolView::paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color) {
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

QIcon SymbolView::icon(const QString& symbol, const QColor& color, int size) {
    QPixmap image(2 * size, 2 * size);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size, size), symbol, color);
    painter.end();
    return QIcon(image);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), symbol_, color_.resolve(this));
}

} // namespace kuvo
