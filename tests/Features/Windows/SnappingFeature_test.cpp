// The snapping actions on fake windows and screens: target frames, cycling, restore, displays and the
// shortcuts and switches of the module.

#include "Fakes/FakePointerEvents.h"
#include "Fakes/TestPlatform.h"
#include "Features/Windows/SnapDragMonitor.h"
#include "Features/Windows/SnapGeometry.h"
#include "Features/Windows/SnappingFeature.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Action = SnappingAction;

constexpr WindowId windowId = 7;
const QRectF startFrame(200, 200, 400, 300);

DisplayInfo screenAt(const QRectF& frame, const QRectF& visible, const char* name = "S") {
    return DisplayInfo{QString::fromLatin1(name), frame, visible, 1.0, false};
}

// The visible frame starts at x 100 and is narrower than the screen, so an action that measured
// the whole screen would fail: its left half would be 600 wide at x 0, not 500 at x 100.
struct SnappingTest : ::testing::Test {
    SnappingTest() {
        // The visible frame of the worked numbers: 1000 wide at x 100.
        test.displays->setScreens({screenAt({0, 0, 1200, 900}, {100, 0, 1000, 880})});
        addWindow(windowId, startFrame);
        test.windows->active = windowId;
    }

    // Windows share one pid unless a test passes another, so they count as one application; the
    // dialog case further down relies on that. The window added by the constructor stays at
    // `stack.front()`, where tests reset its frame.
    void addWindow(WindowId id, const QRectF& frame, std::int64_t pid = 4242) {
        WindowInfo info;
        info.id = id;
        info.pid = pid;
        info.frame = frame;
        test.windows->stack.push_back(info);
    }
    QRectF frame(WindowId id = windowId) const { return test.windows->window(id)->frame; }
    // Returns the frame of `windowId` even when another window is active; tests that act on other
    // windows call `snapping.perform` and `frame(id)` themselves.
    QRectF perform(Action action) {
        snapping.perform(action);
        return frame();
    }

    TestPlatform test;
    FakePointerEvents& pointer = *test.pointerEvents;
    // Takes its context from `test`, so it must stay declared after it. It is built before the
    // constructor body sets the screens and adds the window.
    SnappingFeature snapping{test.context};
};

// Y grows upwards, so the top half starts at y 440. A third of 1000 is 333.33: the centre third
// runs from 433.33 to 766.67, which rounds outward to 433 and 767 and gives a width of 334.
// Neighbouring thirds therefore overlap by a point.
TEST_F(SnappingTest, EveryActionOnOneScreenLandsOnItsTarget) {
    struct Case {
        Action action;
        QRectF expected;
    };
    // Visible frame x 100..1100, y 0..880; the window 400 × 300 at (200, 200).
    const std::vector<Case> cases{
        {Action::leftHalf, {100, 0, 500, 880}},
        {Action::rightHalf, {600, 0, 500, 880}},
        {Action::maximize, {100, 0, 1000, 880}},
        {Action::center, {400, 290, 400, 300}},
        {Action::topLeft, {100, 440, 500, 440}},
        {Action::topRight, {600, 440, 500, 440}},
        {Action::bottomLeft, {100, 0, 500, 440}},
        {Action::bottomRight, {600, 0, 500, 440}},
        {Action::topHalf, {100, 440, 1000, 440}},
        {Action::bottomHalf, {100, 0, 1000, 440}},
        {Action::firstThird, {100, 0, 334, 880}}, // rounded outward
        {Action::centerThird, {433, 0, 334, 880}},
        {Action::lastThird, {766, 0, 334, 880}},
        {Action::firstTwoThirds, {100, 0, 667, 880}},
        {Action::lastTwoThirds, {433, 0, 667, 880}},
        {Action::almostMaximize, {150, 44, 900, 792}},
        {Action::larger, {180, 180, 440, 340}},
        {Action::smaller, {220, 220, 360, 260}},
        {Action::nextDisplay, startFrame}, // one display: the frame stays
        {Action::previousDisplay, startFrame},
    };
    for (const Case& c : cases) {
        // Centring and resizing start from the current frame, so each case needs the same one. The
        // clock stands still, but no action comes twice, so no size cycles.
        test.windows->stack.front().frame = startFrame;
        EXPECT_EQ(perform(c.action), c.expected) << snappingActionName(c.action).toStdString();
    }
}

TEST_F(SnappingTest, ResizingKeepsTheMinimumAndTheBounds) {
    const QRectF large(0, 0, 2000, 2000);
    EXPECT_EQ(SnapGeometry::resized({100, 100, 400, 300}, 40, large), QRectF(80, 80, 440, 340));
    // At the minimum size a smaller step only moves the window.
    EXPECT_EQ(SnapGeometry::resized({100, 100, 200, 150}, -40, large), QRectF(120, 120, 200, 150));
    // Touching the right edge it grows leftwards by the whole amount.
    EXPECT_EQ(SnapGeometry::resized({1600, 100, 400, 300}, 40, large), QRectF(1560, 80, 440, 340));
    // Repeated growth stops at the bounds, at their left and bottom edges.
    QRectF frame(700, 700, 400, 300);
    // Width needs 15 steps of 40 to go from 400 to 1000 and height 13 to go from 300 to 800. The
    // remaining steps check that a frame filling the bounds stays put. The start touches the right
    // edge (700 + 400 = 1100) and reaches past the top (1000 against 850).
    for (int i = 0; i < 60; ++i)
        frame = SnapGeometry::resized(frame, 40, {100, 50, 1000, 800});
    EXPECT_EQ(frame, QRectF(100, 50, 1000, 800));
}

// The widths run half, two thirds, one third of 1000 and then back to half. The two waits of 2.9 s
// add up to 5.8 s, so a limit counted from the first press would break the cycle at the third.
TEST_F(SnappingTest, HalvesCycleOnQuickRepeatsOfOneActionOnOneWindow) {
    EXPECT_EQ(perform(Action::leftHalf).width(), 500);
    test.clock->advance(2900ms);
    EXPECT_EQ(perform(Action::leftHalf).width(), 667);
    test.clock->advance(2900ms); // measured from the previous press
    EXPECT_EQ(perform(Action::leftHalf).width(), 334);
    test.clock->advance(1s);
    EXPECT_EQ(perform(Action::leftHalf).width(), 500);
    // Exactly 3 s is already too late: the previous press gave 500, so a cycle still running would
    // give 667 here.
    test.clock->advance(3s);
    EXPECT_EQ(perform(Action::leftHalf).width(), 500);
    // Another action starts over.
    perform(Action::rightHalf);
    // No time has passed since the last left half, so only the right half in between explains 500
    // instead of 667.
    EXPECT_EQ(perform(Action::leftHalf).width(), 500);

    snapping.setCycleSizes(false);
    // `value_or(true)` makes an absent setting fail as well, so this passes only if false was
    // really stored.
    EXPECT_FALSE(test.defaults.boolean(QStringLiteral("snapping.cycle")).value_or(true));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(perform(Action::leftHalf).width(), 500);
}

TEST_F(SnappingTest, RestoreReturnsToTheFrameBeforeTheFirstSnapOnce) {
    perform(Action::leftHalf);
    perform(Action::rightHalf);
    // The second snap must not overwrite the remembered frame, or this would return to the left
    // half.
    EXPECT_EQ(perform(Action::restore), startFrame);
    const auto requests = test.windows->frameRequests.size();
    // The first restore used up the entry, so this one must not even send a frame request.
    snapping.perform(Action::restore);
    EXPECT_EQ(test.windows->frameRequests.size(), requests);
}

TEST_F(SnappingTest, TheRememberedTableStartsOverPastSixtyFourWindows) {
    // Ids 100 to 164 are 65 windows and 200 is the 66th, so the limit of 64 has been passed by the
    // time 200 is restored. Window 100 has lost its entry and stays maximized, while the newest
    // entry is kept.
    for (WindowId id = 100; id < 165; ++id) {
        addWindow(id, {10, 10, 300, 200});
        test.windows->active = id;
        snapping.perform(Action::maximize);
    }
    addWindow(200, {20, 20, 300, 200});
    test.windows->active = 200;
    snapping.perform(Action::maximize);

    test.windows->active = 100;
    snapping.perform(Action::restore);
    EXPECT_EQ(frame(100), QRectF(100, 0, 1000, 880)); // forgotten
    test.windows->active = 200;
    snapping.perform(Action::restore);
    EXPECT_EQ(frame(200), QRectF(20, 20, 300, 200));
}

TEST_F(SnappingTest, DisplaysWrapLeftToRightAndCapTheSize) {
    // Listed out of order; ordered by left edge they are B, A, C.
    test.displays->setScreens({screenAt({0, 0, 1000, 800}, {0, 0, 1000, 800}, "A"),
                               screenAt({-800, 0, 800, 600}, {-800, 0, 800, 600}, "B"),
                               screenAt({1000, 0, 500, 400}, {1000, 0, 500, 400}, "C")});
    const auto screens = test.displays->screens();
    // Indexes refer to the list as given, not to the order by left edge: C is 2, B is 1 and A is
    // 0.
    EXPECT_EQ(SnapGeometry::adjacentScreen(screens, 2, 1), 1u);  // rightmost to leftmost
    EXPECT_EQ(SnapGeometry::adjacentScreen(screens, 1, -1), 2u); // and back
    EXPECT_EQ(SnapGeometry::adjacentScreen(screens, 0, 1), 2u);

    // A window twice as wide as its display's visible frame (C) gets at most the target's (B) width.
    test.windows->stack.front().frame = QRectF(1000, 100, 1000, 200);
    // Position and size scale with the visible frames. From C (500 × 400) to B (800 × 600), y 100
    // is a quarter and becomes 150, and height 200 is a half and becomes 300. Width 1000 is twice
    // C's and would become 1600, so it is capped at 800.
    EXPECT_EQ(perform(Action::nextDisplay), QRectF(-800, 150, 800, 300));
    // The way back starts from the capped frame: 800 fills B, so it becomes 500, and the original
    // width of 1000 does not return.
    EXPECT_EQ(perform(Action::previousDisplay), QRectF(1000, 100, 500, 200));
}

TEST_F(SnappingTest, NothingMovesWithoutPermissionOrWithOurOwnWindowInFront) {
    test.permissions->accessibility = false;
    snapping.perform(Action::leftHalf);
    EXPECT_EQ(test.permissions->accessibilityRequests, 1);
    test.permissions->accessibility = true;

    // The process id of the test itself marks the window as our own.
    addWindow(8, {0, 0, 300, 300}, QCoreApplication::applicationPid());
    test.windows->active = 8;
    snapping.perform(Action::leftHalf);
    // Covers both attempts above, the one without permission and the one on our own window.
    EXPECT_TRUE(test.windows->frameRequests.empty());

    // A dialog in front places its application's frontmost standard window.
    addWindow(9, {0, 0, 100, 100});
    test.windows->stack.back().standard = false;
    test.windows->active = 9;
    // Window 9 is not standard and has the same pid as `windowId`; window 8 is standard but
    // belongs to another process, so it is passed over.
    EXPECT_EQ(snapping.focusedWindow(), windowId);
}

TEST_F(SnappingTest, ShortcutsAreBoundWhileRunning) {
    snapping.start();
    EXPECT_EQ(test.hotKeys->registrations().size(), 21u + 10u) << "the actions, the layout slots and undo";
    EXPECT_EQ(test.hotKeys->registration(101)->keyCode, 123u);
    EXPECT_EQ(test.hotKeys->registration(121)->modifiers, 0x1900u);
    // Goes through the binding, unlike the tests above, which call `perform` without starting the
    // module.
    test.hotKeys->press(123, 0x1800); // Ctrl+Alt+Left
    EXPECT_EQ(frame(), QRectF(100, 0, 500, 880));
    snapping.stop();
    EXPECT_TRUE(test.hotKeys->registrations().empty());
}

TEST_F(SnappingTest, TheDragSwitchStartsAndStopsTheDragMonitor) {
    EXPECT_TRUE(snapping.snapByDragging()); // absent means on
    snapping.start();
    EXPECT_EQ(pointer.monitors().size(), 3u) << "the press, the drag and the release";
    // Takes effect at once while the module runs, and is stored as well.
    snapping.setSnapByDragging(false);
    EXPECT_TRUE(pointer.monitors().empty());
    EXPECT_FALSE(test.defaults.boolean(QStringLiteral("snapping.drag")).value_or(true));
    snapping.setSnapByDragging(true);
    EXPECT_EQ(pointer.monitors().size(), 3u);
    snapping.stop();
    EXPECT_TRUE(pointer.monitors().empty());
    // Off, starting the module leaves drags alone.
    snapping.setSnapByDragging(false);
    // The switch was changed while the module was stopped, so `start` itself has to respect it.
    snapping.start();
    EXPECT_TRUE(pointer.monitors().empty());
    snapping.stop();
}

} // namespace
} // namespace kuvo
