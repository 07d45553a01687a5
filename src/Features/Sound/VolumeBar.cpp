/*
 * Draws the bar and turns pointer positions into values, but does not store what the pointer asks
 * for. Press and drag go through send() to onChange, and the fill moves when the owner calls
 * setValue() with the resulting volume. An owner that never does so leaves the bar standing still.
 */
#include "Features/Sound/VolumeBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kuvo {

VolumeBar::VolumeBar(float value, bool accent, QWidget* parent)
    : QWidget(parent), value_(value), accent_(accent) {
    setObjectName(QStringLiteral("kuvo.sound.volumeBar"));
    setMinimumHeight(14);
    setCursor(Qt::PointingHandCursor);
}

// On a bar 110 wide, 0.5 fills 55, 0 and 0.01 both give the stub of 3, and 2.5 fills all 110. A
// value that is not finite counts as 0.
double VolumeBar::fillWidth(float value, double width) {
    const double v = std::isfinite(value) ? std::clamp(double(value), 0.0, 1.0) : 0.0;
    return std::max(v * width, stub);
}

float VolumeBar::valueAt(double x, double width) {
    // Avoids dividing by zero before the bar has a width.
    if (width <= 0) return 0;
    return float(std::clamp(x / width, 0.0, 1.0));
}

void VolumeBar::setValue(float value) {
    if (value == value_) return;
    value_ = value;
    update();
}

void VolumeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = dragging_ ? dragThickness : thickness;
    const double top = (height() - h) / 2;
    QPainterPath track;
    track.addRoundedRect(QRectF(0, top, width(), h), h / 2, h / 2);
    painter.fillPath(track, QColor(255, 255, 255, 38));
    QPainterPath fill;
    fill.addRoundedRect(QRectF(0, top, fillWidth(value_, width()), h), h / 2, h / 2);
    painter.fillPath(fill, QColor(255, 255, 255, accent_ || dragging_ ? 255 : 217));
}

void VolumeBar::send(double x) {
    dragging_ = true;
    update();
    if (onChange) onChange(valueAt(x, width()));
}

void VolumeBar::mousePressEvent(QMouseEvent* event) {
    send(event->position().x());
}

void VolumeBar::mouseMoveEvent(QMouseEvent* event) {
    // Asks buttons(), the ones held, because button() names none in a move event.
    if (event->buttons() & Qt::LeftButton) send(event->position().x());
}

void VolumeBar::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    update();
}

} // namespace kuvo
