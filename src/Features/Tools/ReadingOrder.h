#pragma once

#include <QRectF>
#include <cstddef>
#include <vector>

namespace kuvo {

// The order text lines are read in: higher on the picture first, and left to right among boxes whose
// centres lie within 0.012 of the picture's height of each other.
namespace ReadingOrder {

inline constexpr double sameLine = 0.012;

// Whether `a` comes before `b`; boxes normalised to the picture, origin bottom-left. Not transitive
// across a chain of nearby centres, so no library sort may be given it.
bool precedes(const QRectF& a, const QRectF& b);
// The indices of `boxes` in reading order: an insertion sort, stable, that moves each box back past the
// earlier ones it precedes and stops at the first it does not. Defined for any comparison, at every count.
std::vector<std::size_t> order(const std::vector<QRectF>& boxes);

} // namespace ReadingOrder
} // namespace kuvo
