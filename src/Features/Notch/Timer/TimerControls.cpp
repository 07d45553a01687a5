/*
 * Paints the timer tab's two custom widgets, both drawn with one capsule helper. The bar is
 * passive: setProgress stores new values and schedules a repaint, and paintEvent derives the
 * filled width from them. The pill turns a left press followed by a release inside its bounds into
 * click(), which runs the stored action. Its press state scales the painting only, so the area
 * that reacts to the mouse keeps its size.
 */
#include "Features/Notch/Timer/TimerControls.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/PilwickMood.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {
QFont timerPillFont() {
    return kuvoFont(11.5, QFont::DemiBold);
}

void timerCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    const double radius = rect.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
}
} // namespace

TimerProgressBar::TimerProgressBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(static_cast<int>(height));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double TimerProgressBar::fillWidth(double progress, double width) {
    // Progress is a fraction of the width: at width 200, 0.5 fills 100, while 0 fills 4, which
    // equals the bar's height and so shows as a full dot.
    return std::max(progress * width, minimumFill);
}

void TimerProgressBar::setProgress(double progress, bool rest) {
    if (progress == progress_ && rest == rest_) return;
    progress_ = progress;
    rest_ = rest;
    update();
}

void TimerProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF(0, 0), QSizeF(size()));
    timerCapsule(painter, track, QColor(255, 255, 255, qRound(0.15 * 255)));
    timerCapsule(painter, QRectF(0, 0, fillWidth(progress_, track.width()), track.height()),
                 rest_ ? PilwickMoods::systemGreen() : Brand::accentLight());
}

TimerPillButton::TimerPillButton(QString text, bool prominent, std::function<void()> action, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), prominent_(prominent), action_(std::move(action)),
      press_([this] { update(); }) {
    setCursor(Qt::PointingHandCursor);
    // Measured once here, which needs text_ and prominent_ initialised first; neither changes
    // afterwards.
    setFixedSize(sizeHint());
}

QSize TimerPillButton::sizeHint() const {
    const QFontMetricsF metrics(timerPillFont());
    // The padding counts on both sides: a text 50 wide gives a plain pill of 70 and a prominent
    // one of 78.
    const double padding = prominent_ ? 14 : 10;
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * padding)),
            static_cast<int>(std::ceil(metrics.height() + 14))};
}

void TimerPillButton::click() {
    if (action_) action_();
}

void TimerPillButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) press_.setPressed(true);
}

void TimerPillButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !press_.isPressed()) return;
    // Cleared before the action runs, because the action may replace the view holding this pill. A
    // release outside the pill ends the press without a click.
    press_.setPressed(false);
    if (rect().contains(event->position().toPoint())) click();
}

void TimerPillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Moves the origin to the centre and back around the scaling; without this the pill would
    // shrink towards its top left corner.
    painter.translate(centre);
    painter.scale(press_.scale(), press_.scale());
    painter.translate(-centre);
    QColor fill = prominent_ ? Brand::accent() : QColor(Qt::white);
    fill.setAlphaF(prominent_ ? 0.85f : 0.14f);
    timerCapsule(painter, QRectF(rect()), fill);
    painter.setPen(Qt::white);
    painter.setFont(timerPillFont());
    painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

} // namespace kuvo
