#pragma once

#include "Platform/ScreenCapture.h"

#include <QObject>
#include <QThreadPool>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace kuvo {

class XConnection;

// Window pictures through the Composite extension: the windows are redirected (automatic mode, which
// a running compositing manager allows) and their off-screen pixmaps named on the shared connection; a
// worker reads and scales them on a connection of its own, so the main thread never waits for pixels.
// Without Composite the worker reads the windows themselves, which gives what shows of them. A server
// without either gives no pictures.
class XCompositeScreenCapture final : public ScreenCapture {
public:
    explicit XCompositeScreenCapture(std::shared_ptr<XConnection> x);
    ~XCompositeScreenCapture() override;

    void captureWindows(const std::vector<WindowId>& ids, double maxPoints,
                        std::function<void(Images)> done) override;
    void releaseWindows() override;
    std::optional<QImage> grabArea(const QRectF& rect) const override;
    std::unique_ptr<AreaReader> openArea(const QRectF& rect) const override;

    // What the worker reads: a drawable of the server and the size to give its picture.
    struct Source {
        WindowId window = 0;
        xcb_drawable_t drawable = XCB_NONE;
        QSize size; // pixels
        std::uint8_t depth = 0;
        QSize target; // pixels
        double pixelRatio = 1;
    };
    // Reads and fits the sources on a connection of its own; the pictures it could take.
    static Images read(const std::vector<Source>& sources);

private:
    std::shared_ptr<XConnection> x_;
    bool composite_ = false;
    std::vector<WindowId> redirected_;
    std::vector<xcb_pixmap_t> pixmaps_;
    QObject receiver_;   // delivers results on the main thread while this lives
    QThreadPool worker_; // last: waits for a running read before the rest goes
};

} // namespace kuvo
