#pragma once

#include "Platform/Geometry.h"
#include "Platform/ScreenCapture.h"

#include <memory>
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

    // Readers of an area: made by `areaReaders` when set, else each read is the screen picture's area as
    // it was when opened (none when it was null).
    std::function<std::unique_ptr<AreaReader>(const QRectF&)> areaReaders;
    mutable std::vector<QRectF> openedAreas;
    std::unique_ptr<AreaReader> openArea(const QRectF& rect) const override {
        openedAreas.push_back(rect);
        if (areaReaders) return areaReaders(rect);
        struct StillReader : AreaReader {
            std::optional<QImage> picture;
            std::optional<QImage> read() override { return picture; }
        };
        auto reader = std::make_unique<StillReader>();
        if (!screen.isNull()) reader->picture = screen.copy(flipRect(rect, screen.height()).toAlignedRect());
        return reader;
    }

    // Ends request `index` with `images`, as the worker's result arriving on the main thread.
    void finish(std::size_t index, Images images) {
        auto done = std::move(requests.at(index).done);
        if (done) done(std::move(images));
    }
};

} // namespace kuvo
