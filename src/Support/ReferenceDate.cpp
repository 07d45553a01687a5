#include "Support/ReferenceDate.h"

#include <algorithm>
#include <cmath>

namespace kuvo::ReferenceDate {

double seconds(std::chrono::system_clock::time_point time) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    return static_cast<double>(micros - unixOffset * 1'000'000) / 1e6;
}

std::chrono::system_clock::time_point toTime(double seconds) {
    // Far or broken values are held to what the clock can represent (about ±285 years around 1970).
    constexpr double limit = 9.0e9;
    const double offset = static_cast<double>(unixOffset);
    const double bounded =
        std::isfinite(seconds) ? std::clamp(seconds, -limit - offset, limit - offset) : 0.0;
    // Whole microseconds before adding the epoch, so a stored date reads back to the microsecond.
    const auto micros = static_cast<std::int64_t>(std::llround(bounded * 1e6)) + unixOffset * 1'000'000;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::microseconds(micros)));
}

} // namespace kuvo::ReferenceDate
