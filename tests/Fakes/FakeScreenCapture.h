#pragma once

#include "Platform/Geometry.h"
#include "Platform/ScreenCapture.h"

#include <utility>
#include <vector>

namespace kuvo {

// Captures held until the test finishes them, in any order.
class FakeScreenCapture : public ScreenCapture {
public:
    struct Request {
        std::vector<WindowId> ids;
        double maxPoints;
        std::function<void(Images)> done;
    };

    std::vector<Request> requests;
    int releases = 0;

    void captureWindows(const std::vector<WindowId>& ids, double maxPoints,
                        std::function<void(Images)> done) override {
        requests.push_back({ids, maxPoints, std::move(done)});
    }
    void releaseWindows() override { ++releases; }

    // The screens' picture, top-left pixels of a primary screen as high as it; null: every grab fails.
    QImage screen;
    mutable std::vector<QRectF> grabs;
    std::optional<QImage> grabArea(const QRectF& rect) const override {
        grabs.push_back(rect);
        if (screen.isNull()) return std::nullopt;
        return screen.copy(flipRect(rect, screen.height()).toAlignedRect());
    }

    // Ends request `index` with `images`, as the worker's result arriving on the main thread.
    void finish(std::size_t index, Images images) {
        auto done = std::move(requests.at(index).done);
        if (done) done(std::move(images));
    }
};

} // namespace kuvo
