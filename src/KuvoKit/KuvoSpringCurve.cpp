/*
 * Computes a spring's position over time in closed form, from 0 at the start towards 1, and
 * estimates when its motion has died down.
 */
#include "KuvoKit/KuvoSpringCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kuvo::KuvoSpringCurve {

double progress(const KuvoSpring& spring, double seconds) {
    if (seconds <= 0) return 0;
    if (spring.response <= 0) return 1;
    const double omega = 2 * std::numbers::pi / spring.response;
    const double damping = std::clamp(spring.damping, 0.0, 1.0);
    // Critical damping needs its own formula: `damped` would be 0 and the division below would
    // fail. Below 1 the result may overshoot 1 before it settles.
    if (damping >= 1.0) return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const double damped = omega * std::sqrt(1 - damping * damping);
    return 1 - std::exp(-damping * omega * seconds) *
                   (std::cos(damped * seconds) + damping * omega / damped * std::sin(damped * seconds));
}

double settleSeconds(const KuvoSpring& spring) {
    if (spring.response <= 0) return 0;
    const double omega = 2 * std::numbers::pi / spring.response;
    const double damping = std::clamp(spring.damping, 0.05, 1.0);
    // The envelope e^(-ζωt)·(1+ωt) bounds both the damped and the critical case.
    double t = 0;
    // Steps of 0.01 s until the envelope is within 0.001, ten seconds at most. A response of 0.5
    // with damping 1 gives about 0.74 s.
    while (t < 10 && std::exp(-damping * omega * t) * (1 + omega * t) > 0.001)
        t += 0.01;
    return t;
}

} // namespace kuvo::KuvoSpringCurve
