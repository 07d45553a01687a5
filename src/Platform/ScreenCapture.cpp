/*
 * Works out the size of a window's picture, first in points and then in pixels.
 */
#include "Platform/ScreenCapture.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

ScreenCapture::Fit ScreenCapture::fit(const QSizeF& size, double maxPoints, double pixelRatio) {
    const double width = std::max(1.0, size.width()), height = std::max(1.0, size.height());
    // An 800 by 301 window with maxPoints 400 gives 0.5: 400 by 150 points, so 600 by 225 pixels
    // at ratio 1.5.
    const double scale = std::min(1.0, maxPoints / std::max(width, height));
    const int pointsWide = static_cast<int>(std::floor(width * scale));
    const int pointsHigh = static_cast<int>(std::floor(height * scale));
    return {QSize(static_cast<int>(std::lround(pointsWide * pixelRatio)),
                  static_cast<int>(std::lround(pointsHigh * pixelRatio))),
            QSize(pointsWide, pointsHigh)};
}

} // namespace kuvo
