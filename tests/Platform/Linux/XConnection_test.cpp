/*
 * Points a connection at an address with no X server and drives it, a window backend and a hot key
 * backend through their calls. Queries must come back empty or false, requests must return false,
 * and calls without a result only have to return. Both backends share the one connection, so its
 * idle state decides every outcome here.
 */
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XcbHotKeys.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <xcb/xfixes.h>

namespace kuvo {
namespace {

// No X server at that address: the connection and every backend on it stay idle instead of failing.
TEST(XConnectionWithoutServer, BackendsReportUnavailableAndDoNothing) {
    const auto x = std::make_shared<XConnection>(QByteArrayLiteral(":9999"));
    EXPECT_FALSE(x->isAvailable());
    EXPECT_EQ(x->root(), XCB_NONE);
    EXPECT_FALSE(x->intern({"_NET_ACTIVE_WINDOW"}));
    EXPECT_EQ(x->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_NONE);
    x->prefetch({&xcb_xfixes_id});
    EXPECT_FALSE(x->extension(xcb_xfixes_id));
    // Held to the end of the test, so ending the subscription also runs against the dead
    // connection.
    const XSubscription subscription = x->subscribe(
        XEventFilter::ofType(XCB_PROPERTY_NOTIFY, 1), [](const auto&) {}, 1);
    x->flush();

    EwmhWindows windows(x);
    const QSignalSpy active(&windows, &Windows::activeWindowChanged);
    const QSignalSpy list(&windows, &Windows::windowListChanged);
    EXPECT_FALSE(windows.isAvailable());
    EXPECT_FALSE(windows.activeWindow());
    EXPECT_FALSE(windows.activeWindowIsFullScreen());
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_FALSE(windows.window(1));
    EXPECT_FALSE(windows.setFrame(1, QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(windows.activate(1));
    EXPECT_FALSE(windows.minimize(1));
    EXPECT_FALSE(windows.close(1));

    XcbHotKeys keys(x);
    EXPECT_FALSE(keys.isConnected());
    EXPECT_FALSE(keys.registerHotKey(1, 9, 0x100));
    keys.unregisterHotKey(1);
    // Both spies were attached before the first window call, so a change signal from a call above
    // would be counted.
    EXPECT_EQ(active.count() + list.count(), 0);
}

} // namespace
} // namespace kuvo
