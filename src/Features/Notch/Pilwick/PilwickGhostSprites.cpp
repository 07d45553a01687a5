/*
 * Renders the mascot upright at a rounded size, blurs it and keeps the picture under its trail
 * place and size step. A request rounds the scale to a step, finds or makes the picture, and
 * returns it with the centre and the remaining scale the caller needs to lay it on. The blur runs
 * a box average along rows and columns three times, working in place on the image's bytes.
 */
#include "Features/Notch/Pilwick/PilwickGhostSprites.h"

#include "Features/Notch/Pilwick/PilwickFlightPath.h"
#include "Features/Notch/Pilwick/PilwickFlightView.h"
#include "KuvoKit/PilwickFigure.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kuvo {

namespace {

// One pass of a running box average along rows (`horizontal`) or columns of premultiplied ARGB bytes;
// what lies beyond the edges counts as clear.
void ghostBoxPass(uchar* bits, qsizetype stride, int width, int height, int radius, bool horizontal) {
    // The same loops serve both directions: `along` is the byte distance between neighbours in a
    // line, `across` the distance from one line to the next.
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const qsizetype along = horizontal ? 4 : stride;
    const qsizetype across = horizontal ? stride : 4;
    const std::uint32_t window = 2 * static_cast<std::uint32_t>(radius) + 1;
    // Averages are collected here and copied back at the end of the line, because the running sum
    // must still subtract the original values it added.
    std::vector<uchar> line(static_cast<std::size_t>(length) * 4);
    for (int l = 0; l < lines; ++l) {
        uchar* const first = bits + l * across;
        std::uint32_t sum[4] = {0, 0, 0, 0};
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += first[i * along + c];
        for (int i = 0; i < length; ++i) {
            // Adding half the window rounds to nearest. With radius 1 the values 0, 90, 0 become
            // 30, 30, 30; the divisor stays 3 at the edges too.
            for (int c = 0; c < 4; ++c)
                line[static_cast<std::size_t>(i) * 4 + c] =
                    static_cast<uchar>((sum[c] + window / 2) / window);
            if (const int in = i + radius + 1; in < length)
                for (int c = 0; c < 4; ++c)
                    sum[c] += first[in * along + c];
            if (const int out = i - radius; out >= 0)
                for (int c = 0; c < 4; ++c)
                    sum[c] -= first[out * along + c];
        }
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c)
                first[i * along + c] = line[static_cast<std::size_t>(i) * 4 + c];
    }
}

} // namespace

double PilwickGhostSprites::blurRadius(int k) {
    return 1 + 0.3 * k;
}

QImage PilwickGhostSprites::blurred(QImage image, double radius) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0 || !(radius > 0)) return image;
    // Three boxes of this width have the variance of a Gaussian of sigma `radius`.
    const int box = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * radius * radius + 1) - 1) / 2)));
    // Each channel averaged alike and rounded alike stays within its alpha, so the result is still
    // premultiplied.
    for (int pass = 0; pass < 3; ++pass) {
        ghostBoxPass(image.bits(), image.bytesPerLine(), w, h, box, true);
        ghostBoxPass(image.bits(), image.bytesPerLine(), w, h, box, false);
    }
    return image;
}

PilwickGhostSprites::Sprite PilwickGhostSprites::sprite(int k, double scale) {
    // At least step 1, so a scale of 0 neither makes an empty picture nor divides by zero below. A
    // scale of 1.02 gives 16.32, hence step 16, and leaves 1.02 to be applied when drawing.
    const int step = std::max(1, static_cast<int>(std::lround(std::max(scale, 0.0) * scaleSteps)));
    const double stepScale = static_cast<double>(step) / scaleSteps;
    const double radius = blurRadius(k);
    const QSizeF frame = PilwickFigure::frame(PilwickFlightPath::mascotSize);
    const double bleed = PilwickFigure::bleed(PilwickFlightPath::mascotSize);
    // Room for the upright figure and its blur's reach.
    const QPointF centre((frame.width() / 2 + bleed) * stepScale + 3 * radius,
                         (frame.height() / 2 + bleed) * stepScale + 3 * radius);
    // The picture's size and centre follow from `k` and the step alone, so a centre computed anew
    // fits a stored picture.
    const auto key = std::make_pair(k, step);
    auto found = sprites_.find(key);
    if (found == sprites_.end()) {
        // Clearing ends every image reference handed out earlier, so a returned Sprite must be
        // drawn before the next request. Plain insertion into the map leaves references valid.
        if (sprites_.size() >= capacity) sprites_.clear();
        QImage image(static_cast<int>(std::ceil(2 * centre.x())), static_cast<int>(std::ceil(2 * centre.y())),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(centre);
            painter.scale(stepScale, stepScale);
            PilwickFlightView::figure().paint(painter, QPointF(0, 0), PilwickPose{});
        }
        // The margin of 3 times the radius holds the three passes: for the seventh ghost they
        // reach 9 pixels and the margin is 9.3.
        image = blurred(std::move(image), radius);
        found = sprites_.emplace(key, std::move(image)).first;
    }
    return {found->second, centre, scale / stepScale};
}

} // namespace kuvo
