// Keep awake against python3-dbusmock's logind, UPower and notification daemon on the buses of
// scripts/with-desktop: the inhibitors a session holds, the battery that ends it and the charger that
// starts it.

#include "App/FeatureManager.h"
#include "App/StatusItemController.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "Integration/ToastingDesktopTest.h"
#include "Platform/Linux/DBusNotifications.h"
#include "Platform/Linux/LogindPowerAssertions.h"
#include "Platform/Linux/UPowerPowerSources.h"
#include "Support/Localization.h"
#include "Support/Notifier.h"
#include "Support/Toast.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Reason = KeepAwakeEndReason;

using desktop::DBusMock;
using desktop::inhibitors;
using desktop::kDisplayInhibitor;
using desktop::kSystemInhibitor;
using desktop::notifyCalls;
using desktop::python;

struct KeepAwakeDesktopTest : desktop::ToastingDesktopTest {
    void SetUp() override {
        // The base class brings test and toasts, so its SetUp has to run before the displays are
        // touched.
        ToastingDesktopTest::SetUp();
        test.displays->setSingleScreen(1920, 1080);
    }
};

TEST_F(KeepAwakeDesktopTest, WithoutLogindTheSessionCannotStartAndTheUserIsTold) {
    KUVO_REQUIRE_DESKTOP();
    // This test starts no logind mock, so the real assertions find nobody to ask on the bus.
    test.platform.powerAssertions = std::make_unique<LogindPowerAssertions>();
    KeepAwakeFeature feature(test.context);
    feature.activate();
    // The failure arrives after activate has returned. Waiting for the toast first makes the
    // isActive check below look at the outcome, not at a request still under way.
    EXPECT_TRUE(desktop::waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_FALSE(feature.isActive());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Keep awake couldn't start")});
}

TEST_F(KeepAwakeDesktopTest, EverySessionHoldsLogindInhibitorsUntilItEnds) {
    KUVO_REQUIRE_DESKTOP();
    DBusMock logind = DBusMock::logind();
    ASSERT_TRUE(logind.waitUntilOnBus());
    // Put in place before the features are built from the context, so that they work with logind
    // from the start.
    test.platform.powerAssertions = std::make_unique<LogindPowerAssertions>();
    FeatureManager features(test.context);
    KeepAwakeFeature& keepAwake = features.keepAwake();
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    QMenu menu;
    // The menu is filled anew for each choice because its entries follow the state: "Turn off" is
    // looked for once a session runs. A failed ASSERT_NE leaves only this lambda, and the test
    // goes on to its next check.
    const auto choose = [&](const QString& text) {
        controller.fillMenu(menu);
        QAction* action = desktop::menuAction(menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    };
    // A whole session is two inhibitors, one for the system and one for the display. Both are
    // taken and dropped through D-Bus, so the tests wait for the count instead of reading it once.
    const auto held = [] { return desktop::waitUntil([] { return inhibitors().size() == 2; }); };
    const auto released = [] { return desktop::waitUntil([] { return inhibitors().isEmpty(); }); };

    // From the status menu, stopped by hand: no record.
    choose(QStringLiteral("Keep awake indefinitely"));
    ASSERT_TRUE(held());
    // The lists are compared in order: the system inhibitor is taken first, the display one
    // second.
    EXPECT_EQ(inhibitors(), (QStringList{kSystemInhibitor, kDisplayInhibitor}));
    choose(QStringLiteral("Turn off"));
    EXPECT_TRUE(released());
    EXPECT_FALSE(keepAwake.lastEnding());

    // Ended by its timer.
    choose(QStringLiteral("15 minutes"));
    ASSERT_TRUE(held());
    // The scheduler is the test's own, so the fifteen minutes pass at once, without real waiting.
    test.scheduler->advance(15min);
    EXPECT_TRUE(released());
    ASSERT_TRUE(keepAwake.lastEnding());
    EXPECT_EQ(keepAwake.lastEnding()->reason, Reason::timer);

    // Ended by switching the module off.
    choose(QStringLiteral("Keep awake indefinitely"));
    ASSERT_TRUE(held());
    keepAwake.setEnabled(false);
    EXPECT_TRUE(released());
    EXPECT_EQ(keepAwake.lastEnding()->reason, Reason::moduleOff);
    // The module goes back on before the next session is chosen from the menu.
    keepAwake.setEnabled(true);

    // Ended by quitting, as the application's termination does.
    choose(QStringLiteral("Keep awake indefinitely"));
    ASSERT_TRUE(held());
    keepAwake.deactivate(Reason::appQuit);
    EXPECT_TRUE(released());
    EXPECT_EQ(keepAwake.lastEnding()->reason, Reason::appQuit);
    // The ending is also written to the defaults, where it outlives the process. Decoding the
    // stored text must give back the same record as the one in memory.
    const auto stored = test.defaults.string(QStringLiteral("keepawake.lastEnding"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(KeepAwakeEnding::decoded(stored->toUtf8()), keepAwake.lastEnding());
}

// logind hangs: starting from the menu returns at once, the menu still fills and opens, and the session
// begins when logind answers.
TEST_F(KeepAwakeDesktopTest, AHungLogindHoldsNothingAndTheSessionBeginsWhenItAnswers) {
    KUVO_REQUIRE_DESKTOP();
    DBusMock logind = DBusMock::logind();
    ASSERT_TRUE(logind.waitUntilOnBus());
    test.platform.powerAssertions = std::make_unique<LogindPowerAssertions>();
    FeatureManager features(test.context);
    KeepAwakeFeature& keepAwake = features.keepAwake();
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    QMenu menu;
    // Filled while logind still answers, so that only the trigger below meets the hang.
    controller.fillMenu(menu);
    QAction* start = desktop::menuAction(menu, QStringLiteral("Keep awake indefinitely"));
    ASSERT_NE(start, nullptr);

    // A paused logind keeps its name on the bus but does not answer. That differs from having no
    // logind at all, where the start fails and a toast says so.
    logind.pause();
    start->trigger();
    // Getting here at all shows that the trigger did not wait for logind. The session is not
    // active yet, because nothing has been granted.
    EXPECT_FALSE(keepAwake.isActive());
    controller.fillMenu(menu);
    menu.popup(QPoint(200, 200));
    // The short limit is the point: a menu that waited on the pending request would not show
    // within a second.
    EXPECT_TRUE(desktop::waitUntil([&] { return menu.isVisible(); }, 1s));
    menu.hide();
    // A request still waiting is not a failure, so the user is told nothing.
    EXPECT_TRUE(toasts.isEmpty());

    logind.resume();
    ASSERT_TRUE(desktop::waitUntil([&] { return keepAwake.isActive(); }));
    EXPECT_TRUE(desktop::waitUntil([] { return inhibitors().size() == 2; }));
    // A late start is an ordinary start and leaves no toast behind either.
    EXPECT_TRUE(toasts.isEmpty());
    keepAwake.deactivate(Reason::manual);
    EXPECT_TRUE(desktop::waitUntil([] { return inhibitors().isEmpty(); }));
}

using desktop::setCharger;
using desktop::setPercentage;
using desktop::setUpPower;

TEST_F(KeepAwakeDesktopTest, UPowerBatteryWarnsOnceStopsAtTheThresholdAndTheChargerTriggerFollowsThePlug) {
    KUVO_REQUIRE_DESKTOP();
    DBusMock logind = DBusMock::logind();
    DBusMock upower = DBusMock::upower();
    DBusMock daemon(QStringLiteral("notification_daemon"), QStringLiteral("org.freedesktop.Notifications"),
                    false);
    ASSERT_TRUE(logind.waitUntilOnBus());
    ASSERT_TRUE(upower.waitUntilOnBus());
    ASSERT_TRUE(daemon.waitUntilOnBus());
    // Set before the power sources are made, so the first answer is known: 50%, charger out.
    setUpPower(50.0, false);

    QTemporaryDir emptySysfs; // UPower is there: the tree must not be read
    test.platform.powerAssertions = std::make_unique<LogindPowerAssertions>();
    test.platform.powerSources = std::make_unique<UPowerPowerSources>(emptySysfs.path());
    DBusNotifications notifications;
    Notifier notifier(notifications);
    // This context carries the notifier that talks to the mocked daemon. The notifications and the
    // notifier are declared before the feature, so they outlive it.
    FeatureContext context = test.contextWith(notifier);
    KeepAwakeFeature feature(context);
    // UPower's first answer comes after start, never waited for.
    EXPECT_TRUE(desktop::waitUntil([&] {
        return feature.battery().state() == BatteryState{true, 50, false, false};
    }));

    feature.activate();
    ASSERT_TRUE(desktop::waitUntil([&] { return feature.isActive(); }));
    // One step above the warning. A warning that came already at 31 would carry that number, and
    // the toast compared below names 30.
    setPercentage(31.0);
    ASSERT_TRUE(desktop::waitUntil([&] { return feature.battery().state().level == 31; }));
    setPercentage(30.0);
    ASSERT_TRUE(desktop::waitUntil([&] { return notifyCalls().size() == 1 && toasts.size() == 1; }));
    EXPECT_EQ(toasts[0], QStringLiteral("Battery at 30%: keep awake will stop at 20%"));
    // Between the warning at 30 and the stop at 20 nothing new may be sent. Waiting until the
    // feature has seen 25 keeps this step from being merged with the next one; a second warning
    // here would take the place of the stop message as call 1.
    setPercentage(25.0);
    ASSERT_TRUE(desktop::waitUntil([&] { return feature.battery().state().level == 25; }));
    setPercentage(20.0);
    ASSERT_TRUE(desktop::waitUntil([&] { return !feature.isActive(); }));
    ASSERT_TRUE(feature.lastEnding());
    EXPECT_EQ(feature.lastEnding()->reason, Reason::lowBattery);
    // The record keeps the level that ended the session, here 20.
    EXPECT_EQ(feature.lastEnding()->batteryLevel, 20);
    EXPECT_TRUE(desktop::waitUntil([] { return inhibitors().isEmpty(); }));
    ASSERT_TRUE(desktop::waitUntil([&] { return notifyCalls().size() == 2; }));
    const QJsonArray calls = notifyCalls();
    // Reads from one snapshot of the calls. A missing key gives an empty string, which is what the
    // check for a silent warning relies on.
    const auto field = [&calls](int call, const char* name) {
        return calls.at(call).toObject().value(QLatin1String(name)).toString();
    };
    EXPECT_EQ(field(0, "title"), QStringLiteral("Keep awake"));
    EXPECT_TRUE(field(0, "body").startsWith(QStringLiteral("Battery at 30%. The session will stop at 20%")));
    EXPECT_EQ(field(0, "sound"), QString()); // the warning is silent
    EXPECT_EQ(field(1, "body"),
              QStringLiteral("Session stopped: battery at 20%. If your lid was closed, your computer "
                             "has gone to sleep. Connect the charger to continue."));
    EXPECT_FALSE(field(1, "sound").isEmpty());
    // Two notifications but one toast: the stop itself is announced by the notification alone.
    EXPECT_EQ(toasts.size(), 1); // the warning came once

    // Charged enough that unplugging is the trigger's ending, not the battery's.
    setPercentage(60.0);
    // Waited for before the plug is touched; at the old 20% the battery could end the next
    // session.
    ASSERT_TRUE(desktop::waitUntil([&] { return feature.battery().state().level == 60; }));
    // Switched on while the charger is still out, so it is plugging in that starts the session.
    feature.setAwakeWhilePluggedIn(true);
    setCharger(true);
    ASSERT_TRUE(desktop::waitUntil([&] { return feature.isActive(); }));
    // A session the charger started has no end time; it lasts until the plug is pulled.
    EXPECT_FALSE(feature.deadline());
    EXPECT_TRUE(desktop::waitUntil([] { return inhibitors().size() == 2; }));
    setCharger(false);
    ASSERT_TRUE(desktop::waitUntil([&] { return !feature.isActive(); }));
    EXPECT_EQ(feature.lastEnding()->reason, Reason::trigger);
    EXPECT_TRUE(desktop::waitUntil([] { return inhibitors().isEmpty(); }));
    // Both calls are from the battery part above: the warning at 30% and the stop at 20%.
    EXPECT_EQ(notifyCalls().size(), 2); // a trigger ending is not announced
}

} // namespace
} // namespace kuvo
