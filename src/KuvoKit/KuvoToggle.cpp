/*
 * Paints a switch on top of QAbstractButton, which keeps the checked state and handles clicks and
 * keys. Painting reads that state afresh each time, so there is no second copy to keep in step.
 */
#include "KuvoKit/KuvoToggle.h"

#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoTheme.h"

#include <QPainter>

namespace kuvo {

KuvoToggle::KuvoToggle(bool on, QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key only; a click switches it without taking the focus from another
    // widget.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KuvoToggle::sizeHint() const {
    return {32, 18};
}

void KuvoToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.45);
    const bool dark = kuvoIsDark(palette());
    // The half-pixel inset turns 32 by 18 into a 31 by 17 track.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    const QColor off = dark ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? KuvoTheme::controlAccent() : off);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2;
    // With a 17 high track the knob is 15 wide and sits 1 inside either end: x is 1.5 when off and
    // 31.5 - 1 - 15 = 15.5 when on.
    const double x = isChecked() ? track.right() - 1 - knob : track.left() + 1;
    const QRectF knobRect(x, track.top() + 1, knob, knob);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knobRect.translated(0, 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}

} // namespace kuvo
