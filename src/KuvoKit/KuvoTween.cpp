/*
 * Computes an animated number from its start value, target, start time and curve, without a timer:
 * the caller passes the time in and gets the value for that moment. A retarget freezes the current
 * value as the new start and replaces the rest. With no curve set, the value is simply the target.
 */
#include "KuvoKit/KuvoTween.h"

#include "KuvoKit/KuvoSpringCurve.h"

#include <QEasingCurve>
#include <QPointF>
#include <algorithm>

namespace kuvo {

namespace {
double seconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}
std::chrono::steady_clock::duration span(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}
} // namespace

double KuvoTween::eased(KuvoEasing easing, double t) {
    // The cubic curves of the usual ease-in-out and ease-out.
    static const QEasingCurve inOut = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return curve;
    }();
    static const QEasingCurve out = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return curve;
    }();
    // The clamp holds the result at the end of the curve once the duration has passed, so late
    // reads return the target.
    return (easing == KuvoEasing::easeOut ? out : inOut).valueForProgress(std::clamp(t, 0.0, 1.0));
}

double KuvoTween::value(TimePoint now) const {
    if (!curve_) return to_;
    const double elapsed = seconds(now - start_);
    // Before a delayed start the value rests where the retarget caught it.
    if (elapsed <= 0) return from_;
    double progress = 1;
    if (const auto* spring = std::get_if<KuvoSpring>(&*curve_))
        progress = KuvoSpringCurve::progress(*spring, elapsed);
    else {
        const auto& timed = std::get<KuvoTimedCurve>(*curve_);
        const double length = seconds(timed.duration);
        // A duration of zero or less finishes at once instead of dividing by zero.
        progress = length <= 0 ? 1 : eased(timed.easing, elapsed / length);
    }
    return from_ + (to_ - from_) * progress;
}

void KuvoTween::retarget(double to, TimePoint now, const std::optional<KuvoCurve>& curve, TimePoint start) {
    // Has to run first, since value() reads the old target, start and curve. A tween from 0 to 10
    // that is at 4 when sent to 20 goes on from 4. Only the position carries over, not the speed.
    from_ = value(now);
    to_ = to;
    start_ = start;
    curve_ = curve;
}

KuvoTween::TimePoint KuvoTween::settles() const {
    // Without a curve the value is already on its target, so the start time is the answer; for a
    // tween that was never retargeted that is the clock's epoch.
    if (!curve_) return start_;
    if (const auto* spring = std::get_if<KuvoSpring>(&*curve_))
        return start_ + span(KuvoSpringCurve::settleSeconds(*spring));
    return start_ + std::get<KuvoTimedCurve>(*curve_).duration;
}

} // namespace kuvo
