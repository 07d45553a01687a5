#pragma once

#include "KuvoKit/KuvoMotion.h"

namespace kuvo::KuvoSpringCurve {

// How far a spring released at rest has carried a value towards its target after `seconds`: 0 at the
// start, settling on 1, above 1 while an underdamped spring overshoots.
double progress(const KuvoSpring& spring, double seconds);
// When the spring is within a thousandth of its target for good.
double settleSeconds(const KuvoSpring& spring);

} // namespace kuvo::KuvoSpringCurve
