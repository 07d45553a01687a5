#include "Integration/DesktopSupport.h"
#include "Platform/Geometry.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

using desktop::waitUntil;

// What the X server itself says, read by other programs than the one under test.
QString outputOf(const QString& program, const QStringList& arguments) {
    // The exit code is not looked at: a program that fails or is missing gives empty or partial
    // text, which `serverView` reads as zeros.
    return QString::fromUtf8(desktop::run(program, arguments, 5s).out);
}

// The four numbers are the widths of the decorations on each side, and stay 0 while the window has
// no _NET_FRAME_EXTENTS.
struct ServerView {
    QRect client; // root coordinates, top-left origin
    int left = 0, right = 0, top = 0, bottom = 0;
};

ServerView serverView(WindowId id) {
    const QString hex = QStringLiteral("0x%1").arg(id, 0, 16);
    const QString info = outputOf(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex});
    auto number = [&info](const char* label) {
        // The match is case sensitive, so "Width" does not hit xwininfo's "Border width" line. A
        // label that is not found captures nothing and gives 0.
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    ServerView view;
    view.client = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                        number("Height"));
    const QString extents =
        outputOf(QStringLiteral("xprop"), {QStringLiteral("-id"), hex, QStringLiteral("_NET_FRAME_EXTENTS")});
    // The property lists left, right, top, bottom in that order: "= 1, 1, 20, 5" is a title bar of
    // 20 and a lower border of 5.
    const auto match = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (match.hasMatch()) {
        view.left = match.captured(1).toInt();
        view.right = match.captured(2).toInt();
        view.top = match.captured(3).toInt();
        view.bottom = match.captured(4).toInt();
    }
    return view;
}

// The height that flipRect mirrors against when it turns top-left coordinates into bottom-left
// ones and back.
double primaryHeight() {
    return QGuiApplication::primaryScreen()->geometry().height();
}

// A top-level window of this process, shown and managed by the window manager.
std::unique_ptr<QWidget> showWindow(EwmhWindows& windows, const QString& title, QRect geometry) {
    auto widget = std::make_unique<QWidget>();
    widget->setWindowTitle(title);
    // This places the client area, without the decorations the window manager adds around it.
    widget->setGeometry(geometry);
    widget->show();
    const auto id = static_cast<WindowId>(widget->winId());
    // Both id and title are awaited, because a window can be listed before its title is the
    // expected one.
    const bool listed = waitUntil([&] {
        for (const WindowInfo& each : windows.windows())
            if (each.id == id && each.title == title) return true;
        return false;
    });
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the test goes on.
    EXPECT_TRUE(listed) << "the window manager never listed " << title.toStdString();
    return widget;
}

class EwmhWindowsTest : public ::testing::Test {
protected:
    // The checks sit in SetUp because a skip or fatal failure here keeps the test body from
    // running.
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(windows.isAvailable());
    }
    // A member, so it is constructed before SetUp looks for a display; each test gets a new
    // connection.
    EwmhWindows windows{std::make_shared<XConnection>()};
};

TEST_F(EwmhWindowsTest, ListsOurWindowWithItsPidTitleAndFrame) {
    // The accented letters and the dash check that the title comes through as UTF-8, and the
    // process id keeps it apart from other windows.
    const QString title = QStringLiteral("Janela de teste — ação %1").arg(QCoreApplication::applicationPid());
    const auto widget = showWindow(windows, title, QRect(200, 150, 320, 200));
    const auto id = static_cast<WindowId>(widget->winId());

    const auto info = windows.window(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, title);
    EXPECT_EQ(info->pid, QCoreApplication::applicationPid());
    EXPECT_FALSE(info->minimized);
    // The frame is the client area plus the decorations, flipped to bottom-left coordinates.
    ASSERT_TRUE(waitUntil([&] { return serverView(id).top > 0; })) << "openbox draws a title bar";
    // Say the client is 320×200 at (200, 170) with extents 1, 1, 20, 5: the frame is 322×225 at
    // (199, 150), and on a screen 1080 high its bottom-left y is 1080 − 150 − 225 = 705.
    const ServerView server = serverView(id);
    const QRectF expected(server.client.x() - server.left, server.client.y() - server.top,
                          server.client.width() + server.left + server.right,
                          server.client.height() + server.top + server.bottom);
    // Asked anew, since `info` may date from before the decorations were there.
    EXPECT_EQ(windows.window(id)->frame, flipRect(expected, primaryHeight()));
}

TEST_F(EwmhWindowsTest, SetFrameMovesAndResizesTheWholeFrame) {
    const auto widget = showWindow(windows, QStringLiteral("kuvo frame test"), QRect(40, 40, 300, 200));
    const auto id = static_cast<WindowId>(widget->winId());
    // The extents must be known first, as the client size is the target less the decorations.
    ASSERT_TRUE(waitUntil([&] { return serverView(id).top > 0; }));

    const QRectF target(100, 150, 500, 300); // bottom-left coordinates, decorations included
    ASSERT_TRUE(windows.setFrame(id, target));
    EXPECT_TRUE(waitUntil([&] { return windows.window(id)->frame == target; }))
        << "frame now " << windows.window(id)->frame.x() << "," << windows.window(id)->frame.y() << " "
        << windows.window(id)->frame.width() << "x" << windows.window(id)->frame.height();

    const ServerView server = serverView(id);
    const QRectF topLeft = flipRect(target, primaryHeight());
    // With extents 1, 1, 20, 5 on a screen 1080 high, the target's top is 1080 − 150 − 300 = 630,
    // so the client is 498×275 at (101, 650).
    EXPECT_EQ(server.client, QRect(int(topLeft.x()) + server.left, int(topLeft.y()) + server.top,
                                   int(target.width()) - server.left - server.right,
                                   int(target.height()) - server.top - server.bottom));
}

// Stands in for the window manager on a window openbox does not manage (override-redirect): it sets the
// state and decorations itself, in the order and at the moments the test chooses, and reads the move
// requests sent to the root.
class StandInWindowManager {
public:
    StandInWindowManager() {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data->root;
        window_ = xcb_generate_id(c_.get());
        // Override-redirect keeps openbox from managing the window, so nobody else writes its
        // state or extents.
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(c_.get(), XCB_COPY_FROM_PARENT, window_, root_, 50, 50, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        // Requests to a window manager are client messages sent to the root, and this mask lets
        // the connection receive them. Several clients may select it, unlike
        // SUBSTRUCTURE_REDIRECT, which openbox already holds.
        const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_.get(), root_, XCB_CW_EVENT_MASK, &rootMask);
        // The window must exist on the server before the module, on another connection, is given
        // its id.
        sync();
    }
    ~StandInWindowManager() {
        xcb_destroy_window(c_.get(), window_);
        xcb_flush(c_.get());
    }
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;

    WindowId window() const { return window_; }
    // An empty list leaves the property in place with no atoms in it, which reads as a window with
    // no state.
    void setState(const std::vector<xcb_atom_t>& states) { set("_NET_WM_STATE", XCB_ATOM_ATOM, states); }
    void setExtents(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom) {
        set("_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {left, right, top, bottom});
    }
    xcb_atom_t atom(const char* name) {
        const XReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_.get(), xcb_intern_atom(c_.get(), 0, std::strlen(name), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // The client sizes of the move requests sent for the window since the last call.
    std::vector<QSize> moveRequests() {
        std::vector<QSize> sizes;
        const xcb_atom_t moveResize = atom("_NET_MOVERESIZE_WINDOW");
        // Takes all events that have arrived without blocking. Other news from the root is
        // dropped, and each request is returned only once, so callers must gather the results.
        while (const XEvent event{xcb_poll_for_event(c_.get())}) {
            // The top bit marks events made with SendEvent, as these messages are; without the
            // mask they would not compare equal.
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(*event);
            // In _NET_MOVERESIZE_WINDOW the first word holds gravity and flags, then come x, y,
            // width and height.
            if (message.window == window_ && message.type == moveResize)
                sizes.emplace_back(int(message.data.data32[3]), int(message.data.data32[4]));
        }
        return sizes;
    }

private:
    void set(const char* name, xcb_atom_t type, const std::vector<std::uint32_t>& words) {
        // The length counts 32-bit words, not bytes.
        xcb_change_property(c_.get(), XCB_PROP_MODE_REPLACE, window_, atom(name), type, 32,
                            std::uint32_t(words.size()), words.data());
        sync();
    }
    // Once the server answers, it has done what this connection asked before.
    void sync() { std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr)); }
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> c_{xcb_connect(nullptr, nullptr)};
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
};

// A window manager can let a window out of the maximised state a moment before it gives it back its
// decorations, and the module asks for the frame again in that moment: the window still ends up sized for
// the decorations it gets.
TEST_F(EwmhWindowsTest, AFrameAskedAgainBeforeTheDecorationsReturnStillFollowsThem) {
    StandInWindowManager manager;
    const std::vector<xcb_atom_t> maximized{manager.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                            manager.atom("_NET_WM_STATE_MAXIMIZED_HORZ")};
    // Nothing answers the module's requests here, so the window stays maximised until the test
    // clears the state itself.
    manager.setState(maximized);
    manager.setExtents(0, 0, 19, 0);

    const QRectF target(0, 0, 960, 700); // decorations included
    ASSERT_TRUE(windows.setFrame(manager.window(), target));
    manager.setState({});
    std::vector<QSize> asked;
    // Requests are added up over the polls, because each call to `moveRequests` empties the queue.
    const auto collect = [&] {
        for (const QSize& each : manager.moveRequests())
            asked.push_back(each);
    };
    ASSERT_TRUE(waitUntil([&] { return collect(), !asked.empty(); }));
    // The extents are still 0, 0, 19, 0, so the client gets 960 × (700 − 19) = 960×681.
    EXPECT_EQ(asked.back(), QSize(960, 681)) << "placed with the decorations known when the state went";

    // The second request falls between the loss of the state and the new extents, the moment this
    // test is about.
    ASSERT_TRUE(windows.setFrame(manager.window(), target));
    manager.setExtents(1, 1, 20, 5);
    // Now 960 − 1 − 1 = 958 and 700 − 20 − 5 = 675. Only the last request counts, so ones sent
    // with the old extents in between do no harm.
    EXPECT_TRUE(waitUntil([&] { return collect(), asked.back() == QSize(958, 675); }))
        << "the last request was " << asked.back().width() << "x" << asked.back().height();
}

TEST_F(EwmhWindowsTest, ActivateRaisesAndFocusesAndMinimizedShows) {
    const auto first = showWindow(windows, QStringLiteral("kuvo first"), QRect(60, 60, 240, 160));
    const auto second = showWindow(windows, QStringLiteral("kuvo second"), QRect(120, 120, 240, 160));
    const auto firstId = static_cast<WindowId>(first->winId());
    const auto secondId = static_cast<WindowId>(second->winId());

    // The second window goes first, so that activating the first one afterwards is a real change
    // of focus and stacking.
    ASSERT_TRUE(windows.activate(secondId));
    ASSERT_TRUE(waitUntil([&] { return windows.activeWindow() == secondId; }));
    ASSERT_TRUE(windows.activate(firstId));
    EXPECT_TRUE(waitUntil([&] { return windows.activeWindow() == firstId; }));
    // Bottom of the stack first: the activated window is now above the other.
    auto indexOf = [&](WindowId id) {
        const auto all = windows.windows();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].id == id) return int(i);
        return -1;
    };
    // A higher index is nearer the top of the stack.
    EXPECT_GT(indexOf(firstId), indexOf(secondId));

    first->showMinimized();
    // The window is asked for on each poll and tested before use, as the module gives nothing for
    // one it does not know.
    EXPECT_TRUE(waitUntil([&] { return windows.window(firstId) && windows.window(firstId)->minimized; }));
    // Activating a minimized window brings it back.
    ASSERT_TRUE(windows.activate(firstId));
    EXPECT_TRUE(waitUntil([&] { return windows.window(firstId) && !windows.window(firstId)->minimized; }));
}

TEST_F(EwmhWindowsTest, MinimizeAndCloseGoThroughTheWindowManager) {
    const auto widget = showWindow(windows, QStringLiteral("kuvo minimize"), QRect(90, 90, 220, 140));
    const auto id = static_cast<WindowId>(widget->winId());
    auto listed = [&] {
        for (const WindowInfo& each : windows.windows())
            if (each.id == id) return true;
        return false;
    };

    ASSERT_TRUE(windows.minimize(id));
    EXPECT_TRUE(waitUntil([&] { return windows.window(id) && windows.window(id)->minimized; }));
    // The state is checked from both sides: what the module reads and what Qt was told about its
    // own widget.
    EXPECT_TRUE(waitUntil([&] { return widget->isMinimized(); })) << "the window itself was told";

    // The window is asked, as its close button would: Qt hides a widget that accepts.
    ASSERT_TRUE(windows.close(id));
    EXPECT_TRUE(waitUntil([&] { return !widget->isVisible(); }));
    // The widget is only hidden, so the object and its id stay usable, but a withdrawn window
    // leaves the window manager's list.
    EXPECT_TRUE(waitUntil([&] { return !listed(); }));
}

TEST_F(EwmhWindowsTest, AGoneWindowIsNoLongerThere) {
    auto widget = showWindow(windows, QStringLiteral("kuvo gone"), QRect(80, 80, 200, 120));
    const auto id = static_cast<WindowId>(widget->winId());
    // Destroying the widget destroys its X window, while `id` keeps the old number for the calls
    // below.
    widget.reset();
    ASSERT_TRUE(waitUntil([&] { return !windows.window(id); }));
    // Each request has to report failure for the stale id instead of claiming it was sent.
    EXPECT_FALSE(windows.setFrame(id, QRectF(0, 0, 100, 100)));
    EXPECT_FALSE(windows.activate(id));
    EXPECT_FALSE(windows.minimize(id));
    EXPECT_FALSE(windows.close(id));
    for (const WindowInfo& each : windows.windows())
        EXPECT_NE(each.id, id);
}

} // namespace
