// The window list of the switcher and the layouts on the real desktop: windows of other clients kept,
// dropped and ordered as the window manager reports them.

#include "Features/WindowSwitcher/WindowEnumerator.h"
#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XConnection.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include <xcb/xcb.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

using desktop::waitUntil;

// A top-level window of a client of its own, with the hints a test gives it before it is mapped.
class HintedWindow {
public:
    struct Hints {
        QByteArray title;
        std::uint32_t pid = 0;
        const char* type = nullptr;  // an _NET_WM_WINDOW_TYPE atom name
        const char* state = nullptr; // an _NET_WM_STATE atom name
    };

    explicit HintedWindow(const Hints& hints) : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 100, 100, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        set("_NET_WM_NAME", atom("UTF8_STRING"), 8, hints.title.size(), hints.title.constData());
        set("_NET_WM_PID", XCB_ATOM_CARDINAL, 32, 1, &hints.pid);
        const char wmClass[] = "hinted\0Hinted";
        set("WM_CLASS", XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
        if (hints.type) {
            const xcb_atom_t type = atom(hints.type);
            set("_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, 1, &type);
        }
        if (hints.state) {
            const xcb_atom_t state = atom(hints.state);
            set("_NET_WM_STATE", XCB_ATOM_ATOM, 32, 1, &state);
        }
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~HintedWindow() { xcb_disconnect(c_); }
    HintedWindow(const HintedWindow&) = delete;
    HintedWindow& operator=(const HintedWindow&) = delete;

    WindowId id() const { return window_; }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }
    void set(const char* property, xcb_atom_t type, std::uint8_t format, std::size_t count,
             const void* data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom(property), type, format,
                            std::uint32_t(count), data);
    }

    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
};

bool enumListed(const Windows& windows, WindowId id) {
    for (const WindowInfo& each : windows.windows())
        if (each.id == id) return true;
    return false;
}

QString enumHex(WindowId id) {
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

TEST(WindowEnumeratorDesktop, KeepsDropsAndOrdersRealWindows) {
    KUVO_REQUIRE_DESKTOP();
    EwmhWindows windows{std::make_shared<XConnection>()};
    ASSERT_TRUE(windows.isAvailable());

    desktop::OtherClientWindow back(QStringLiteral("kuvo enum back"), QStringLiteral("+100+100"));
    desktop::OtherClientWindow front(QStringLiteral("kuvo enum front"), QStringLiteral("+300+200"));
    desktop::OtherClientWindow away(QStringLiteral("kuvo enum away"), QStringLiteral("+500+300"));
    desktop::OtherClientWindow down(QStringLiteral("kuvo enum down"), QStringLiteral("+700+400"));
    constexpr std::uint32_t otherPid = 1; // not ours: the enumerator only tells its own process apart
    HintedWindow dialog({"kuvo enum dialog", otherPid, "_NET_WM_WINDOW_TYPE_DIALOG", nullptr});
    HintedWindow skipped({"kuvo enum skipped", otherPid + 1, nullptr, "_NET_WM_STATE_SKIP_TASKBAR"});
    HintedWindow untitled({"", otherPid + 2, nullptr, nullptr});
    QWidget ours;
    ours.setWindowTitle(QStringLiteral("kuvo enum ours"));
    ours.show();
    const auto ourId = static_cast<WindowId>(ours.winId());

    std::optional<WindowId> backId, frontId, awayId, downId;
    ASSERT_TRUE(waitUntil(
        [&] {
            backId = back.idIn(windows), frontId = front.idIn(windows), awayId = away.idIn(windows),
            downId = down.idIn(windows);
            return backId && frontId && awayId && downId && enumListed(windows, dialog.id()) &&
                   enumListed(windows, skipped.id()) && enumListed(windows, untitled.id()) &&
                   enumListed(windows, ourId);
        },
        10s));

    ASSERT_TRUE(desktop::run(QStringLiteral("wmctrl"), {"-i", "-r", enumHex(*awayId), "-t", "1"}).ok());
    ASSERT_TRUE(desktop::run(QStringLiteral("xdotool"), {"windowminimize", enumHex(*downId)}).ok());
    ASSERT_TRUE(windows.activate(*backId));
    ASSERT_TRUE(waitUntil([&] { return windows.activeWindow() == backId; }, 10s));
    ASSERT_TRUE(windows.activate(*frontId));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto awayInfo = windows.window(*awayId), downInfo = windows.window(*downId);
            return windows.activeWindow() == frontId && awayInfo && !awayInfo->onCurrentDesktop && downInfo &&
                   downInfo->minimized;
        },
        10s));

    const auto all = WindowEnumerator::windows(windows, true, QCoreApplication::applicationPid());
    std::vector<WindowId> mine;
    for (const SwitcherWindow& each : all)
        if (each.id == *backId || each.id == *frontId || each.id == *awayId || each.id == *downId ||
            each.id == dialog.id() || each.id == skipped.id() || each.id == untitled.id() || each.id == ourId)
            mine.push_back(each.id);
    // On screen front to back (the untitled window was mapped before the last two activations), then the
    // one on another desktop, then the minimised one; the dialog, the skip-taskbar window and ours never.
    EXPECT_EQ(mine, (std::vector<WindowId>{*frontId, *backId, untitled.id(), *awayId, *downId}));
    for (const SwitcherWindow& each : all) {
        if (each.id == untitled.id()) {
            EXPECT_EQ(each.title, each.appName);
        }
        EXPECT_EQ(each.isMinimized, each.id == *downId);
    }

    const auto shown = WindowEnumerator::windows(windows, false, QCoreApplication::applicationPid());
    EXPECT_TRUE(
        std::none_of(shown.begin(), shown.end(), [&](const SwitcherWindow& w) { return w.id == *downId; }));
}

} // namespace
