#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"
#include "Platform/Linux/XcbHotKeys.h"
#include "Platform/Shortcut.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

class XConnectionDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(x->isAvailable());
    }

    const std::shared_ptr<XConnection> x = std::make_shared<XConnection>();
};

TEST_F(XConnectionDesktop, HotKeysAndWindowsShareOneConnection) {
    XcbHotKeys keys(x);
    EwmhWindows windows(x);
    ASSERT_TRUE(keys.registerHotKey(1, 9, Shortcut::command | Shortcut::shift)); // Super+Shift+V
    QSignalSpy pressed(&keys, &HotKeys::pressed);

    ASSERT_TRUE(
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
    ASSERT_TRUE(pressed.count() > 0 || pressed.wait(5000));
    OtherClientWindow client(QStringLiteral("kuvo shared connection"));
    EXPECT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged,
                                   [&] { return client.idIn(windows).has_value(); }));
}

// A reply read from the socket may carry events in with it, which the socket then no longer announces.
TEST_F(XConnectionDesktop, EventsReadAlongWithAReplyAreStillDelivered) {
    xcb_connection_t* c = x->get();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    int changes = 0;
    int elsewhere = 0;
    const XSubscription mine = x->subscribe(
        XEventFilter::ofType(XCB_PROPERTY_NOTIFY, window), [&](const auto&) { ++changes; },
        XCB_EVENT_MASK_PROPERTY_CHANGE);
    const XSubscription other =
        x->subscribe(XEventFilter::ofType(XCB_PROPERTY_NOTIFY, x->root()), [&](const auto&) { ++elsewhere; });

    const char value[] = "kuvo";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x->atom("KUVO_TEST"), XCB_ATOM_STRING, 8,
                        std::strlen(value), value);
    // The event comes before this reply, so reading the reply queues the event inside xcb.
    const XReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    ASSERT_TRUE(focus);

    EXPECT_TRUE(waitUntil([&] { return changes == 1; }, 5s));
    EXPECT_EQ(elsewhere, 0);
    xcb_destroy_window(c, window);
}

// X keeps one event mask per client and window: two backends selecting on the root window must add up.
TEST_F(XConnectionDesktop, MasksOnTheRootWindowAddUpAndOutliveOneAnother) {
    EwmhWindows windows(x); // property changes on the root window
    int creations = 0;
    auto structure = std::make_unique<XSubscription>(x->subscribe(
        XEventFilter::ofType(XCB_CREATE_NOTIFY, x->root()), [&](const auto&) { ++creations; },
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY));

    OtherClientWindow first(QStringLiteral("kuvo masks first"));
    ASSERT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged,
                                   [&] { return first.idIn(windows).has_value(); }));
    EXPECT_GT(creations, 0);

    structure.reset();
    OtherClientWindow second(QStringLiteral("kuvo masks second"));
    EXPECT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged,
                                   [&] { return second.idIn(windows).has_value(); }));
}

} // namespace
