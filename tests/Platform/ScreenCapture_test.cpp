// The size of a window's picture: fitted within the longest side, never enlarged, whole points first.

#include "Platform/ScreenCapture.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(ScreenCaptureFitTest, FitsTheLongerSideAndNeverEnlarges) {
    struct Case {
        QSizeF window;
        double ratio;
        QSize pixels, points;
    };
    const std::vector<Case> cases{
        {{1200, 600}, 2, {800, 400}, {400, 200}},
        {{1200, 600}, 1, {400, 200}, {400, 200}},
        {{300, 200}, 2, {600, 400}, {300, 200}},
        {{600, 1000}, 1.5, {360, 600}, {240, 400}},
        {{800, 3}, 1, {400, 1}, {400, 1}}, // whole points of the scaled size
        {{200, 0}, 2, {400, 2}, {200, 1}}, // no height counts as one point
        {{0, 0}, 1, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const auto fit = ScreenCapture::fit(c.window, 400, c.ratio);
        EXPECT_EQ(fit.pixels, c.pixels) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(fit.points, c.points) << c.window.width() << "x" << c.window.height();
    }
}

} // namespace
} // namespace kuvo
