// One screen's notch panel on fakes and a fake clock: hovering, leaving, guards while open, full screen,
// desktop changes, the status menu and window levels.

#include "Fakes/FakePointerEvents.h"
#include "Fakes/TestPlatform.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/MouseEventHub.h"
#include "Features/Notch/NotchHaptics.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchWindowController.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Side = FakePointerEvents::Side;

// Screen coordinates with y growing upwards on a 1920 × 1080 screen, so the island hangs from y =
// 1080 and larger values are nearer to the top edge.
const QPointF kOnIsland(960, 1070);
const QPointF kAtTopEdge(960, 1080);
const QPointF kInBody(700, 950);
const QPointF kBelowBody(960, 870); // out of the body, inside the watchdog's wider zone
const QPointF kFarAway(100, 100);

// Declaration order matters: the hub, the haptics and the services refer to members above them,
// and the controller uses the services. The controller comes last, so it is destroyed while the
// things it works on still exist.
struct ControllerFixture : ::testing::Test {
    TestPlatform t;
    FakePointerEvents pointer;
    MouseEventHub hub{pointer};
    NotchHaptics haptics{*t.platform.haptics, t.defaults};
    NotchPanelServices services{
        *t.scheduler, *t.clock, t.defaults, *t.displays, *t.windows, *t.permissions, *t.floatingPanels,
        pointer,      hub,      {},         {},          nullptr,    &haptics};
    CalendarBridge calendar;
    std::unique_ptr<NotchWindowController> controller;

    // The screen has to be set first, because make() takes the first entry of the display list.
    void SetUp() override {
        t.displays->setSingleScreen(1920, 1080);
        make();
    }
    // Replaces the controller, so tests call it again after changing the screens or the services.
    // The new controller is built before the assignment destroys the old one, so for a moment both
    // exist on the same hub.
    void make() {
        controller = std::make_unique<NotchWindowController>(services, t.displays->screens()[0], calendar);
    }
    NotchModel& model() { return controller->model(); }
    int level() { return controller->panel().level(); }
    // Goes through the fake pointer source, so the event travels through the hub to the controller
    // instead of calling it directly.
    void move(QPointF at, PointerEventType type = PointerEventType::mouseMoved) {
        pointer.send(Side::global, type, at);
    }
    void advance(std::chrono::milliseconds by) { t.scheduler->advance(by); }
    // Relies on no hover delay being stored, which makes it 300 ms. A failed ASSERT ends only this
    // helper, not the test that called it.
    void openByHover() {
        move(kOnIsland);
        advance(300ms);
        ASSERT_TRUE(model().expanded());
    }
    // Long enough for the closing animation and the step to the resting state after it, where the
    // level drops and the black is switched off.
    void restAfterClosing() { advance(3s); }
};

// Each row is checked 1 ms before its delay and again at it, which fixes the moment of opening to
// the millisecond. Zero and negative values wait 300 ms like an absent one.
TEST_F(ControllerFixture, HoverOpensAfterTheStoredDelay) {
    struct Case {
        std::optional<double> stored;
        std::chrono::milliseconds delay;
    };
    for (const Case c : {Case{0.5, 500ms}, Case{0.0, 300ms}, Case{-2.0, 300ms}, Case{std::nullopt, 300ms}}) {
        if (c.stored)
            t.defaults.set(QStringLiteral("notch.hoverDelay"), *c.stored);
        else
            t.defaults.remove(QStringLiteral("notch.hoverDelay"));
        // A fresh controller for each row, so the panel opened by the row before does not count as
        // already expanded.
        make();
        move(kOnIsland);
        advance(c.delay - 1ms);
        EXPECT_FALSE(model().expanded()) << c.delay.count();
        advance(1ms);
        EXPECT_TRUE(model().expanded()) << c.delay.count();
        EXPECT_EQ(controller->panel().frame(), controller->geometry().expandedFrame);
    }
}

TEST_F(ControllerFixture, OpeningTicksAtTheStoredLevel) {
    // Level 1 opens the actuator once and ticks through it; the system feedback stands in without one.
    const auto openAndClose = [&] {
        controller->expandNow();
        // expandNow leaves the last part of opening to a scheduled step, so the model is expanded
        // only after the scheduler has run.
        advance(1ms);
        ASSERT_TRUE(model().expanded());
        controller->collapseNow();
        advance(1s);
    };
    openAndClose();
    openAndClose();
    // The counters add up over the whole test. Two openings give two actuations but a single open,
    // so the actuator is kept between ticks.
    EXPECT_EQ(t.haptics->opens, 1);
    EXPECT_EQ(t.haptics->actuations, 2);
    EXPECT_EQ(t.haptics->feedbacks, 0);

    // Level 2 never touches the actuator; level 0 plays nothing.
    t.defaults.set(QStringLiteral("notch.haptic"), 2);
    openAndClose();
    // Still 2 from the level 1 part, so the whole tick at level 2 went to the system feedback.
    EXPECT_EQ(t.haptics->actuations, 2);
    EXPECT_EQ(t.haptics->feedbacks, 1);
    t.defaults.set(QStringLiteral("notch.haptic"), 0);
    openAndClose();
    EXPECT_EQ(t.haptics->feedbacks, 1);

    // No actuator that opens: the feedback every time, and the opening is never tried again.
    FakeHaptics none;
    none.hasActuator = false;
    NotchHaptics fallback(none, t.defaults);
    // Back to the level for an absent key. The stored 0 would keep play() silent and the feedback
    // count at 0.
    t.defaults.remove(QStringLiteral("notch.haptic"));
    fallback.play();
    fallback.play();
    EXPECT_EQ(none.opens, 1);
    EXPECT_EQ(none.actuations, 0);
    EXPECT_EQ(none.feedbacks, 2);
}

// The pointer spends 200 ms inside before leaving and 200 ms after returning. Together that is
// more than the 300 ms delay, but the time does not add up: opening takes 300 unbroken
// milliseconds from the return.
TEST_F(ControllerFixture, LeavingTheZoneBeforeTheDelayCancelsAndReenteringStartsAgain) {
    move(kOnIsland);
    advance(200ms);
    move(kFarAway);
    EXPECT_FALSE(controller->expandPending());
    advance(200ms);
    move(kAtTopEdge); // pressed against the top edge counts as inside
    advance(200ms);
    EXPECT_FALSE(model().expanded());
    advance(100ms);
    EXPECT_TRUE(model().expanded());
}

// Coming back after 90 ms has to cancel the pending close and not just postpone it, so the test
// waits well past the original 100 ms. Leaving again starts a full new 100 ms.
TEST_F(ControllerFixture, LeavingTheBodyClosesAfterATenthUnlessThePointerComesBack) {
    openByHover();
    move(kBelowBody);
    advance(90ms);
    move(kInBody);
    advance(200ms);
    EXPECT_TRUE(model().expanded());
    move(kBelowBody);
    advance(100ms);
    EXPECT_FALSE(model().expanded());
    // The click monitor and the watchdog exist only to end an open state, so they have to go when
    // it ends.
    EXPECT_FALSE(controller->hasClickMonitor());
    EXPECT_FALSE(controller->hasWatchdog());
}

// The end of a hover reported by the view takes its own path, with 120 ms instead of the 100 ms
// for pointer moves. In the second half a move into the body cancels that close too: at 160 ms the
// panel is still open.
TEST_F(ControllerFixture, LeavingTheShapeClosesAfterTwelveHundredths) {
    openByHover();
    model().onHoverChange(false);
    advance(110ms);
    EXPECT_TRUE(model().expanded());
    advance(10ms);
    EXPECT_FALSE(model().expanded());

    openByHover();
    model().onHoverChange(false);
    advance(60ms);
    move(kInBody); // back in the body before it fires
    advance(100ms);
    EXPECT_TRUE(model().expanded());
}

// Two seconds cover both the 100 ms close and the watchdog's checks, so the card has to hold off
// each of them.
TEST_F(ControllerFixture, ACardKeepsThePanelOpenWhenThePointerLeaves) {
    openByHover();
    HeadphonesInfo card;
    card.name = QStringLiteral("Buds");
    model().setDeviceCard(card);
    move(kFarAway);
    advance(2s);
    EXPECT_TRUE(model().expanded());
}

// The right release updates the fake's pointer position without telling the controller, so only
// the watchdog, which looks at the position itself, can notice. One second is enough for it to
// look once.
TEST_F(ControllerFixture, WatchdogClosesWhenThePointerLeftUnnoticed) {
    openByHover();
    ASSERT_TRUE(controller->hasWatchdog());
    // The pointer moves without an event reaching the hub (no monitor takes a right release).
    pointer.send(Side::global, PointerEventType::rightMouseUp, kBelowBody); // within 16 of the body
    advance(1s);
    EXPECT_TRUE(model().expanded());
    pointer.send(Side::global, PointerEventType::rightMouseUp, kFarAway);
    advance(1s);
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(controller->hasWatchdog());
}

// The closing click is checked without advancing time: unlike a pointer that leaves, a click
// elsewhere closes with no delay.
TEST_F(ControllerFixture, ClicksElsewhereCloseAndClicksInsideDoNot) {
    openByHover();
    ASSERT_TRUE(controller->hasClickMonitor());
    pointer.send(Side::global, PointerEventType::leftMouseDown, kInBody);
    EXPECT_TRUE(model().expanded());
    pointer.send(Side::global, PointerEventType::rightMouseDown, kFarAway);
    EXPECT_FALSE(model().expanded());
}

// The level stays at 101 while the panel closes and drops to 25 once it is at rest. The black and
// the collapsed frame are checked at that same point, after the animation.
TEST_F(ControllerFixture, LevelsRestLowAndRiseWhileOpen) {
    EXPECT_EQ(level(), 101); // new panels wait for their first rest
    openByHover();
    EXPECT_EQ(level(), 101);
    EXPECT_TRUE(model().blackVisible());
    move(kFarAway);
    advance(100ms);
    EXPECT_EQ(level(), 101);
    restAfterClosing();
    EXPECT_EQ(level(), 25);
    EXPECT_FALSE(model().blackVisible());
    EXPECT_EQ(controller->panel().frame(), controller->geometry().collapsedFrame);
    // The controller's own number is not enough; the level must also have reached the native
    // window.
    EXPECT_EQ(t.floatingPanels->levels.at(controller->panel().nativeWindow()), 25);
}

// The content follows the expansion with a delay of at most 140 ms, but it disappears at once on
// collapse, before the shape has finished closing.
TEST_F(ControllerFixture, ContentShowsAFewHundredthsAfterOpening) {
    move(kOnIsland);
    advance(300ms);
    EXPECT_FALSE(model().showContent());
    advance(140ms);
    EXPECT_TRUE(model().showContent());
    controller->collapseNow();
    EXPECT_FALSE(model().showContent());
}

TEST_F(ControllerFixture, FullScreenHidesOnlyThePanelOfItsScreen) {
    // The process id differs from this program's and the window covers the whole screen; a window
    // has to meet both conditions to hide the panel.
    t.windows->add(WindowInfo{7, 4242, QStringLiteral("video"), QRectF(0, 0, 1920, 1080)});
    t.windows->setActive(7);
    t.windows->setFullScreen(7, true);
    EXPECT_TRUE(controller->hiddenForFullscreen());
    EXPECT_FALSE(controller->panel().isOrderedIn());
    // A hidden panel must not react to the pointer: a full second on the island is well past the
    // hover delay.
    move(kOnIsland);
    advance(1s);
    EXPECT_FALSE(model().expanded());
    t.windows->setFullScreen(7, false);
    EXPECT_FALSE(controller->hiddenForFullscreen());
    EXPECT_TRUE(controller->panel().isOrderedIn());

    // Two screens: a full-screen window on the other one leaves this panel alone.
    t.displays->setScreens(
        {DisplayInfo{QStringLiteral("A"), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080), 1, true},
         DisplayInfo{QStringLiteral("B"), QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1024), 1,
                     false}});
    // The controller is tied to the screen it was made with, so it is made again for screen A, now
    // first in the list.
    make();
    t.windows->setFrame(7, QRectF(1920, 0, 1280, 1024));
    t.windows->setFullScreen(7, true);
    EXPECT_FALSE(controller->hiddenForFullscreen());
    t.windows->setFrame(7, QRectF(0, 0, 1920, 1080));
    // Asks for a new look at the windows after the full-screen window has been moved onto this
    // panel's screen.
    controller->refreshVisibility();
    EXPECT_TRUE(controller->hiddenForFullscreen());
}

// Two reasons to stay visible, tested one after the other: first the window belongs to this very
// process, then it is another program's but the accessibility permission is missing.
TEST_F(ControllerFixture, FullScreenNeedsAccessibilityAndAnotherProgramsWindow) {
    t.windows->add(
        WindowInfo{8, QCoreApplication::applicationPid(), QStringLiteral("ours"), QRectF(0, 0, 1920, 1080)});
    t.windows->setActive(8);
    t.windows->setFullScreen(8, true);
    EXPECT_FALSE(controller->hiddenForFullscreen());
    t.windows->add(WindowInfo{9, 4242, QStringLiteral("video"), QRectF(0, 0, 1920, 1080)});
    t.permissions->accessibility = false;
    t.windows->setActive(9);
    t.windows->setFullScreen(9, true);
    EXPECT_FALSE(controller->hiddenForFullscreen());
    // The field and the permission are changed directly, so refreshVisibility has to be called for
    // them to take effect.
    controller->hideInFullscreen = true;
    t.permissions->accessibility = true;
    controller->refreshVisibility();
    EXPECT_TRUE(controller->hiddenForFullscreen());
    controller->hideInFullscreen = false;
    controller->refreshVisibility();
    EXPECT_FALSE(controller->hiddenForFullscreen());
    EXPECT_TRUE(controller->panel().isOrderedIn());
}

// Closing here skips the animation: the collapsed frame is in place without any time passing. The
// new desktop appears under a pointer that may still rest on the island, so a hover reported by
// the view alone is ignored, even for 400 ms. A real move lifts the block and starts the usual 300
// ms.
TEST_F(ControllerFixture, ADesktopChangeClosesAtOnceAndBlocksHoverUntilThePointerMoves) {
    openByHover();
    t.windows->switchDesktop(1);
    EXPECT_FALSE(model().expanded());
    EXPECT_FALSE(controller->hasClickMonitor());
    EXPECT_EQ(controller->panel().frame(), controller->geometry().collapsedFrame);
    EXPECT_TRUE(controller->expandBlockedUntilMouseMoves());
    model().onHoverChange(true);
    advance(400ms);
    EXPECT_FALSE(model().expanded());
    move(kOnIsland);
    advance(300ms);
    EXPECT_TRUE(model().expanded());
}

TEST_F(ControllerFixture, ADesktopChangeRechecksFullScreenLater) {
    controller->activeSpaceChanged();
    // The window manager's word arrives later, without a signal.
    t.windows->stack.push_back(WindowInfo{7, 4242, QStringLiteral("video"), QRectF(0, 0, 1920, 1080)});
    // Writing to the fake's fields sends no signal, unlike its setters. The change can therefore
    // be found only by the rechecks that activeSpaceChanged has scheduled.
    t.windows->active = 7;
    t.windows->fullScreen.insert(7);
    advance(799ms);
    EXPECT_FALSE(controller->hiddenForFullscreen());
    advance(1ms);
    EXPECT_TRUE(controller->hiddenForFullscreen());
    t.windows->fullScreen.clear();
    // 800 + 1200 ms: by two seconds after the desktop change a later recheck has to notice that
    // the full-screen state has ended as well.
    advance(1200ms);
    EXPECT_FALSE(controller->hiddenForFullscreen());
}

// Hiding an idle panel also ends its subscription, and a hub without subscribers removes its
// monitors. Showing it again has to restore both, or the panel would be visible but deaf to the
// pointer.
TEST_F(ControllerFixture, StatusMenuHidesAnIdlePanelAndLeavesAnOpenOne) {
    controller->setHiddenForMenu(true);
    EXPECT_FALSE(controller->panel().isOrderedIn());
    EXPECT_FALSE(controller->isSubscribed());
    EXPECT_FALSE(hub.hasMonitors());
    controller->refreshVisibility(); // a new active window meanwhile does not bring it back
    EXPECT_FALSE(controller->panel().isOrderedIn());
    controller->setHiddenForMenu(false);
    EXPECT_TRUE(controller->panel().isOrderedIn());
    EXPECT_TRUE(hub.hasMonitors());

    openByHover();
    // An open panel ignores the request and stays on the screen with its state unchanged.
    controller->setHiddenForMenu(true);
    EXPECT_TRUE(controller->panel().isOrderedIn());
    EXPECT_TRUE(model().expanded());
}

// A drag is recognised by the pasteboard's change count: 3 at the press and 4 while dragging means
// that something was picked up in between, and the second callback says whether it holds files.
TEST_F(ControllerFixture, AFileDragOpensAtOnceOnTheTray) {
    std::int64_t changes = 3;
    bool files = true;
    services.dragPasteboardChangeCount = [&] { return changes; };
    services.dragPasteboardHasFiles = [&] { return files; };
    // The callbacks were added to the services after SetUp, so a new controller is needed to use
    // them.
    make();
    move(kFarAway, PointerEventType::leftMouseDown);
    changes = 4;
    move(kOnIsland, PointerEventType::leftMouseDragged);
    t.scheduler->runDue(); // no hover delay, only the step that lays the frame out first
    EXPECT_TRUE(model().expanded());
    EXPECT_EQ(model().tab(), NotchTab::tray);

    // With the tray switched off, a file drag is a plain hover.
    controller->collapseNow();
    restAfterClosing();
    model().adoptEnabledTabs({NotchTab::media});
    move(kFarAway, PointerEventType::leftMouseDown);
    // The count has to rise again after this second press, or the movement would not look like a
    // new file drag and the check below would prove nothing about the tray.
    changes = 5;
    move(kOnIsland, PointerEventType::leftMouseDragged);
    EXPECT_FALSE(model().expanded());
    EXPECT_TRUE(controller->expandPending());
}

struct TabStrip : ControllerFixture {
    // Presses and drags as the panel's window receives them, in its top-left coordinates.
    bool send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // Qt reports no button of its own for a move; the buttons held down are passed separately.
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // Calls the filter directly. True means that the controller took the event and the window
        // does not get it; false means that it is delivered as usual.
        return controller->eventFilter(controller->panel().windowHandle(), &event);
    }
    // Writes the tab frames by hand. They are 32 wide and start 38 apart, so the first covers x 60
    // to 92 and the third 136 to 168, which puts x = 76 and x = 152 at their centres.
    void layOut() {
        double x = 60;
        for (const NotchTab tab : NotchTabs::leftTabs) {
            model().tabFrames[tab] = QRectF(x, 4, 32, 26);
            x += 38;
        }
    }
};

// The press itself is let through, because it may still turn out to be a click. Once the drag has
// begun, the moves and the release are taken. Dropping media on calendar places it behind that
// tab: tray, calendar, media, sound, timer. The controller only proposes this order through
// onReorder.
TEST_F(TabStrip, DraggingATabProposesTheNewOrderOnlyWhileOpenWithAccessibility) {
    NotchTabOrder proposed;
    controller->onReorder = [&](const NotchTabOrder& order) { proposed = order; };
    openByHover();
    layOut();
    EXPECT_FALSE(send(QEvent::MouseButtonPress, {76, 15}, Qt::LeftButton)); // media, delivered
    EXPECT_FALSE(send(QEvent::MouseMove, {82, 15}, Qt::LeftButton));        // 6: still a click
    EXPECT_TRUE(send(QEvent::MouseMove, {83, 15}, Qt::LeftButton));         // 7: a drag
    EXPECT_EQ(model().draggingTab(), NotchTab::media);
    EXPECT_TRUE(send(QEvent::MouseButtonRelease, {152, 15}, Qt::NoButton)); // over the calendar
    EXPECT_EQ(proposed, (NotchTabOrder{NotchTab::tray, NotchTab::calendar, NotchTab::media, NotchTab::sound,
                                       NotchTab::timer}));
    EXPECT_FALSE(model().draggingTab());
    // Below the strip nothing is taken.
    EXPECT_FALSE(send(QEvent::MouseButtonPress, {76, 60}, Qt::LeftButton));

    t.permissions->accessibility = false;
    controller->collapseNow();
    restAfterClosing();
    openByHover();
    layOut();
    send(QEvent::MouseButtonPress, {76, 15}, Qt::LeftButton);
    // 44 to the right, far beyond the distance that starts a drag, yet without the permission the
    // move passes through and no tab is marked as dragged.
    EXPECT_FALSE(send(QEvent::MouseMove, {120, 15}, Qt::LeftButton));
    EXPECT_FALSE(model().draggingTab());
}

// Closes while open, when the click monitor and the watchdog are running and there is the most to
// undo. A job left in the scheduler could still call into the controller after its end, so the
// pending count has to be zero.
TEST_F(ControllerFixture, ClosingLeavesNothingBehind) {
    openByHover();
    controller->close();
    EXPECT_FALSE(controller->panel().isOrderedIn());
    EXPECT_FALSE(hub.hasMonitors());
    EXPECT_TRUE(pointer.monitors().empty());
    EXPECT_EQ(t.scheduler->pendingCount(), 0u);
    EXPECT_TRUE(t.floatingPanels->levels.empty());
}

} // namespace
} // namespace kuvo
