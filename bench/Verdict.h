// A ratio printed beside its goal: the verdict is taken on the figure as printed, rounded up, so that a
// ratio just past its goal never shows as the goal itself (0.503 is "0.51 missed", never "0.50 met").
#pragma once

#include <cmath>

namespace verdict {

inline double shownUp(double ratio, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::ceil(ratio * scale - 1e-9) / scale;
}

} // namespace verdict
