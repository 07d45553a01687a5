/*
 * Scales a buffer by one gain that persists between calls and follows the buffer's peak.
 */
#include "Features/Sound/Limiter.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

void Limiter::apply(float* samples, std::size_t count) {
    if (count == 0) return;
    float peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    float g = gain;
    // Peak 0 takes 1, so nothing divides by zero; peak 1.99 at gain 1 targets 0.5, giving 0.75.
    const float target = peak * g > ceiling ? ceiling / peak : 1.0f;
    g = g + (target - g) * (g > target ? attack : release);
    g = std::clamp(g, 0.02f, 1.0f);
    gain = g;
    if (g < 0.9999f)
        for (std::size_t i = 0; i < count; ++i)
            samples[i] *= g;
}

} // namespace kuvo
