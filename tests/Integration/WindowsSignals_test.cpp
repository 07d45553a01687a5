#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XConnection.h"

#include <QObject>
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace kuvo;
using namespace kuvo::desktop;
using ::testing::ElementsAre;

namespace {

// One view following the service, as the notch and the switcher do: what the queries said at each signal.
struct Listener {
    explicit Listener(const Windows& windows) {
        QObject::connect(&windows, &Windows::activeWindowChanged, &context,
                         [this, &windows] { actives.push_back(windows.activeWindow().value_or(0)); });
        QObject::connect(&windows, &Windows::windowListChanged, &context, [this, &windows] {
            std::vector<WindowId> ids;
            for (const WindowInfo& each : windows.windows())
                ids.push_back(each.id);
            lists.push_back(std::move(ids));
        });
        QObject::connect(&windows, &Windows::activeWindowFullScreenChanged, &context,
                         [this, &windows] { fullScreen.push_back(windows.activeWindowIsFullScreen()); });
    }
    bool sawListed(WindowId id) const {
        return std::any_of(lists.begin(), lists.end(), [id](const auto& ids) { return contains(ids, id); });
    }
    bool sawActive(WindowId id) const { return contains(actives, id); }
    // The latest signals say the window has gone and is not active.
    bool sawGone(WindowId id) const {
        return !lists.empty() && !contains(lists.back(), id) && !actives.empty() && actives.back() != id;
    }
    static bool contains(const std::vector<WindowId>& ids, WindowId id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    QObject context;
    std::vector<WindowId> actives;
    std::vector<std::vector<WindowId>> lists;
    std::vector<bool> fullScreen;
};

bool wmctrlState(WindowId id, const char* change) {
    return run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(id),
                                          QStringLiteral("-b"), QString::fromLatin1(change)})
        .ok();
}

class WindowsSignals : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(windows.isAvailable());
    }

    // Waits until the window manager lists the window and makes it active.
    WindowId mappedAndActive(const OtherClientWindow& window) {
        std::optional<WindowId> id;
        EXPECT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged,
                                       [&] {
                                           id = window.idIn(windows);
                                           return id.has_value();
                                       }))
            << "never listed: " << window.title().toStdString();
        if (!id) return 0;
        EXPECT_TRUE(waitForSignalUntil(windows, &Windows::activeWindowChanged,
                                       [&] { return windows.activeWindow() == id; }))
            << "never active: " << window.title().toStdString();
        return *id;
    }

    EwmhWindows windows{std::make_shared<XConnection>()};
};

// What each listener saw at the signals, not what the service says meanwhile: the queries may be ahead.
TEST_F(WindowsSignals, TwoListenersSeeARealWindowMapBecomeActiveAndGo) {
    const Listener first(windows);
    const Listener second(windows);
    auto both = [&](auto saw) { return saw(first) && saw(second); };

    OtherClientWindow client(QStringLiteral("kuvo listeners"));
    std::optional<WindowId> id;
    ASSERT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged,
                                   [&] {
                                       id = client.idIn(windows);
                                       return id && both([&](const Listener& l) { return l.sawListed(*id); });
                                   }))
        << "never listed: " << client.title().toStdString();
    // Under openbox a new window gets the focus.
    EXPECT_TRUE(waitForSignalUntil(windows, &Windows::activeWindowChanged, [&] {
        return both([&](const Listener& l) { return l.sawActive(*id); });
    }));

    client.quit();
    EXPECT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged,
                                   [&] { return both([&](const Listener& l) { return l.sawGone(*id); }); }));
}

// Openbox leaves _NET_ACTIVE_WINDOW naming the window that went, and X gives its id to a later window.
TEST_F(WindowsSignals, AWindowThatWentActiveIsNotActiveForALaterService) {
    OtherClientWindow client(QStringLiteral("kuvo gone while active"));
    const WindowId id = mappedAndActive(client);
    ASSERT_NE(id, 0u);
    client.quit();
    ASSERT_TRUE(waitForSignalUntil(windows, &Windows::activeWindowChanged,
                                   [&] { return windows.activeWindow() != id; }));
    // The window's end can reach us before openbox takes it off its list; a later service reads the list.
    const auto listed = [&] {
        const auto all = windows.windows();
        return std::any_of(all.begin(), all.end(), [&](const WindowInfo& w) { return w.id == id; });
    };
    ASSERT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged, [&] { return !listed(); }));

    const EwmhWindows later(std::make_shared<XConnection>());
    EXPECT_NE(later.activeWindow(), id);
    EXPECT_FALSE(later.activeWindowIsFullScreen());
}

// Waits until the listener has seen `count` changes of the active window's full-screen state.
bool fullScreenChanges(const Windows& windows, const Listener& listener, std::size_t count) {
    return waitForSignalUntil(windows, &Windows::activeWindowFullScreenChanged,
                              [&] { return listener.fullScreen.size() >= count; });
}

TEST_F(WindowsSignals, FullScreenFollowsTheActiveWindowOnly) {
    OtherClientWindow a(QStringLiteral("kuvo full screen a"), QStringLiteral("+100+100"));
    const WindowId idA = mappedAndActive(a);
    ASSERT_NE(idA, 0u);
    const Listener listener(windows);

    ASSERT_TRUE(wmctrlState(idA, "add,fullscreen"));
    ASSERT_TRUE(fullScreenChanges(windows, listener, 1));
    EXPECT_TRUE(windows.activeWindowIsFullScreen());

    OtherClientWindow b(QStringLiteral("kuvo full screen b"), QStringLiteral("+300+300"));
    std::optional<WindowId> idB;
    ASSERT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged, [&] {
        idB = b.idIn(windows);
        return idB.has_value();
    }));
    ASSERT_TRUE(windows.activate(*idB));
    ASSERT_TRUE(fullScreenChanges(windows, listener, 2));

    // The window that is no longer active is no longer followed; the one that is, is.
    ASSERT_TRUE(wmctrlState(idA, "remove,fullscreen"));
    ASSERT_TRUE(wmctrlState(*idB, "add,fullscreen"));
    ASSERT_TRUE(fullScreenChanges(windows, listener, 3));
    EXPECT_THAT(listener.fullScreen, ElementsAre(true, false, true));
    EXPECT_EQ(windows.activeWindow(), idB);
}

} // namespace
