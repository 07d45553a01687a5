/*
 * Computes the jelly's scale as a pure function of elapsed time, in three consecutive phases: an
 * eased squash, then two springs, each timed from its own start.
 */
#include "Features/Notch/NotchJelly.h"

#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoSpringCurve.h"

namespace kuvo::NotchJelly {

namespace {

constexpr double kJellyFirst = 0.11;
constexpr double kJellySecond = 0.16;
constexpr NotchSquash kJellySquashed{1.05, 0.96};
constexpr NotchSquash kJellyOvershoot{0.9825, 1.015};
constexpr KuvoSpring kJellyBounce{0.22, 0.6};
constexpr KuvoSpring kJellySettle{0.3, 0.85};

NotchSquash jellyBetween(NotchSquash from, NotchSquash to, double progress) {
    return {from.x + (to.x - from.x) * progress, from.y + (to.y - from.y) * progress};
}

} // namespace

NotchSquash at(double seconds) {
    if (seconds <= 0 || seconds >= duration) return {};
    if (seconds < kJellyFirst) {
        // A cubic with no speed at either end.
        const double t = seconds / kJellyFirst;
        // Halfway, at 0.055 s, t is 0.5 and so is the eased progress, giving 1.025 by 0.98.
        return jellyBetween({}, kJellySquashed, t * t * (3 - 2 * t));
    }
    const double second = seconds - kJellyFirst;
    if (second < kJellySecond)
        return jellyBetween(kJellySquashed, kJellyOvershoot, KuvoSpringCurve::progress(kJellyBounce, second));
    // The first spring is cut off after 0.16 s, so the last phase starts from where it stood then;
    // starting from the overshoot target could make the shape jump.
    const NotchSquash reached =
        jellyBetween(kJellySquashed, kJellyOvershoot, KuvoSpringCurve::progress(kJellyBounce, kJellySecond));
    return jellyBetween(reached, {}, KuvoSpringCurve::progress(kJellySettle, second - kJellySecond));
}

} // namespace kuvo::NotchJelly
