#pragma once

#include <chrono>
#include <cstdint>

namespace kuvo {

// Stored dates are seconds since 2001-01-01T00:00:00Z, to the microsecond.
namespace ReferenceDate {
inline constexpr std::int64_t unixOffset = 978307200; // 2001-01-01T00:00:00Z in Unix seconds

double seconds(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point toTime(double seconds);
} // namespace ReferenceDate

} // namespace kuvo
