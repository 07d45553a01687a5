/*
 * Rounds a number to the nearest step of a fixed scale.
 */
#include "KuvoKit/KuvoRadius.h"

#include <cmath>

namespace kuvo::KuvoRadius {

double snapped(double value) {
    double best = all.front();
    // 13 is 3 away from both 10 and 16; the strict comparison keeps 10.
    for (const double radius : all)
        if (std::abs(radius - value) < std::abs(best - value)) best = radius;
    return best;
}

} // namespace kuvo::KuvoRadius
