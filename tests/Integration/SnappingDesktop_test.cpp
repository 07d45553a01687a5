// The snapping module on the real desktop: its shortcuts pressed with xdotool place another program's
// window, as the window manager and the X server report it.

#include "Fakes/FakeClock.h"
#include "Fakes/TestPlatform.h"
#include "Features/Windows/FootprintWindow.h"
#include "Features/Windows/SnapDragMonitor.h"
#include "Features/Windows/SnapGeometry.h"
#include "Features/Windows/SnappingFeature.h"
#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Integration/SnappingSupport.h"
#include "Platform/Geometry.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/QtScheduler.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XInputPointerEvents.h"
#include "Platform/Linux/XReply.h"
#include "Platform/Linux/XcbHotKeys.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

#include <xcb/xtest.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

using Action = SnappingAction;
using desktop::RealSnapping;
using desktop::serverFrame;
using desktop::waitUntil;

class SnappingDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(snap.windows().isAvailable());
        other = std::make_unique<desktop::OtherClientWindow>(QStringLiteral("kuvo snapping"));
        ASSERT_TRUE(waitUntil([&] { return other->idIn(snap.windows()).has_value(); }, 10s));
        id = *other->idIn(snap.windows());
        ASSERT_TRUE(snap.windows().activate(id));
        ASSERT_TRUE(waitUntil([&] { return snap.windows().activeWindow() == id; }, 10s));
        snapping.start();
        height = snap.platform->displays->primaryHeight();
    }
    void TearDown() override {
        if (other) snapping.stop();
    }

    QRectF frame() const { return snap.windows().window(id)->frame; }
    // Places the window without the module, so nothing is remembered.
    ::testing::AssertionResult placeAt(const QRectF& target) {
        snap.windows().setFrame(id, target);
        if (waitUntil([&] { return frame() == target; }, 10s)) return ::testing::AssertionSuccess();
        const QRectF now = frame();
        return ::testing::AssertionFailure() << "the window did not reach its start frame but " << now.x()
                                             << "," << now.y() << " " << now.width() << "x" << now.height();
    }
    // Presses the keys and waits for the window to land at `expected`, as the server reports it.
    ::testing::AssertionResult pressAndLand(const QString& keys, const QRectF& expected) {
        if (!desktop::run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).ok())
            return ::testing::AssertionFailure() << "xdotool failed";
        if (waitUntil([&] { return frame() == expected; }, 10s) && serverFrame(id, height) == expected)
            return ::testing::AssertionSuccess();
        const QRectF now = serverFrame(id, height);
        return ::testing::AssertionFailure() << keys.toStdString() << " left the window at " << now.x() << ","
                                             << now.y() << " " << now.width() << "x" << now.height();
    }

    RealSnapping snap;
    SnappingFeature snapping{*snap.context};
    std::unique_ptr<desktop::OtherClientWindow> other;
    WindowId id = 0;
    double height = 0;
};

TEST_F(SnappingDesktop, EveryDefaultShortcutPlacesTheFocusedWindow) {
    struct Case {
        Action action;
        const char* keys;
    };
    const std::vector<Case> cases{
        {Action::leftHalf, "ctrl+alt+Left"},
        {Action::rightHalf, "ctrl+alt+Right"},
        {Action::maximize, "ctrl+alt+Up"},
        {Action::center, "ctrl+alt+Down"},
        {Action::topLeft, "ctrl+alt+u"},
        {Action::topRight, "ctrl+alt+i"},
        {Action::bottomLeft, "ctrl+alt+j"},
        {Action::bottomRight, "ctrl+alt+k"},
        {Action::topHalf, "ctrl+alt+shift+Up"},
        {Action::bottomHalf, "ctrl+alt+shift+Down"},
        {Action::firstThird, "ctrl+alt+d"},
        {Action::centerThird, "ctrl+alt+f"},
        {Action::lastThird, "ctrl+alt+g"},
        {Action::firstTwoThirds, "ctrl+alt+e"},
        {Action::lastTwoThirds, "ctrl+alt+t"},
        {Action::almostMaximize, "ctrl+alt+Return"},
        {Action::larger, "ctrl+alt+equal"},
        {Action::smaller, "ctrl+alt+minus"},
        {Action::nextDisplay, "ctrl+alt+super+Right"},
        {Action::previousDisplay, "ctrl+alt+super+Left"},
    };
    const QRectF start(300, 300, 600, 400);
    const QRectF workArea = snap.workArea();
    for (const Case& c : cases) {
        ASSERT_TRUE(placeAt(start));
        const QRectF expected = c.action == Action::nextDisplay || c.action == Action::previousDisplay
                                    ? start // one screen here
                                    : SnapGeometry::target(c.action, workArea, start, 0.5);
        EXPECT_TRUE(pressAndLand(QString::fromLatin1(c.keys), expected));
    }
    // Every action remembered the start frame of the first; restore goes back there.
    ASSERT_TRUE(placeAt({100, 100, 500, 350}));
    EXPECT_TRUE(pressAndLand(QStringLiteral("ctrl+alt+BackSpace"), start));
}

TEST_F(SnappingDesktop, RepeatedLeftHalvesCycleAndRestoreReturns) {
    const QRectF start(250, 200, 700, 500);
    ASSERT_TRUE(placeAt(start));
    const QRectF area = snap.workArea();
    const auto left = [&](double fraction) {
        return SnapGeometry::integral({area.x(), area.y(), fraction * area.width(), area.height()});
    };
    const QString keys = QStringLiteral("ctrl+alt+Left");
    EXPECT_TRUE(pressAndLand(keys, left(1.0 / 2)));
    snap.clock().advance(2s);
    EXPECT_TRUE(pressAndLand(keys, left(2.0 / 3)));
    snap.clock().advance(2s);
    EXPECT_TRUE(pressAndLand(keys, left(1.0 / 3)));
    EXPECT_TRUE(pressAndLand(keys, left(1.0 / 2)));
    snap.clock().advance(3s);
    EXPECT_TRUE(pressAndLand(QStringLiteral("ctrl+alt+Right"),
                             SnapGeometry::target(Action::rightHalf, area, start, 0.5)));
    snap.clock().advance(3s);
    EXPECT_TRUE(pressAndLand(keys, left(1.0 / 2)));
    EXPECT_TRUE(pressAndLand(QStringLiteral("ctrl+alt+BackSpace"), start));
}

TEST_F(SnappingDesktop, AMaximisedWindowStillSnaps) {
    ASSERT_TRUE(
        desktop::run(QStringLiteral("wmctrl"),
                     {QStringLiteral("-i"), QStringLiteral("-r"), QStringLiteral("0x%1").arg(id, 0, 16),
                      QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")})
            .ok());
    ASSERT_TRUE(waitUntil([&] { return snap.windows().window(id)->maximized; }, 10s));
    const QRectF area = snap.workArea();
    EXPECT_TRUE(pressAndLand(QStringLiteral("ctrl+alt+Left"),
                             SnapGeometry::integral({area.x(), area.y(), area.width() / 2, area.height()})));
    EXPECT_FALSE(snap.windows().window(id)->maximized);
}

// Drags through XTest: the pointer goes down on the window, moves in steps the drag monitor can check (the
// test's clock passes 70 ms between them) and ends at `to`, in X's top-left pixels.
class SnapDragDesktop : public SnappingDesktop {
protected:
    void SetUp() override {
        SnappingDesktop::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Made after the module's, so it hears each drag event after the drag monitor has.
        watch = snap.platform->pointerEvents->addGlobalMonitor(
            pointerEventBit(PointerEventType::leftMouseDragged),
            [this](const PointerEvent& event) { seen = flipPoint(event.location, height).toPoint(); });
        ASSERT_TRUE(watch);
    }
    void TearDown() override {
        if (watch) snap.platform->pointerEvents->removeMonitor(*watch);
        SnappingDesktop::TearDown();
    }

    // The screen as it looks now, kept in $KUVO_PICTURES when set.
    void keepScreenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("KUVO_PICTURES");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        EXPECT_TRUE(desktop::run(
                        QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"), QDir(folder).filePath(name)}, 20s)
                        .ok());
    }
    // The middle of the window's title bar, in X pixels.
    QPoint titleBar() const {
        const QRectF outer = flipRect(frame(), height);
        return QPoint(int(outer.center().x()), int(outer.y()) + 8);
    }
    // The pointer as a device moves it, through XTest: xdotool's mousemove warps it, and a warp brings no
    // raw events. Returns once the server has handled it.
    bool device(std::uint8_t type, std::uint8_t button, QPoint at = {}) {
        xcb_connection_t* c = input.get();
        const auto sent = xcb_test_fake_input_checked(c, type, button, XCB_CURRENT_TIME, input.root(),
                                                      static_cast<std::int16_t>(at.x()),
                                                      static_cast<std::int16_t>(at.y()), 0);
        return !XError(xcb_request_check(c, sent));
    }
    bool moveTo(QPoint at) { return device(XCB_MOTION_NOTIFY, 0, at); }
    bool press() { return device(XCB_BUTTON_PRESS, 1); }
    bool release() { return device(XCB_BUTTON_RELEASE, 1); }
    // Moves with the button held; waits for the window manager to have moved the window when it follows.
    void moveHeld(QPoint to, bool windowFollows) {
        snap.clock().advance(70ms);
        const QRectF before = frame();
        ASSERT_TRUE(moveTo(to));
        EXPECT_TRUE(waitUntil([&] { return seen == to; }, 5s))
            << "no drag event at " << to.x() << "," << to.y();
        if (windowFollows) waitUntil([&] { return frame() != before; }, 2s);
    }
    // Presses at `from`, moves a little, then further, then to `to`.
    void dragFrom(QPoint from, QPoint to, bool windowFollows = true) {
        ASSERT_TRUE(moveTo(from));
        ASSERT_TRUE(press());
        // Raw motion is asked for once the press is heard, so the first nudges may go unheard: the drag
        // starts at the first one heard, a pixel or two from the press, as a hand's does.
        seen.reset();
        for (int nudge = 1; nudge <= 20 && !seen; ++nudge) {
            ASSERT_TRUE(moveTo(from + QPoint(nudge % 2 + 1, 1)));
            waitUntil([&] { return seen.has_value(); }, 200ms);
        }
        ASSERT_TRUE(seen) << "no drag event";
        moveHeld(from + QPoint(60, 40), windowFollows);
        // A hand goes on in small steps: one check finds the window where the pointer was, before a far jump
        // that the window manager may stop at the screen's edge.
        moveHeld(from + QPoint(62, 41), windowFollows);
        moveHeld(to, windowFollows);
    }
    bool footprintShown() { return snapping.dragMonitor().footprint().isVisible(); }
    // The footprint's place as the X server has it, bottom-left coordinates.
    QRectF footprintOnServer() {
        const auto id = static_cast<WindowId>(snapping.dragMonitor().footprint().winId());
        const QString info =
            QString::fromUtf8(desktop::run(QStringLiteral("xwininfo"),
                                           {QStringLiteral("-id"), QStringLiteral("0x%1").arg(id, 0, 16)})
                                  .out);
        const auto number = [&info](const char* label) {
            return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"))
                .match(info)
                .captured(1)
                .toDouble();
        };
        return flipRect(QRectF(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                               number("Width"), number("Height")),
                        height);
    }
    ::testing::AssertionResult releaseAndLand(const QRectF& expected) {
        if (!release()) return ::testing::AssertionFailure() << "XTest failed";
        if (waitUntil([&] { return frame() == expected; }, 10s) && serverFrame(id, height) == expected)
            return ::testing::AssertionSuccess();
        const QRectF now = frame();
        return ::testing::AssertionFailure() << "the window is at " << now.x() << "," << now.y() << " "
                                             << now.width() << "x" << now.height();
    }
    QPoint xPoint(QPointF global) const { return flipPoint(global, height).toPoint(); }

    const QRectF start{700, 400, 500, 300};
    XConnection input;
    std::optional<PointerEvents::MonitorId> watch;
    std::optional<QPoint> seen; // where the last drag event was, in X pixels
};

TEST_F(SnapDragDesktop, ATitleBarDraggedToTheLeftEdgeLandsInTheLeftHalf) {
    ASSERT_TRUE(placeAt(start));
    const QRectF area = snap.workArea();
    dragFrom(titleBar(), QPoint(0, 540));
    ASSERT_TRUE(waitUntil([&] { return footprintShown(); }, 5s)) << "no footprint";
    const QRectF half(area.x(), area.y(), area.width() / 2, area.height());
    EXPECT_TRUE(waitUntil([&] { return footprintOnServer() == half.adjusted(4, 4, -4, -4); }, 5s));
    keepScreenshot(QStringLiteral("snap-footprint.png"));
    EXPECT_TRUE(releaseAndLand(half));
    EXPECT_FALSE(footprintShown());
}

TEST_F(SnapDragDesktop, CornersGiveQuartersAndTheTopTheWorkArea) {
    const QRectF area = snap.workArea();
    struct Case {
        QPoint to;
        SnapZone zone;
    };
    const std::vector<Case> cases{
        {{1919, 0}, SnapZone::topRight}, {{0, 1079}, SnapZone::bottomLeft}, {{960, 0}, SnapZone::maximize}};
    for (const Case& c : cases) {
        ASSERT_TRUE(placeAt(start));
        dragFrom(titleBar(), c.to);
        EXPECT_TRUE(waitUntil([&] { return footprintShown(); }, 5s)) << c.to.x() << "," << c.to.y();
        EXPECT_TRUE(releaseAndLand(SnapZones::rect(c.zone, area))) << c.to.x() << "," << c.to.y();
    }
}

TEST_F(SnapDragDesktop, TheBottomMiddleAndATextSelectionPlaceNothing) {
    ASSERT_TRUE(placeAt(start));
    dragFrom(titleBar(), QPoint(960, 1079));
    EXPECT_FALSE(waitUntil([&] { return footprintShown(); }, 500ms));
    ASSERT_TRUE(release());
    const QRectF dropped = frame();
    EXPECT_FALSE(waitUntil([&] { return frame() != dropped; }, 500ms));

    // Inside the window the pointer selects: the window stays, so the edge shows nothing.
    ASSERT_TRUE(placeAt(start));
    const QRectF outer = flipRect(frame(), height);
    dragFrom(QPoint(int(outer.x()) + 20, int(outer.y()) + 40), QPoint(0, 540), false);
    EXPECT_FALSE(footprintShown());
    ASSERT_TRUE(release());
    EXPECT_FALSE(waitUntil([&] { return frame() != start; }, 500ms));
}

} // namespace
