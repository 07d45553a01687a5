/*
 * Draws the track bar's fill by sliding a full-width shape in from the left. A new configuration
 * or size leads to apply(), which computes the present shift and, while playing, starts an
 * animation to 0. Each animation step stores the shift and repaints.
 */
#include "Features/Media/TrackFill.h"

#include "Platform/Clock.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kuvo {

TrackFill::TrackFill(Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shift_ = value.toDouble();
        update();
    });
}

void TrackFill::configure(const Configuration& configuration) {
    if (configuration_ == configuration) return;
    configuration_ = configuration;
    apply();
}

void TrackFill::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (size() != appliedSize_) apply();
}

void TrackFill::apply() {
    // Without a width the configuration is only kept; the resize that brings one applies it.
    if (!configuration_ || width() <= 0) return;
    appliedSize_ = size();
    ++applications_;
    const double w = width();
    const auto& [clock, duration, playing] = *configuration_;
    const double p = clock.projected(clock_.now(), playing, duration);
    animation_.stop();
    // With a width of 200 and 25 of 100 seconds played, the shift is -150 and the animation below
    // lasts 75000 ms. An unknown duration hides the fill and avoids dividing by zero.
    shift_ = duration < 1 ? -w : -w * (1 - std::clamp(p / duration, 0.0, 1.0));
    update();
    const double left = duration - p;
    if (playing && duration >= 1 && left > 0) {
        // Whole milliseconds: a remaining time of over 24 days is not worth more.
        animation_.setDuration(static_cast<int>(std::min(left * 1000, 2e9)));
        animation_.setStartValue(shift_);
        animation_.setEndValue(0.0);
        animation_.start();
    }
}

void TrackFill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const double radius = bounds.height() / 2;
    // The clip keeps the shifted fill inside the bar's rounded ends.
    QPainterPath clip;
    clip.addRoundedRect(bounds, radius, radius);
    painter.setClipPath(clip);
    QPainterPath fill;
    fill.addRoundedRect(bounds.translated(shift_, 0), radius, radius);
    painter.fillPath(fill, QColor(255, 255, 255, static_cast<int>(0.9 * 255)));
}

} // namespace kuvo
