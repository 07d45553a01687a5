/*
 * Hosts the figure in a transparent widget and decides when it moves. A PilwickMotion exists only
 * between startMotion and stopMotion, which follow showing, hiding and mood changes; its `changed`
 * signal schedules a repaint. The badge has its own tween and ticker here, so its transition
 * outlives the motion that a mood change replaces. paintEvent gathers the pose, badge amount and
 * presence, and hands the drawing to PilwickFigure.
 */
#include "KuvoKit/PilwickView.h"

#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/PilwickMotion.h"
#include "Platform/Clock.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kuvo {

// The shared services may be null as well; the view then draws a still figure. The braces fill
// PilwickFigure in the order of its fields, so reordering those breaks this.
PilwickView::PilwickView(PilwickMood mood, Options options, const KuvoKitServices* services, QWidget* parent)
    : QWidget(parent), services_(services ? services : KuvoKitServices::shared()) {
    figure_ = PilwickFigure{mood,         options.size, options.resident,
                            options.glow, options.hat,  KuvoMotion::reduceMotion()};
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(canvas(options.size));
    // Starts at its target, so a view created in `waiting` shows the badge at once.
    badge_ = KuvoTween(mood == PilwickMood::waiting ? 1 : 0);
}

PilwickView::~PilwickView() = default;

QSizeF PilwickView::frame(double size) {
    return PilwickFigure::frame(size);
}

QSize PilwickView::canvas(double size) {
    const QSizeF inner = frame(size);
    const double bleed = PilwickFigure::bleed(size);
    // Rounded up so a fractional size is not cut off: at size 16 the frame alone is 28 × 22.72.
    return {static_cast<int>(std::ceil(inner.width() + 2 * bleed)),
            static_cast<int>(std::ceil(inner.height() + 2 * bleed))};
}

void PilwickView::setMood(PilwickMood mood) {
    // Setting the same mood again must not restart the loop or replay the hop.
    if (mood == figure_.mood) return;
    // PilwickMotion takes its mood when built, so the old one is stopped and a new one made after
    // the figure has changed. A hidden view waits for showEvent to do that.
    stopMotion();
    figure_.mood = mood;
    figure_.reduceMotion = KuvoMotion::reduceMotion();
    moveBadge(mood == PilwickMood::waiting);
    if (isVisible()) startMotion();
    update();
}

void PilwickView::moveBadge(bool shown) {
    const double to = shown ? 1 : 0;
    if (badge_.target() == to) return;
    // Off screen, without a clock or under Reduce Motion, the badge simply is there or not.
    if (!services_ || !isVisible() || figure_.reduceMotion) {
        badge_ = KuvoTween(to);
        badgeTicker_.reset();
        return;
    }
    const auto now = services_->clock.monotonicNow();
    badge_.retarget(to, now, KuvoTimedCurve{badgeTransition, KuvoEasing::easeInOut});
    // A running ticker can serve the new target, since it reads `badge_.settles()` afresh on each
    // frame.
    if (badgeTicker_ && badgeTicker_->isPending()) return;
    badgeTicker_ = services_->scheduler.every(PilwickMotion::frameInterval, [this] {
        update();
        // Cancelled rather than dropped: this runs inside the ticker's own action.
        if (services_->clock.monotonicNow() >= badge_.settles()) badgeTicker_->cancel();
    });
}

double PilwickView::badgeAmount() const {
    return services_ ? badge_.value(services_->clock.monotonicNow()) : badge_.target();
}

PilwickPose PilwickView::pose() const {
    return motion_ ? motion_->pose() : PilwickPose{};
}

QSize PilwickView::sizeHint() const {
    return canvas(figure_.size);
}

void PilwickView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startMotion();
}

void PilwickView::hideEvent(QHideEvent* event) {
    stopMotion();
    QWidget::hideEvent(event);
}

void PilwickView::setPresence(double progress, QPointF anchor) {
    presence_ = progress;
    presenceAnchor_ = anchor;
    update();
}

void PilwickView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPointF centre = QRectF(rect()).center();
    if (presence_ < 1) {
        const QSizeF inner = frame(figure_.size);
        // The anchor is a fraction of the frame, with (0.5, 0.5) its centre. At size 16, an x of 1
        // lies 14 to the right of the centre.
        const QPointF anchor(centre.x() + (presenceAnchor_.x() - 0.5) * inner.width(),
                             centre.y() + (presenceAnchor_.y() - 0.5) * inner.height());
        // Halfway in, the scale is 0.2 + 0.8 × 0.5 = 0.6 and the opacity 0.5.
        const double scale = 0.2 + 0.8 * presence_;
        painter.setOpacity(std::clamp(presence_, 0.0, 1.0));
        // Moving to the anchor, scaling and moving back keeps that point in place while the figure
        // grows around it.
        painter.translate(anchor);
        painter.scale(scale, scale);
        painter.translate(-anchor);
    }
    PilwickFigure drawn = figure_;
    drawn.badge = badgeAmount();
    drawn.paint(painter, centre, pose());
}

void PilwickView::startMotion() {
    if (motion_ || !services_) return;
    motion_ = std::make_unique<PilwickMotion>(figure_.mood, figure_.glow, figure_.reduceMotion, *services_);
    // Connected before start, which can already emit `changed` for a hop.
    connect(motion_.get(), &PilwickMotion::changed, this, qOverload<>(&QWidget::update));
    motion_->start();
}

void PilwickView::stopMotion() {
    if (!motion_) return;
    motion_->stop();
    motion_.reset();
}

} // namespace kuvo
