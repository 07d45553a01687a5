#pragma once

// What a picture test checks of its drawing besides writing it: that ink landed where a part belongs, so a
// part left out, moved or drawn in the background's colour fails the test.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

#include <cstdlib>

namespace kuvo::PictureInk {

// The pixels inside `area` of `image` whose colour is not `background`.
inline int count(const QImage& image, const QRect& area, const QColor& background) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRect inside = area.intersected(pixels.rect());
    const QRgb plain = background.rgba();
    int inked = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            inked += line[x] != plain ? 1 : 0;
    }
    return inked;
}

inline int count(const QImage& image, const QRectF& area, const QColor& background) {
    return count(image, area.toAlignedRect(), background);
}

// Whether some pixel of `image` is within `tolerance` of `colour` in each channel.
inline bool contains(const QImage& image, const QColor& colour, int tolerance = 8) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                return true;
    }
    return false;
}

} // namespace kuvo::PictureInk
