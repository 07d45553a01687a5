/*
 * Paints the current colour as a smooth circle filling a fixed-size widget and repaints when that
 * colour changes.
 */
#include "Features/Performance/StatusDot.h"

#include <QPainter>

namespace kuvo {

StatusDot::StatusDot(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) {
    setFixedSize(7, 7);
}

void StatusDot::setColor(const QColor& color) {
    // An unchanged colour costs no repaint.
    if (color == color_) return;
    color_ = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace kuvo
