/*
 * Drives one figure's animation from the injected clock and scheduler. start sets up the loop, the
 * hop and the first blink; each change of a tween goes through retarget, which extends the ticking
 * and emits `changed`. The ticker only asks for redraws: pose works out the values from the
 * current time, so a late or skipped frame causes no drift. stop cancels the scheduled work and
 * may be called more than once.
 */
#include "KuvoKit/PilwickMotion.h"

#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/PilwickView.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {
double secondsIn(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}
} // namespace

// The mood's own loop wins over the glow; the slow glow loop is used only by moods that would
// otherwise stand still.
std::optional<PilwickPhaseLoop> PilwickMotion::phaseLoop(PilwickMood mood, bool glow) {
    using std::chrono::milliseconds;
    switch (mood) {
    case PilwickMood::thinking:
        return PilwickPhaseLoop{milliseconds(1100), KuvoEasing::easeInOut};
    case PilwickMood::working:
        return PilwickPhaseLoop{milliseconds(340), KuvoEasing::easeInOut};
    case PilwickMood::waiting:
        return PilwickPhaseLoop{milliseconds(550), KuvoEasing::easeOut};
    case PilwickMood::music:
        return PilwickPhaseLoop{milliseconds(450), KuvoEasing::easeInOut};
    case PilwickMood::waving:
        return PilwickPhaseLoop{milliseconds(320), KuvoEasing::easeInOut};
    default:
        break;
    }
    if (glow) return PilwickPhaseLoop{milliseconds(1600), KuvoEasing::easeInOut};
    return std::nullopt;
}

// The clamp keeps a draw outside 0 to 1 within the range. A draw of 0.5 gives 2500 + 0.5 × 3000 =
// 4000 ms.
PilwickMotion::Milliseconds PilwickMotion::blinkWait(double uniform) {
    const double span = static_cast<double>((blinkWaitMax - blinkWaitMin).count());
    return blinkWaitMin + Milliseconds(std::lround(std::clamp(uniform, 0.0, 1.0) * span));
}

// Keeps a reference to the services, so they must outlive this object.
PilwickMotion::PilwickMotion(PilwickMood mood, bool glow, bool reduceMotion, const KuvoKitServices& services,
                             QObject* parent)
    : QObject(parent), mood_(mood), glow_(glow), reduceMotion_(reduceMotion), services_(services) {}

// Keeps `liveBlinkLoops` balanced when the owner never called stop; after a stop this does
// nothing.
PilwickMotion::~PilwickMotion() {
    stop();
}

PilwickMotion::TimePoint PilwickMotion::now() const {
    return services_.clock.monotonicNow();
}

void PilwickMotion::start() {
    if (running_) return;
    running_ = true;
    ++PilwickView::liveBlinkLoops;
    if (!reduceMotion_) {
        loop_ = phaseLoop(mood_, glow_);
        if (loop_) {
            phase_ = true;
            loopStart_ = now();
            // The time given here has already come; it is `loop_` that keeps the ticker alive in
            // tick.
            keepTicking(now());
        }
        if (PilwickMoods::hops(mood_)) {
            hop_ = true;
            retarget(hopTween_, 1, hopUp);
            // Falls back with a bounce however the wait ends.
            hopFall_ = services_.scheduler.after(hopHold, [this] {
                hop_ = false;
                retarget(hopTween_, 0, hopDown);
            });
        }
    }
    // Outside the Reduce Motion check, so the figure still blinks when its loop and hop are left
    // out.
    scheduleBlink();
}

void PilwickMotion::stop() {
    if (!running_) return;
    running_ = false;
    // The pending step goes first so it cannot shut the eyes again. Opening them can start a
    // ticker, so `ticker_` is dropped after that.
    blinkStep_.reset();
    if (blink_) setBlink(false);
    hopFall_.reset();
    ticker_.reset();
    --PilwickView::liveBlinkLoops;
}

void PilwickMotion::scheduleBlink() {
    // Arcs and closed lines never blink, so their loop only waits.
    if (!PilwickMoods::blinks(mood_)) return;
    const double draw = services_.random ? services_.random() : 0.5;
    // The hold counts from the start of closing: 70 ms to close, about 40 ms shut, then 70 ms to
    // open. The next wait is drawn as opening begins.
    blinkStep_ = services_.scheduler.after(blinkWait(draw), [this] {
        setBlink(true);
        blinkStep_ = services_.scheduler.after(blinkHold, [this] {
            setBlink(false);
            scheduleBlink();
        });
    });
}

void PilwickMotion::setBlink(bool closed) {
    blink_ = closed;
    retarget(blinkTween_, closed ? 1 : 0, KuvoTimedCurve{blinkLeg, KuvoEasing::easeInOut});
}

void PilwickMotion::retarget(KuvoTween& tween, double to, const KuvoCurve& curve) {
    tween.retarget(to, now(), curve);
    keepTicking(tween.settles());
    Q_EMIT changed();
}

void PilwickMotion::keepTicking(TimePoint until) {
    // Taking the later time stops a short blink from cutting off a longer hop.
    animatingUntil_ = std::max(animatingUntil_, until);
    if (ticker_ && ticker_->isPending()) return;
    ticker_ = services_.scheduler.every(frameInterval, [this] { tick(); });
}

void PilwickMotion::tick() {
    // Emitted before the end check, so the settled position is drawn too.
    Q_EMIT changed();
    // Cancelled rather than dropped: this runs inside the ticker's own action.
    if (!loop_ && now() >= animatingUntil_ && ticker_) ticker_->cancel();
}

PilwickPose PilwickMotion::pose() const {
    PilwickPose pose;
    if (loop_ && phase_) {
        // Odd legs run backwards, so the motion turns round without a jump. With a leg of 1100 ms,
        // 2750 ms is 2.5 legs: leg 2 is even and gives the eased 0.5; 1650 ms is 1.5 legs and
        // gives 1 minus that.
        const double legs = secondsIn(now() - loopStart_) / std::chrono::duration<double>(loop_->leg).count();
        const double whole = std::floor(legs);
        const double within = KuvoTween::eased(loop_->easing, legs - whole);
        pose.phase = static_cast<long long>(whole) % 2 == 0 ? within : 1.0 - within;
    }
    // Left unclamped so the spring's overshoot shows, while the blink is held between open and
    // shut.
    pose.hop = hopTween_.value(now());
    pose.blink = std::clamp(blinkTween_.value(now()), 0.0, 1.0);
    return pose;
}

} // namespace kuvo
