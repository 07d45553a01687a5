/*
 * Draws a coloured tile with a white symbol on it. The static paint does the drawing for both
 * uses: paintEvent calls it on the widget, and pixmap calls it on a transparent image. Both give
 * it a square of the logical size, and its proportions follow the rectangle's width.
 */
#include "KuvoKit/SettingsIcon.h"

#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace kuvo {

SettingsIcon::SettingsIcon(QString symbol, QColor color, int size, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(std::move(color)), size_(size) {
    setFixedSize(size, size);
}

void SettingsIcon::paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double s = rect.width();
    // Half a unit at the bottom is kept free for the shadow: a 20 × 20 rectangle gives a tile 19.5
    // high, and the shadow shifted down by 0.5 ends exactly at 20.
    const QRectF tile = rect.adjusted(0, 0, 0, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(tile, 0.24 * s, 0.24 * s);
    painter.fillPath(shape.translated(0, 0.5), QColor(0, 0, 0, 31));
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    QColor top = color;
    top.setAlphaF(0.95f);
    QColor bottom = color;
    bottom.setAlphaF(0.75f);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(shape, fill);
    // A tile nearly as dark as a dark sidebar keeps a faint rim, so it does not sink into it.
    if (color.lightness() < 90) {
        painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    // The symbol takes about the height a 0.52 × s font gives its glyphs.
    const double side = 0.64 * s;
    Symbols::paint(painter, QRectF(tile.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), symbol,
                   Qt::white);
    painter.restore();
}

QPixmap SettingsIcon::pixmap(const QString& symbol, const QColor& color, int size, double scale) {
    // The buffer is in device pixels, with a fraction cut off, so size 16 at scale 2 gives 32 ×
    // 32; the ratio set next lets paint keep working in 16 logical units.
    QPixmap image(static_cast<int>(size * scale), static_cast<int>(size * scale));
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size, size), symbol, color);
    return image;
}

void SettingsIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(0, 0, size_, size_), symbol_, color_);
}

} // namespace kuvo
