#include "Features/Notch/LevelBar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace kuvo {

namespace {

void levelBarCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    QPainterPath path;
    const double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

LevelBar::LevelBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void LevelBar::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    update();
}

double LevelBar::filledWidth(QSizeF size, double value) {
    if (!(value > 0)) return 0;
    return std::max(size.width() * std::clamp(value, 0.0, 1.0), size.height());
}

void LevelBar::paint(QPainter& painter, const QRectF& rect, double value) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    levelBarCapsule(painter, rect, QColor(255, 255, 255, qRound(0.18 * 255)));
    if (const double filled = filledWidth(rect.size(), value); filled > 0)
        levelBarCapsule(painter, QRectF(rect.topLeft(), QSizeF(filled, rect.height())), Qt::white);
    painter.restore();
}

void LevelBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), value_);
}

} // namespace kuvo
