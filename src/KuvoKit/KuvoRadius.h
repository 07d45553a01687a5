#pragma once

#include <array>

namespace kuvo::KuvoRadius {

inline constexpr double small = 6;
inline constexpr double row = 10;
inline constexpr double card = 16;
inline constexpr double panel = 24;
inline constexpr std::array<double, 4> all{small, row, card, panel};

// The radius of `all` nearest to `value`; a tie goes to the smaller one.
double snapped(double value);

} // namespace kuvo::KuvoRadius
