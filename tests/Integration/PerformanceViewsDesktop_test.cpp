// The performance views on the desktop of scripts/with-desktop: the real program with the menu-bar
// placement puts a second icon of its own into tint2, and a click on it opens the settings window on the
// page shown last; in this process, choosing another place on the page takes the item out of the tray and
// stops its sampler (the fixture tree is read no more), "Nowhere" leaves neither item nor tab, and the
// page's test alert reaches python3-dbusmock's notification daemon.

#include "Features/Performance/MenuBarStats.h"
#include "Features/Performance/PerformancePage.h"
#include "Features/Performance/PerformanceViewsTestSupport.h"
#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "KuvoKit/KuvoPicker.h"
#include "Platform/Linux/DBusNotifications.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using performance::procStat;

TEST(PerformanceViewsDesktop, TheRealProgramsGraphSitsInTheTrayAndOpensTheSettingsWindow) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    environment.insert(QStringLiteral("VEZAZEZUDOD_LANG"), QStringLiteral("en"));
    // The placement is what makes the program put up the graph, and the last pane is what the
    // click below should open. Both must be on disk before the program reads its settings.
    ASSERT_TRUE(desktop::writeSettings(environment,
                                       R"({"didFinishOnboarding": true, "performance.placement": "menuBar",
                       "kuvo.settings.lastPane": "performance"})"));

    desktop::AppProcess app({}, environment);
    // The program's own icon, then the graph.
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::embeddedWindows(app.pid()).size() == 2; }, 15s))
        << app.log().toStdString();
    // Read again after the wait, which only told that there were two.
    const std::vector<std::uint32_t> icons = desktop::embeddedWindows(app.pid());
    // A client's windows are numbered in the order it makes them: the graph's is the newer one.
    const std::uint32_t graph = *std::max_element(icons.begin(), icons.end());
    // The position is relative to the graph's own window, so it does not matter where the tray put
    // it. Moving and clicking in one xdotool call keeps anything else from coming between them.
    const auto click = desktop::run(QStringLiteral("xdotool"),
                                    {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                     QString::number(graph), QStringLiteral("6"), QStringLiteral("6"),
                                     QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(click.ok()) << click.err.toStdString();
    std::optional<std::uint32_t> window;
    // The condition keeps the id it finds, so window can be dereferenced once this has passed.
    ASSERT_TRUE(desktop::waitUntil(
        [&] {
            return (window = desktop::managedWindow(app.pid(), QStringLiteral("Kuvo Control"))).has_value();
        },
        10s))
        << app.log().toStdString();
    // The title is waited for separately, since the window can be listed before its title names
    // the page.
    EXPECT_TRUE(desktop::waitUntil([&] {
        return desktop::windowTitle(*window).endsWith(QStringLiteral("Performance"));
    })) << desktop::windowTitle(*window).toStdString();
    EXPECT_EQ(app.terminate(15s), 0);
}

// Members are built in order: the language before anything that makes text, and env and tabShown
// before placement, which uses both. The notch tab is only a flag here, while the tray is the
// desktop's real one.
struct PerformancePlacementDesktop : ::testing::Test {
    performance::Language english{AppLanguage::english};
    performance::ViewServices env;
    bool tabShown = false;
    MenuBarStats placement{{env.defaults, env.services.makeStats(), nullptr, [] {},
                            [this] { return tabShown; }, [this](bool on) { tabShown = on; },
                            [] { return QSystemTrayIcon::isSystemTrayAvailable(); }}};
    const qint64 self = QCoreApplication::applicationPid();
};

TEST_F(PerformancePlacementDesktop, ChoosingTheNotchTakesTheGraphOutOfTheTrayAndStopsItsSampler) {
    KUVO_REQUIRE_DESKTOP();
    // Icons are counted against this starting number, because this process may already have some
    // in the tray.
    const std::size_t before = desktop::embeddedWindows(self).size();
    placement.setPlacement(PerformancePlacement::menuBar);
    // The item exists as soon as the placement is set; the tray embeds its window later, which is
    // why the next check waits.
    ASSERT_NE(placement.item(), nullptr);
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::embeddedWindows(self).size() == before + 1; }, 10s))
        << "the tray never took the graph";
    // The sampler reads the fixture tree on fake time. One CPU value shows that it was really
    // running, without which the later check that it stopped would prove nothing.
    env.tree.write("proc/stat", procStat(50, 50));
    env.scheduler.advance(2s);
    ASSERT_EQ(placement.stats().cpu().size(), 1u);

    // The page gets stats of its own from makeStats, separate from those of placement, and changes
    // the placement through the pointer it is given.
    PerformancePage page({env.services.alerts(), env.defaults, env.services.makeStats(),
                          env.services.makeBatteryPanel(), &env.notifier, &placement, false});
    // Qt treats the page as shown without putting a window on the desktop.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    page.placementPicker()->choose(QStringLiteral("notch"));
    // The item and the tab change within the choice itself; only the tray's window takes time to
    // go.
    EXPECT_EQ(placement.item(), nullptr);
    EXPECT_TRUE(tabShown);
    EXPECT_TRUE(desktop::waitUntil([&] { return desktop::embeddedWindows(self).size() == before; }, 10s));
    // The count is taken after the choice. A sampler still running would then read the changed
    // tree during the 20 fake seconds, raising the ticks and adding a second CPU value, where 2
    // seconds were enough for the first.
    const int ticks = placement.stats().ticks();
    env.tree.write("proc/stat", procStat(150, 50));
    env.scheduler.advance(20s);
    EXPECT_EQ(placement.stats().ticks(), ticks);
    EXPECT_EQ(placement.stats().cpu().size(), 1u);
    EXPECT_TRUE(page.stats().isRunning()); // the page samples on its own

    page.placementPicker()->choose(QStringLiteral("hidden"));
    EXPECT_FALSE(tabShown);
    EXPECT_EQ(placement.item(), nullptr);
    // No wait is needed, since the graph had already left the tray and hiding puts nothing back.
    EXPECT_EQ(desktop::embeddedWindows(self).size(), before);
}

TEST_F(PerformancePlacementDesktop, TheTestAlertReachesTheNotificationDaemon) {
    KUVO_REQUIRE_DESKTOP();
    desktop::DBusMock daemon{QStringLiteral("notification_daemon"),
                             QStringLiteral("org.freedesktop.Notifications"), false};
    ASSERT_TRUE(daemon.waitUntilOnBus());
    DBusNotifications notifications;
    ASSERT_TRUE(desktop::waitUntil([&] { return notifications.isAvailable(); }));
    // This notifier posts over D-Bus and takes the place of the fixture's own in the page below,
    // so the button's alert leaves the process.
    Notifier notifier(notifications);
    // No placement is passed, as this test only needs the alert button.
    PerformancePage page({env.services.alerts(), env.defaults, env.services.makeStats(),
                          env.services.makeBatteryPanel(), &notifier, nullptr, false});
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    // Found by object name, so a new label on the button does not break the test.
    QAbstractButton* test = page.findChild<QAbstractButton*>(QStringLiteral("kuvo.performance.testAlert"));
    ASSERT_NE(test, nullptr);
    test->click();
    // Gives the body of the first matching call, or an empty string while none has arrived, which
    // the wait below takes as not posted yet.
    const auto posted = [] {
        for (const auto& call : desktop::notifyCalls()) {
            const QJsonObject object = call.toObject();
            if (object.value(QLatin1String("title")).toString() == QStringLiteral("Kuvo Control test alert"))
                return object.value(QLatin1String("body")).toString();
        }
        return QString();
    };
    // The click returns before the daemon is sure to have logged the call.
    ASSERT_TRUE(desktop::waitUntil([&] { return !posted().isEmpty(); }, 10s));
    EXPECT_EQ(posted(), QStringLiteral("This is how Performance alerts will reach you."));
}

} // namespace
} // namespace kuvo
