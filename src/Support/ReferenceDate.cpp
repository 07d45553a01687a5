#include "Support/ReferenceDate.h"

#include <cmath>
#include <algorithm>

namespace kuvo::ReferenceDate {

double seconds(std::chrono::system_clock::time_point time) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    return static_cast<double>(micros - unixOffset * 1'000'000) / 1e6;
}

std::chrono::system_clock::time_point toTime(double seconds) {
    // Far or broken values are held to what the clock can represent.
    constexpr double limit = 9.0e12; // about 285,000 years
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, -limit, limit) : 0.0;
    const auto micros = static_cast<std::int64_t>(std::llround(bounded * 1e6)) + unixOffset * 1'000'000;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(micros)));
}

} // namespace kuvo::ReferenceDate
