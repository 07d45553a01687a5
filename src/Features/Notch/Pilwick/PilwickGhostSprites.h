#pragma once

#include <QImage>
#include <QPointF>
#include <map>
#include <utility>

namespace kuvo {

// The flight's blurred ghosts, each drawn and blurred once and reused: a ghost's picture depends only on
// its place in the trail (its blur) and its size, and a blur looks the same turned, so the angle is
// applied as it is laid on. Blurring afresh every frame cost about ten times the frame's budget. The
// pictures have one pixel per point whatever the display's ratio: a blur of a point or more leaves no
// detail a finer picture would keep, and costs a quarter at ratio 2. Lives as long as one flight's window.
class PilwickGhostSprites {
public:
    // Sizes are kept in steps of 1/16 of the flight size, and the step's picture scaled by what is left:
    // at most 3 %, which the blur hides.
    static constexpr int scaleSteps = 16;
    // More than a whole flight asks for (seven ghosts through every size it passes); a longer run
    // starts afresh rather than growing.
    static constexpr std::size_t capacity = 160;

    struct Sprite {
        const QImage& image;
        // The figure's centre in the image, in device-independent pixels.
        QPointF centre;
        // What is left of the asked scale once the step's picture is used.
        double scale;
    };

    // The blur of the ghost `k` places behind the mascot, in points.
    static double blurRadius(int k);
    // A box blur of three passes, near a Gaussian of the given radius in pixels; premultiplied ARGB.
    static QImage blurred(QImage image, double radius);

    // The ghost `k` places behind the mascot (1…7) at `scale`, blurred, upright.
    Sprite sprite(int k, double scale);
    std::size_t size() const { return sprites_.size(); }

private:
    std::map<std::pair<int, int>, QImage> sprites_;
};

} // namespace kuvo
