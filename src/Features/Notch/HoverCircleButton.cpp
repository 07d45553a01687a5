#include "Features/Notch/HoverCircleButton.h"

#include "Features/Notch/HoverState.h"
#include "Features/Notch/NotchColors.h"
#include "KuvoKit/Symbols.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace kuvo {

using namespace std::chrono_literals;

HoverCircleButton::HoverCircleButton(QString symbol, double iconSize, double diameter, HoverState& hover,
                                     std::function<void()> action, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), iconSize_(iconSize), diameter_(diameter), hover_(hover),
      action_(std::move(action)), press_([this] { update(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, [this] {
        if (std::chrono::steady_clock::now() >= light_.settles()) frames_.stop();
        update();
    });
    connect(&hover_, &HoverState::pointChanged, this, &HoverCircleButton::hoverMoved);
}

QSize HoverCircleButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(diameter_));
    return {side, side};
}

bool HoverCircleButton::contains(const QRectF& frame, QPointF point) {
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

bool HoverCircleButton::isHovered() const {
    const auto& point = hover_.point();
    return point && !frame_.isEmpty() && contains(frame_, *point);
}

void HoverCircleButton::measure() {
    if (!isVisible()) return;
    frame_ = QRectF(QPointF(mapTo(window(), QPoint(0, 0))), QSizeF(size()));
    hoverMoved();
}

void HoverCircleButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    measure();
}
void HoverCircleButton::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    measure();
}
void HoverCircleButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    measure();
}

void HoverCircleButton::hoverMoved() {
    const bool hovered = isHovered();
    if (hovered == hovered_) return;
    hovered_ = hovered;
    light_.retarget(hovered ? 1 : 0, std::chrono::steady_clock::now(),
                    KuvoCurve{KuvoTimedCurve{160ms, KuvoEasing::easeOut}});
    frames_.start();
}

bool HoverCircleButton::insideCircle(QPointF local) const {
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF d = local - centre;
    return d.x() * d.x() + d.y() * d.y() <= diameter_ * diameter_ / 4;
}

void HoverCircleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.scale(press_.scale(), press_.scale());
    const double light = std::clamp(light_.value(std::chrono::steady_clock::now()), 0.0, 1.0);
    if (light > 0.001) {
        const double radius = diameter_ / 2 * (0.55 + 0.45 * light);
        painter.setPen(Qt::NoPen);
        painter.setBrush(NotchColors::white(0.16 * light));
        painter.drawEllipse(QPointF(0, 0), radius, radius);
    }
    const double icon = iconSize_ * 1.25;
    Symbols::paint(painter, QRectF(-icon / 2, -icon / 2, icon, icon), symbol_, Qt::white);
}

void HoverCircleButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && insideCircle(event->position())) press_.setPressed(true);
}

void HoverCircleButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = press_.isPressed();
    press_.setPressed(false);
    if (wasPressed && event->button() == Qt::LeftButton && insideCircle(event->position()) && action_)
        action_();
}

} // namespace kuvo
