#pragma once

#include "Platform/Windows.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

// Repeated reads of one area of the screens, for a stream of frames. Made on the main thread, then used
// by one other thread only, which may block in it; it holds its own link to the display server.
class AreaReader {
public:
    virtual ~AreaReader() = default;
    // The area's pixels now, BGRA in memory (Format_RGB32), our own windows included; none when the display
    // server gave nothing: it cannot be reached, refused the read, went away, or the screens changed. Once
    // none, always none.
    virtual std::optional<QImage> read() = 0;
};

// Pictures of the screen and of other programs' windows.
class ScreenCapture {
public:
    using Images = std::map<WindowId, QImage>;

    // A window's picture size: `pixels` taken, standing for `points` on screen.
    struct Fit {
        QSize pixels;
        QSize points;
    };
    // Fits a window of `size` points within `maxPoints` on its longer side, never enlarging it; each side
    // counts as at least one point. Whole points first, then `pixelRatio` pixels per point.
    static Fit fit(const QSizeF& size, double maxPoints, double pixelRatio);

    virtual ~ScreenCapture() = default;
    // Starts picturing the windows of `ids` that show on screen now (never a minimised one), each fitted
    // to `maxPoints`, with the images' device pixel ratio set. Returns at once; `done` runs once, later, on
    // the main thread, with what could be taken: every failure only shrinks the map. The windows stay
    // prepared for pictures until `releaseWindows`.
    virtual void captureWindows(const std::vector<WindowId>& ids, double maxPoints,
                                std::function<void(Images)> done) = 0;
    // Gives back what the pictures held of the windows; a capture still running gets fewer images.
    virtual void releaseWindows() = 0;
    // The pixels of `rect` (global bottom-left points) as the screens show them now, our own windows
    // included, cut to the screens: an empty image when nothing of it is on one, none when the display
    // server gave nothing. Main thread; the caller waits for the one read.
    virtual std::optional<QImage> grabArea(const QRectF& rect) const = 0;
    // A reader of `rect` (global bottom-left points) in screen pixels, cut to the screens; it reaches the
    // display server at its first read.
    virtual std::unique_ptr<AreaReader> openArea(const QRectF& rect) const = 0;
};

} // namespace kuvo
