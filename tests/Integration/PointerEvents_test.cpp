// The pointer backend on the desktop's real X server, driven through XTest as a device: global monitors hear
// other windows' pointer at bottom-left points, our own windows' events go to local monitors only.

#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XInputPointerEvents.h"
#include "Platform/Linux/XReply.h"

#include <QTest>
#include <QWidget>
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace kuvo {
namespace {

using namespace desktop;
using Type = PointerEventType;
using Source = XInputPointerEvents::Source;

constexpr PointerEventMask everyPointerKind =
    pointerEventBit(Type::leftMouseDown) | pointerEventBit(Type::leftMouseUp) |
    pointerEventBit(Type::rightMouseDown) | pointerEventBit(Type::rightMouseUp) |
    pointerEventBit(Type::mouseMoved) | pointerEventBit(Type::leftMouseDragged) |
    pointerEventBit(Type::scrollWheel);

// The pointer moved and pressed as a device does, through XTest: a device's motion brings raw events,
// where xdotool's mousemove warps the pointer, which no device event goes with.
class FakeDevice {
public:
    ::testing::AssertionResult moveTo(QPoint point) { return send(XCB_MOTION_NOTIFY, 0, point); }
    ::testing::AssertionResult press(std::uint8_t button) { return send(XCB_BUTTON_PRESS, button); }
    ::testing::AssertionResult release(std::uint8_t button) { return send(XCB_BUTTON_RELEASE, button); }
    ::testing::AssertionResult click(std::uint8_t button) {
        const auto pressed = press(button);
        return pressed ? release(button) : pressed;
    }

private:
    // Answers once the server has handled the request.
    ::testing::AssertionResult send(std::uint8_t type, std::uint8_t detail, QPoint at = {}) {
        xcb_connection_t* c = x_.get();
        const auto sent = xcb_test_fake_input_checked(c, type, detail, XCB_CURRENT_TIME, x_.root(),
                                                      static_cast<std::int16_t>(at.x()),
                                                      static_cast<std::int16_t>(at.y()), 0);
        if (const XError error{xcb_request_check(c, sent)})
            return ::testing::AssertionFailure() << "XTest refused: error " << int(error->error_code);
        return ::testing::AssertionSuccess();
    }

    XConnection x_;
};

// Returns once the server has handled every request `x` sent, such as a new selection of events.
void roundTrip(XConnection& x) {
    xcb_connection_t* c = x.get();
    const XReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// What one monitor heard.
struct Heard {
    std::vector<PointerEvent> events;

    PointerEvents::Handler handler() {
        return [this](const PointerEvent& event) { events.push_back(event); };
    }
    bool has(Type type, QPointF at) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const PointerEvent& e) { return e.type == type && e.location == at; });
    }
    bool has(Type type) const {
        return std::any_of(events.begin(), events.end(),
                           [&](const PointerEvent& e) { return e.type == type; });
    }
};

class PointerEventsDesktop : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(x->isAvailable());
        if (GetParam() == Source::automatic) KUVO_REQUIRE(pointer.followsRawEvents(), "needs XInput 2.2");
        ASSERT_GT(height, 0);
        // Start from a known place away from every point the tests use.
        ASSERT_TRUE(device.moveTo({20, 300}));
    }

    // The global point of a pixel of the root window.
    QPointF at(QPoint pixel) const { return QPointF(pixel.x(), height - pixel.y()); }

    bool hears(const Heard& heard, Type type, QPoint pixel) {
        return waitUntil([&] { return heard.has(type, at(pixel)); });
    }

    FakeDevice device;
    std::shared_ptr<XConnection> x = std::make_shared<XConnection>();
    QtDisplays displays{x};
    double height = displays.primaryHeight();
    XInputPointerEvents pointer{x, displays, GetParam()};
};

// Over another program's window: on the bare desktop the window manager takes the right button (its menu)
// and the wheel (a desktop switch).
TEST_P(PointerEventsDesktop, AGlobalMonitorHearsMovesPressesAndDragsAtBottomLeftPoints) {
    EwmhWindows windows(x);
    OtherClientWindow other(QStringLiteral("kuvo pointer target window"), QStringLiteral("+300+200"));
    std::optional<WindowId> id;
    ASSERT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged, [&] {
        id = other.idIn(windows);
        return id.has_value();
    }));
    const QRectF frame = windows.window(*id)->frame;
    const QPoint centre(static_cast<int>(frame.center().x()), static_cast<int>(height - frame.center().y()));
    const QPoint start = centre + QPoint(-20, -4), dragged = centre + QPoint(10, 4),
                 moved = centre + QPoint(20, -4);

    Heard heard;
    ASSERT_TRUE(pointer.addGlobalMonitor(everyPointerKind, heard.handler()));
    roundTrip(*x);
    ASSERT_TRUE(device.moveTo(start));
    EXPECT_TRUE(hears(heard, Type::mouseMoved, start));
    EXPECT_EQ(pointer.location(), at(start));
    ASSERT_TRUE(device.press(1));
    EXPECT_TRUE(hears(heard, Type::leftMouseDown, start));
    ASSERT_TRUE(device.moveTo(dragged));
    EXPECT_TRUE(hears(heard, Type::leftMouseDragged, dragged));
    ASSERT_TRUE(device.release(1));
    EXPECT_TRUE(hears(heard, Type::leftMouseUp, dragged));
    ASSERT_TRUE(device.moveTo(moved));
    EXPECT_TRUE(hears(heard, Type::mouseMoved, moved));
    ASSERT_TRUE(device.press(3));
    EXPECT_TRUE(hears(heard, Type::rightMouseDown, moved));
    ASSERT_TRUE(device.release(3));
    EXPECT_TRUE(hears(heard, Type::rightMouseUp, moved));
    // Moves are drags only while the left button is down.
    EXPECT_FALSE(std::any_of(heard.events.begin(), heard.events.end(), [&](const PointerEvent& e) {
        return e.type == Type::leftMouseDragged && e.location != at(dragged);
    }));
    // A poll cannot see the wheel.
    if (GetParam() == Source::automatic) {
        ASSERT_TRUE(device.click(5));
        EXPECT_TRUE(hears(heard, Type::scrollWheel, moved));
    }
}

TEST_P(PointerEventsDesktop, AMonitorRemovedHearsNoMore) {
    Heard kept, removed;
    ASSERT_TRUE(pointer.addGlobalMonitor(pointerEventBit(Type::mouseMoved), kept.handler()));
    const auto id = pointer.addGlobalMonitor(pointerEventBit(Type::mouseMoved), removed.handler());
    ASSERT_TRUE(id);
    roundTrip(*x);
    ASSERT_TRUE(device.moveTo({410, 310}));
    ASSERT_TRUE(hears(kept, Type::mouseMoved, {410, 310}));
    ASSERT_TRUE(hears(removed, Type::mouseMoved, {410, 310}));

    pointer.removeMonitor(*id);
    const auto before = removed.events.size();
    ASSERT_TRUE(device.moveTo({420, 320}));
    ASSERT_TRUE(hears(kept, Type::mouseMoved, {420, 320}));
    EXPECT_EQ(removed.events.size(), before);
}

TEST_P(PointerEventsDesktop, OurOwnWindowsEventsAreLocalOnly) {
    // One window outside the window manager's care, as the notch is, and one it frames.
    QWidget bare(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                              Qt::WindowStaysOnTopHint);
    bare.setGeometry(600, 400, 200, 150);
    bare.show();
    QWidget framed;
    framed.setWindowTitle(QStringLiteral("kuvo pointer framed"));
    framed.setGeometry(900, 500, 200, 150);
    framed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&framed));
    const QPoint inBare = bare.mapToGlobal(QPoint(100, 75));
    const QPoint inFramed = framed.mapToGlobal(QPoint(100, 75));
    const QPoint outside(300, 700);

    Heard global, local;
    ASSERT_TRUE(pointer.addGlobalMonitor(everyPointerKind, global.handler()));
    ASSERT_TRUE(pointer.addLocalMonitor(everyPointerKind, local.handler()));
    roundTrip(*x);

    ASSERT_TRUE(device.moveTo(inBare));
    EXPECT_TRUE(hears(local, Type::mouseMoved, inBare));
    ASSERT_TRUE(device.moveTo(inFramed));
    EXPECT_TRUE(hears(local, Type::mouseMoved, inFramed));
    // A drag that begins in our window stays ours when it leaves it, as X's implicit grab has it. A poll
    // cannot tell where between two looks the press was.
    if (GetParam() == Source::automatic) {
        ASSERT_TRUE(device.moveTo(inBare));
        ASSERT_TRUE(device.press(1));
        EXPECT_TRUE(hears(local, Type::leftMouseDown, inBare));
        ASSERT_TRUE(device.moveTo(outside));
        EXPECT_TRUE(hears(local, Type::leftMouseDragged, outside));
        ASSERT_TRUE(device.release(1));
        EXPECT_TRUE(hears(local, Type::leftMouseUp, outside));
    }
    const QPoint after(310, 710);
    ASSERT_TRUE(device.moveTo(after));
    // Raw events come in order: once the last move is heard, the earlier ones have been judged.
    ASSERT_TRUE(hears(global, Type::mouseMoved, after));
    for (const PointerEvent& event : global.events)
        EXPECT_TRUE(event.type == Type::mouseMoved && event.location != at(inBare) &&
                    event.location != at(inFramed))
            << "heard globally: kind " << static_cast<int>(event.type) << " at " << event.location.x() << ","
            << event.location.y();
}

INSTANTIATE_TEST_SUITE_P(Sources, PointerEventsDesktop, ::testing::Values(Source::automatic, Source::poll),
                         [](const auto& info) {
                             return std::string(info.param == Source::automatic ? "RawEvents" : "Poll");
                         });

// A program busy when the button goes down looks at the press only after the pointer moved on. The press
// still belongs where it was made: made beside our window and moved into it, it is another's, and its drag
// is heard; made in our window and moved out, it is ours, and nothing of it is heard globally.
TEST(PointerEventsRawDesktop, APressBelongsWhereItWasMadeNotWhereThePointerIsOnceHandled) {
    KUVO_REQUIRE_DESKTOP();
    struct Case {
        const char* name;
        bool madeInOurWindow;
    };
    for (const Case& each : {Case{"made beside, moved in", false}, Case{"made inside, moved out", true}}) {
        SCOPED_TRACE(each.name);
        const auto x = std::make_shared<XConnection>();
        QtDisplays displays(x);
        XInputPointerEvents pointer(x, displays);
        KUVO_REQUIRE(pointer.followsRawEvents(), "needs XInput 2.2");
        QWidget ours(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                  Qt::WindowStaysOnTopHint);
        ours.setGeometry(600, 400, 200, 150);
        ours.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));
        const QPoint inside = ours.mapToGlobal(QPoint(100, 75)), beside(560, 475);

        FakeDevice device;
        ASSERT_TRUE(device.moveTo(each.madeInOurWindow ? inside : beside));
        Heard heard;
        // Drags alone: the pointer is polled from the moment the press is handled until the release is.
        ASSERT_TRUE(pointer.addGlobalMonitor(pointerEventBit(Type::leftMouseDown) |
                                                 pointerEventBit(Type::leftMouseDragged) |
                                                 pointerEventBit(Type::leftMouseUp),
                                             heard.handler()));
        roundTrip(*x);
        // Nothing is read between these two: the press is looked at with the pointer already moved on.
        ASSERT_TRUE(device.press(1));
        const QPoint moved = each.madeInOurWindow ? beside : inside;
        ASSERT_TRUE(device.moveTo(moved));
        ASSERT_TRUE(waitUntil([&] { return pointer.pollsDrag(); }));
        ASSERT_TRUE(device.moveTo(moved + QPoint(0, 6)));
        ASSERT_TRUE(device.release(1));
        ASSERT_TRUE(waitUntil([&] { return !pointer.pollsDrag(); }));
        for (const Type type : {Type::leftMouseDown, Type::leftMouseDragged, Type::leftMouseUp})
            EXPECT_EQ(heard.has(type), !each.madeInOurWindow) << "kind " << static_cast<int>(type);
    }
}

// A pointer warped by a program while the button is down (a remote desktop, an automation tool) brings no
// raw motion: with raw motion selected for the moves, the drag is still heard where the pointer went.
TEST(PointerEventsRawDesktop, AWarpedDragIsHeardWhileRawMotionIsSelected) {
    KUVO_REQUIRE_DESKTOP();
    const auto x = std::make_shared<XConnection>();
    QtDisplays displays(x);
    XInputPointerEvents pointer(x, displays);
    KUVO_REQUIRE(pointer.followsRawEvents(), "needs XInput 2.2");
    const double height = displays.primaryHeight();
    Heard heard;
    ASSERT_TRUE(pointer.addGlobalMonitor(everyPointerKind, heard.handler()));
    roundTrip(*x);
    FakeDevice device;
    ASSERT_TRUE(device.moveTo({40, 320}));
    ASSERT_TRUE(device.press(1));
    ASSERT_TRUE(waitUntil([&] { return heard.has(Type::leftMouseDown); }));
    for (const QPoint to : {QPoint(300, 320), QPoint(600, 340)}) {
        xcb_warp_pointer(x->get(), XCB_NONE, x->root(), 0, 0, 0, 0, static_cast<std::int16_t>(to.x()),
                         static_cast<std::int16_t>(to.y()));
        roundTrip(*x);
        EXPECT_TRUE(waitUntil([&] {
            return heard.has(Type::leftMouseDragged, QPointF(to.x(), height - to.y()));
        })) << to.x()
            << "," << to.y();
    }
    ASSERT_TRUE(device.release(1));
    EXPECT_TRUE(waitUntil([&] { return !pointer.pollsDrag(); }));
}

// This client's XInput 2 mask on the root window.
std::uint32_t selectedOnRoot(XConnection& x) {
    xcb_connection_t* c = x.get();
    const XReply<xcb_input_xi_get_selected_events_reply_t> reply(
        xcb_input_xi_get_selected_events_reply(c, xcb_input_xi_get_selected_events(c, x.root()), nullptr));
    std::uint32_t mask = 0;
    if (!reply) return mask;
    for (auto each = xcb_input_xi_get_selected_events_masks_iterator(reply.get()); each.rem;
         xcb_input_event_mask_next(&each))
        if (each.data->mask_len > 0) mask |= xcb_input_event_mask_mask(each.data)[0];
    return mask;
}

// The drag-to-edge monitor's case: a window manager moves a window under its own pointer grab, and the
// drag is still heard; the pointer is polled only while the button is down, raw motion is never selected,
// and nothing once no one listens.
TEST(PointerEventsRawDesktop, ADragOfAnotherWindowsTitleIsHeardThroughTheWindowManagersGrab) {
    KUVO_REQUIRE_DESKTOP();
    const auto x = std::make_shared<XConnection>();
    QtDisplays displays(x);
    XInputPointerEvents pointer(x, displays);
    KUVO_REQUIRE(pointer.followsRawEvents(), "needs XInput 2.2");
    EwmhWindows windows(x);
    const double height = displays.primaryHeight();
    const auto at = [&](QPoint pixel) { return QPointF(pixel.x(), height - pixel.y()); };

    FakeDevice device;
    OtherClientWindow other(QStringLiteral("kuvo dragged"), QStringLiteral("+200+200"));
    std::optional<WindowId> id;
    ASSERT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged, [&] {
        id = other.idIn(windows);
        return id.has_value();
    }));
    // Once active it is framed and shown.
    ASSERT_TRUE(waitUntil([&] { return windows.activeWindow() == id; }));
    const QRectF frame = windows.window(*id)->frame;
    // Into the middle of the title bar, clear of its buttons (top-left pixels).
    const QPoint title(static_cast<int>(frame.center().x()), static_cast<int>(height - frame.bottom()) + 6);

    Heard heard;
    const auto monitor = pointer.addGlobalMonitor(
        pointerEventBit(Type::leftMouseDragged) | pointerEventBit(Type::leftMouseUp), heard.handler());
    ASSERT_TRUE(monitor);
    EXPECT_EQ(selectedOnRoot(*x) & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION, 0u);

    ASSERT_TRUE(device.moveTo(title));
    ASSERT_TRUE(device.press(1));
    // The poll starts once the press is heard; what moves before that is lost.
    ASSERT_TRUE(waitUntil([&] { return pointer.pollsDrag(); }));
    // Step by step, as a hand moves: the window manager begins its move past a threshold and follows later
    // moves under its own grab.
    QPoint dropped = title;
    for (int step = 1; step <= 6; ++step) {
        dropped = title + QPoint(25 * step, 20 * step);
        ASSERT_TRUE(device.moveTo(dropped));
        ASSERT_TRUE(waitUntil([&] { return heard.has(Type::leftMouseDragged, at(dropped)); }))
            << "step " << step;
    }
    ASSERT_TRUE(device.release(1));
    EXPECT_TRUE(waitUntil([&] { return heard.has(Type::leftMouseUp, at(dropped)); }));
    // The window did follow: the drag was the window manager's, under its grab.
    EXPECT_TRUE(waitUntil([&] {
        const auto now = windows.window(*id);
        return now && now->frame.topLeft() != frame.topLeft();
    }));
    EXPECT_EQ(selectedOnRoot(*x) & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION, 0u);
    EXPECT_FALSE(pointer.pollsDrag());

    pointer.removeMonitor(*monitor);
    EXPECT_EQ(selectedOnRoot(*x), 0u);
}

} // namespace
} // namespace kuvo
