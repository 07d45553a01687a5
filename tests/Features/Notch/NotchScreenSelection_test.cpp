// Which screens get a notch panel, and the panel under the pointer.

#include "Features/Notch/NotchScreenSelection.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Each expected list holds indexes into hasNotch. Notched screens come before plain ones, so
// {false, true} everywhere gives {1, 0}. With one display a single index remains: the notched
// screen if there is one, otherwise screen 0. Without islands the plain screens drop out, which
// can leave the list empty.
TEST(NotchScreenSelectionTest, Pick) {
    struct Case {
        const char* name;
        std::vector<bool> hasNotch;
        bool allDisplays;
        bool showWithoutNotch;
        std::vector<size_t> expected;
    };
    const Case cases[] = {
        {"one plain screen, islands, one display", {false}, false, true, {0}},
        {"external first, built-in second, everywhere", {false, true}, true, true, {1, 0}},
        {"external first, built-in second, one display", {false, true}, false, true, {1}},
        {"no notch and no islands", {false, false}, true, false, {}},
        {"no notch and no islands, one display", {false, false}, false, false, {}},
        {"three plain screens everywhere", {false, false, false}, true, true, {0, 1, 2}},
        {"three plain screens, one display", {false, false, false}, false, true, {0}},
        {"notched screens only", {true, false, true}, true, false, {0, 2}},
        {"no screen", {}, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotchScreenSelection::pick(c.hasNotch, c.allDisplays, c.showWithoutNotch), c.expected);
    }
}

// Here y grows upwards, so the second screen covers x 1920 to 3840 and y 200 to 1280. A point on
// the upper or lower y bound belongs to the screen, while one on the right x bound does not:
// {3840, 500} matches no frame and falls back to index 0.
TEST(NotchScreenSelectionTest, ActivePanelTakesTheTopEdgeButNotTheRightEdge) {
    // Two 1920 × 1080 screens side by side, the second one 200 higher.
    const std::vector<QRectF> frames{QRectF(0, 0, 1920, 1080), QRectF(1920, 200, 1920, 1080)};
    struct Case {
        const char* name;
        QPointF pointer;
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {"inside the second", {2000, 600}, 1},
        {"top edge of the second", {2000, 1280}, 1},
        {"top edge of the first", {100, 1080}, 0},
        {"right edge of the first is the second's left edge", {1920, 500}, 1},
        {"right edge of the second", {3840, 500}, 0},
        {"bottom edge of the second", {2500, 200}, 1},
        {"under the second", {2500, 100}, 0},
        {"off every screen", {-50, -50}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotchScreenSelection::activeIndex(frames, c.pointer), c.expected);
    }
    // With no frames there is no first screen to fall back to, so the result is empty instead of
    // 0.
    EXPECT_EQ(NotchScreenSelection::activeIndex({}, QPointF(0, 0)), std::nullopt);
}

} // namespace
} // namespace kuvo
