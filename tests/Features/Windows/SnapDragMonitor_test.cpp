// Drag-to-edge snapping on fake pointer events, windows, screens and a fake clock: the zones, the check
// that the window follows the pointer, the footprint and the placing on release.

#include "Fakes/FakePointerEvents.h"
#include "Fakes/TestPlatform.h"
#include "Features/Windows/FootprintWindow.h"
#include "Features/Windows/SnapDragMonitor.h"
#include "Features/Windows/SnapZone.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Side = FakePointerEvents::Side;

TEST(SnapZoneTest, BandsAndCornersOfAScreen) {
    const QRectF screen(0, 0, 1000, 800);
    struct Case {
        QPointF point;
        std::optional<SnapZone> zone;
    };
    const std::vector<Case> cases{
        {{500, 800}, SnapZone::maximize},   {{500, 795}, SnapZone::maximize},
        {{500, 794}, std::nullopt},         {{89, 800}, SnapZone::topLeft},
        {{90, 800}, SnapZone::maximize},    {{911, 799}, SnapZone::topRight},
        {{0, 400}, SnapZone::leftHalf},     {{5, 400}, SnapZone::leftHalf},
        {{6, 400}, std::nullopt},           {{0, 711}, SnapZone::topLeft},
        {{0, 710}, SnapZone::leftHalf},     {{0, 89}, SnapZone::bottomLeft},
        {{999, 400}, SnapZone::rightHalf},  {{999, 750}, SnapZone::topRight},
        {{999, 50}, SnapZone::bottomRight}, {{500, 0}, std::nullopt},
        {{89, 3}, SnapZone::bottomLeft},    {{911, 5}, SnapZone::bottomRight},
        {{500, 400}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapZones::at(c.point, screen), c.zone) << c.point.x() << "," << c.point.y();

    const QRectF visible(0, 0, 1000, 780);
    EXPECT_EQ(SnapZones::rect(SnapZone::leftHalf, visible), QRectF(0, 0, 500, 780));
    EXPECT_EQ(SnapZones::rect(SnapZone::topRight, visible), QRectF(500, 390, 500, 390));
    EXPECT_EQ(SnapZones::rect(SnapZone::maximize, visible), visible);
}

struct SnapDragTest : ::testing::Test {
    SnapDragTest() {
        test.displays->setScreens(
            {{QStringLiteral("A"), {0, 0, 1000, 800}, {0, 0, 1000, 780}, 1.0, true},
             {QStringLiteral("B"), {1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 1.0, false}});
        WindowInfo info;
        info.id = 5;
        info.frame = QRectF(300, 300, 400, 300);
        test.windows->stack.push_back(info);
        monitor.start();
    }

    // The pointer moves with the left button down; the window follows it when `follows`.
    void drag(QPointF to, bool follows = true) {
        test.clock->advance(70ms);
        if (follows) {
            QRectF& frame = test.windows->stack.front().frame;
            frame.moveTopLeft(QPointF(300, 300) + (to - start));
        }
        pointer.send(Side::global, PointerEventType::leftMouseDragged, to);
    }
    void release() { pointer.send(Side::global, PointerEventType::leftMouseUp, pointer.location()); }
    bool shown() const { return monitor.footprint().isVisible(); }

    TestPlatform test;
    FakePointerEvents pointer;
    const QPointF start{500, 580};
    std::vector<std::pair<WindowId, QRectF>> applied;
    SnapDragMonitor monitor{
        {pointer, *test.windows, *test.displays, *test.permissions, *test.clock, *test.scheduler},
        [] { return std::optional<WindowId>(5); },
        [this](WindowId id, const QRectF& frame) { applied.emplace_back(id, frame); }};
};

TEST_F(SnapDragTest, AFollowingWindowDroppedAtTheLeftEdgeTakesTheLeftHalf) {
    drag(start);
    drag({0, 400});
    ASSERT_TRUE(shown());
    // The footprint is inset by 4 points; on X its geometry is top-left based.
    EXPECT_EQ(monitor.footprint().geometry(), QRect(4, 24, 492, 772));
    release();
    EXPECT_FALSE(shown());
    test.scheduler->advance(49ms);
    EXPECT_TRUE(applied.empty());
    test.scheduler->advance(1ms);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].second, QRectF(0, 0, 500, 780)); // not inset, not rounded
}

TEST_F(SnapDragTest, TheFootprintFollowsZonesAndScreensAndHidesAwayFromEdges) {
    drag(start);
    drag({0, 400});
    drag({0, 750}); // near the top of the left edge
    EXPECT_EQ(monitor.footprint().geometry(), QRect(4, 24, 492, 382));
    drag({1999, 400}); // the right edge of the second screen
    EXPECT_EQ(monitor.footprint().geometry(), QRect(1504, 4, 492, 792));
    drag({500, 400});
    EXPECT_FALSE(shown());
    release();
    test.scheduler->advance(100ms);
    EXPECT_TRUE(applied.empty());
}

TEST_F(SnapDragTest, FollowChecksAreThrottledAndNeedTenPointsOfTravel) {
    drag(start);
    // Within 0.06 s of the last check nothing is decided, even at an edge.
    test.clock->advance(10ms);
    pointer.send(Side::global, PointerEventType::leftMouseDragged, {0, 400});
    EXPECT_FALSE(shown());
    // Less than 10 points from the start: still undecided.
    drag(start + QPointF(6, 6));
    drag({0, 400});
    EXPECT_TRUE(shown());
}

TEST_F(SnapDragTest, AWindowThatDoesNotFollowIsIgnoredAfterEightyPoints) {
    drag(start);
    drag(start + QPointF(50, 0), false); // selecting text: the window stays
    drag(start + QPointF(0, -3), true);  // back near the start, the window now matches
    test.windows->stack.front().frame.moveTopLeft({300, 300});
    drag(start + QPointF(81, 0), false);
    drag({0, 400}); // the rest of the press is ignored
    EXPECT_FALSE(shown());
    release();
    test.scheduler->advance(100ms);
    EXPECT_TRUE(applied.empty());
    // The next press starts afresh.
    drag(start);
    drag({0, 400});
    EXPECT_TRUE(shown());
}

TEST_F(SnapDragTest, AWindowWithinEightPointsFollows) {
    drag(start);
    test.clock->advance(70ms);
    test.windows->stack.front().frame.moveTopLeft(QPointF(300, 300) + QPointF(-50 + 7.5, 0));
    pointer.send(Side::global, PointerEventType::leftMouseDragged, {start.x() - 50, start.y()});
    test.clock->advance(70ms);
    pointer.send(Side::global, PointerEventType::leftMouseDragged, {0, 400});
    EXPECT_TRUE(shown());
}

TEST_F(SnapDragTest, AWindowTheWindowManagerMovesAMomentLaterStillFollows) {
    drag(start);
    drag(start + QPointF(-60, 0), false); // not moved yet
    // It lands where the pointer was, while the pointer is already further on.
    test.windows->stack.front().frame.moveTopLeft(QPointF(240, 300));
    drag({0, 400}, false);
    EXPECT_TRUE(shown());
    release();
    test.windows->stack.front().frame.moveTopLeft({300, 300});
    drag(start);
    drag(start + QPointF(-60, 0), false);
    // Where the pointer was more than 0.2 s ago is too long a lag: the press is ignored.
    test.clock->advance(200ms);
    test.windows->stack.front().frame.moveTopLeft(QPointF(240, 300));
    drag({0, 400}, false);
    EXPECT_FALSE(shown());
}

// The window manager moves the window from the press on. A drag first heard far from the press (the pointer
// jumped there, or was looked at late) follows whether the window had moved by that first look or not.
TEST_F(SnapDragTest, ADragFirstHeardFarFromThePressStillFollows) {
    for (const bool movedByTheFirstLook : {false, true}) {
        SCOPED_TRACE(movedByTheFirstLook);
        test.windows->stack.front().frame.moveTopLeft({300, 300});
        pointer.send(Side::global, PointerEventType::leftMouseDown, start);
        drag(start + QPointF(-150, 0), movedByTheFirstLook);
        drag(start + QPointF(-300, 0));
        drag({0, 400});
        EXPECT_TRUE(shown());
        release();
    }
}

// A pointer that reaches the edge within the check interval and stays there sends nothing more: the check
// comes once the interval has passed, where the pointer was last heard.
TEST_F(SnapDragTest, APointerHeldAtTheEdgeIsCheckedOnceTheIntervalHasPassed) {
    pointer.send(Side::global, PointerEventType::leftMouseDown, start);
    pointer.send(Side::global, PointerEventType::leftMouseDragged, start + QPointF(-2, 0));
    test.scheduler->advance(20ms);
    test.windows->stack.front().frame.moveTopLeft(QPointF(300, 300) + (QPointF(0, 400) - start));
    pointer.send(Side::global, PointerEventType::leftMouseDragged, {0, 400});
    EXPECT_FALSE(shown());
    test.scheduler->advance(40ms);
    EXPECT_FALSE(shown()) << "not before 0.06 s";
    test.scheduler->advance(1ms);
    EXPECT_TRUE(shown());
    release();
    test.scheduler->advance(50ms);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].second, QRectF(0, 0, 500, 780));

    // A text selection held still is checked once as well, and stays unfollowed.
    test.windows->stack.front().frame.moveTopLeft({300, 300});
    pointer.send(Side::global, PointerEventType::leftMouseDown, start);
    pointer.send(Side::global, PointerEventType::leftMouseDragged, start + QPointF(-2, 0));
    test.scheduler->advance(20ms);
    pointer.send(Side::global, PointerEventType::leftMouseDragged, {0, 400});
    test.scheduler->advance(100ms);
    EXPECT_FALSE(shown());
    EXPECT_EQ(test.scheduler->pendingCount(), 0u) << "one look, then nothing while it is held";
}

TEST_F(SnapDragTest, StoppingOrNoPermissionShowsNothing) {
    drag(start);
    drag({0, 400});
    monitor.stop();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(pointer.monitors().empty());

    monitor.start();
    test.permissions->accessibility = false;
    drag(start);
    drag({0, 400});
    EXPECT_FALSE(shown());
}

TEST_F(SnapDragTest, TheFootprintFadesInWithACompositorAndIsARingWithoutOne) {
    drag(start);
    drag({0, 400});
    FootprintWindow& footprint = monitor.footprint();
    EXPECT_TRUE(footprint.mask().isEmpty());
    EXPECT_EQ(footprint.windowOpacity(), 0.0);
    test.scheduler->advance(120ms);
    EXPECT_EQ(footprint.windowOpacity(), 1.0);
    release();

    test.displays->setCompositing(false);
    drag(start);
    drag({0, 400});
    EXPECT_EQ(footprint.windowOpacity(), 1.0);
    EXPECT_TRUE(footprint.mask().contains(QPoint(0, footprint.height() / 2)));
    EXPECT_FALSE(footprint.mask().contains(QPoint(footprint.width() / 2, footprint.height() / 2)));
}

} // namespace
} // namespace kuvo
