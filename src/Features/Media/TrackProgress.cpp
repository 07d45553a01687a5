/*
 * Draws a playback bar with its times and turns drags along it into seek requests. Reports enter
 * through setTrack, which decides whether the running clock needs a new anchor and then hands that
 * clock to the fill child. dragFraction_ is the state the rest hangs on: while it holds a value
 * the fill is hidden, the second ticks stop, and both the painted bar and the elapsed text follow
 * the drag instead of the clock. It outlives the mouse release by dragHold, so "dragging" in the
 * painting code includes that wait.
 */
#include "Features/Media/TrackProgress.h"

#include "Features/Media/TrackFill.h"
#include "Platform/Clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

constexpr double kTrackHeight = 4;
constexpr double kDragHeight = 6;
constexpr double kKnob = 11;

void trackProgressCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(path, color);
}

} // namespace

TrackProgress::TrackProgress(double position, int duration, bool isPlaying, Clock& clock,
                             Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), clockSource_(clock), scheduler_(scheduler), position_(position), duration_(duration),
      isPlaying_(isPlaying), clock_{position, clock.now()}, fill_(new TrackFill(clock, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    ticks_.setInterval(1000);
    // Only the times row is drawn again each second; the fill moves by itself.
    connect(&ticks_, &QTimer::timeout, this, [this] { update(timesRect()); });
    configureFill();
    updateTicking();
}

void TrackProgress::setTrack(double position, int duration, bool isPlaying) {
    const auto now = clockSource_.now();
    // A new duration is taken as a new track, so its position counts without any tolerance. When
    // only the playing state changes, the reported position is not used for the clock.
    if (duration != duration_) {
        clock_ = {position, now};
    } else if (isPlaying != isPlaying_) {
        // Frozen where it stood under the state before the change.
        clock_ = {clock_.projected(now, isPlaying_, duration_), now};
    } else if (position != position_) {
        // With a projected 15 s, a report of 15.4 leaves the clock alone. One of 15.6 replaces it,
        // although the subtraction gives slightly less than 0.6.
        const double projected = clock_.projected(now, isPlaying_, duration_);
        // A hair below the tolerance is float noise of a report exactly that far off.
        if (std::abs(position - projected) >= reanchorTolerance - 1e-9) clock_ = {position, now};
    }
    // The old values must last until here: the branches above compare against them and project
    // under the old playing state.
    position_ = position;
    duration_ = duration;
    isPlaying_ = isPlaying;
    configureFill();
    updateTicking();
    update();
}

void TrackProgress::configureFill() {
    fill_->configure({clock_, duration_, isPlaying_});
}

void TrackProgress::updateTicking() {
    const bool tick = isPlaying_ && !dragFraction_;
    // Starting an active QTimer restarts its interval, so frequent reports would keep pushing the
    // next tick away.
    if (tick && !ticks_.isActive()) ticks_.start();
    if (!tick) ticks_.stop();
}

QString TrackProgress::elapsedText() const {
    // Uses the same rounding as the seek on release, so the text shows the very second that is
    // sent: a quarter of 200 s reads as 50 s.
    if (dragFraction_) return TrackClock::format(TrackClock::wholeSeconds(duration_ * *dragFraction_));
    return TrackClock::format(clock_.position(clockSource_.now(), isPlaying_, duration_));
}

QRect TrackProgress::timesRect() const {
    return {0, stripHeight + spacing, width(), timesHeight};
}

void TrackProgress::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // (14 - 4) / 2 puts the fill at y 5, exactly over the resting track that paintEvent centres on
    // y 7.
    fill_->setGeometry(0, static_cast<int>((stripHeight - kTrackHeight) / 2), width(),
                       static_cast<int>(kTrackHeight));
}

double TrackProgress::fractionAt(double x) const {
    // Qt keeps sending moves while the button is held, even outside the widget, so x may be
    // negative or beyond the width.
    return width() > 0 ? std::clamp(x / width(), 0.0, 1.0) : 0.0;
}

void TrackProgress::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || event->position().y() >= stripHeight) return;
    pressX_ = event->position().x();
    dragging_ = false;
}

void TrackProgress::mouseMoveEvent(QMouseEvent* event) {
    if (!pressX_) return;
    // The threshold counts only until it is first reached; afterwards the knob follows the pointer
    // back to the press point too.
    if (!dragging_ && std::abs(event->position().x() - *pressX_) < dragThreshold) return;
    dragging_ = true;
    if (duration_ < 1) return;
    // The clearing scheduled by an earlier release must not end this new drag.
    clearDrag_.reset();
    dragFraction_ = fractionAt(event->position().x());
    fill_->hide();
    updateTicking();
    update();
}

void TrackProgress::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressX_) return;
    pressX_.reset();
    if (!dragging_) return;
    dragging_ = false;
    if (duration_ < 1) {
        dragFraction_.reset();
        update();
        return;
    }
    dragFraction_ = fractionAt(event->position().x());
    if (onSeek) onSeek(TrackClock::wholeSeconds(duration_ * *dragFraction_));
    update();
    // The knob stays where it was let go until the player has had time to answer.
    clearDrag_ = scheduler_.after(dragHold, [this] {
        dragFraction_.reset();
        // Reports that came during the hold have already gone through setTrack to the fill, so it
        // reappears with the latest clock.
        fill_->show();
        updateTicking();
        update();
    });
}

void TrackProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const bool dragging = dragFraction_.has_value();
    const double trackHeight = dragging ? kDragHeight : kTrackHeight;
    const double middle = stripHeight / 2.0;
    trackProgressCapsule(painter, QRectF(0, middle - trackHeight / 2, w, trackHeight),
                         QColor(255, 255, 255, static_cast<int>(0.15 * 255)));
    if (dragging) {
        const double x = w * *dragFraction_;
        // At least 3 pixels stay white, so the played part does not vanish at the very start.
        trackProgressCapsule(painter, QRectF(0, middle - kDragHeight / 2, std::max(3.0, x), kDragHeight),
                             Qt::white);
        const QRectF knob(x - kKnob / 2, middle - kKnob / 2, kKnob, kKnob);
        // The wider, darker ring goes first and the narrower one over it, giving a soft shadow
        // that deepens towards the knob.
        for (int ring = 2; ring >= 1; --ring) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 50 * ring));
            painter.drawEllipse(knob.adjusted(-ring, -ring, ring, ring));
        }
        painter.setBrush(Qt::white);
        painter.drawEllipse(knob);
    }
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, static_cast<int>((dragging ? 0.85 : 0.5) * 255)));
    const QRect times = timesRect();
    painter.drawText(times, Qt::AlignLeft | Qt::AlignVCenter, elapsedText());
    painter.drawText(times, Qt::AlignRight | Qt::AlignVCenter, totalText());
}

} // namespace kuvo
