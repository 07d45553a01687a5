/*
 * Orders text boxes by comparing them in pairs and moves only their indices, so callers can look
 * up whatever belongs to each box.
 */
#include "Features/Tools/ReadingOrder.h"

#include <cmath>
#include <numeric>

namespace kuvo {

bool ReadingOrder::precedes(const QRectF& a, const QRectF& b) {
    const double dy = a.center().y() - b.center().y();
    // Centres at 0.500 and 0.508 share a line, so the left edges decide; of 0.500 and 0.520, the
    // higher 0.520 comes first.
    if (std::abs(dy) > sameLine) return dy > 0;
    return a.left() < b.left();
}

std::vector<std::size_t> ReadingOrder::order(const std::vector<QRectF>& boxes) {
    std::vector<std::size_t> result(boxes.size());
    std::iota(result.begin(), result.end(), std::size_t{0});
    for (std::size_t i = 1; i < result.size(); ++i) {
        const std::size_t moving = result[i];
        std::size_t at = i;
        while (at > 0 && precedes(boxes[moving], boxes[result[at - 1]])) {
            result[at] = result[at - 1];
            --at;
        }
        result[at] = moving;
    }
    return result;
}

} // namespace kuvo
