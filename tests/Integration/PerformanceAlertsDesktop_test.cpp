// Battery alerts and the battery report against python3-dbusmock's UPower and notification daemon on the
// buses of scripts/with-desktop: in this process on a fake scheduler, and in the real program, whose first
// check comes a minute after it starts.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Performance/BatteryHistory.h"
#include "Features/Performance/MacHealth.h"
#include "Features/Performance/PerformanceServices.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DBusNotifications.h"
#include "Platform/Linux/UPowerPowerSources.h"
#include "Support/Defaults.h"
#include "Support/Notifier.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::DBusMock;
using desktop::notifyCalls;

// The calls whose title is `title`, as "title|body".
QStringList notificationsTitled(const QString& title) {
    QStringList found;
    for (const auto& call : notifyCalls()) {
        const QJsonObject object = call.toObject();
        if (object.value(QLatin1String("title")).toString() == title)
            found << title + QLatin1Char('|') + object.value(QLatin1String("body")).toString();
    }
    return found;
}

// Both mocks live as long as this object. The tests declare it before the clients that talk to it,
// so the buses' services outlast them.
struct Services {
    DBusMock upower = DBusMock::upower();
    DBusMock daemon{QStringLiteral("notification_daemon"), QStringLiteral("org.freedesktop.Notifications"),
                    false};

    bool ready() { return upower.waitUntilOnBus() && daemon.waitUntilOnBus(); }
};

TEST(PerformanceAlertsDesktopTest, UPowerBatteryGivesTheReportTheHealthAndOneLowBatteryAlertPerDischarge) {
    KUVO_REQUIRE_DESKTOP();
    const performance::Language english(AppLanguage::english);
    Services services;
    ASSERT_TRUE(services.ready());
    desktop::setUpPower(10.0, false); // discharging, an hour left
    // Adding the object alone tells no one, so DeviceAdded is emitted as well for clients that
    // already listen. The capacity of 87.6 is what the health check further down sees as 88.
    desktop::python(QStringLiteral(
        "up = dbus.Interface(system.get_object('org.freedesktop.UPower', '/org/freedesktop/UPower'),"
        " 'org.freedesktop.DBus.Mock')\n"
        "bat = '/org/freedesktop/UPower/devices/battery_BAT0'\n"
        "up.AddObject(bat, 'org.freedesktop.UPower.Device', {'Type': dbus.UInt32(2), 'PowerSupply': True,"
        " 'Capacity': dbus.Double(87.6)}, [])\n"
        "up.EmitSignal('org.freedesktop.UPower', 'DeviceAdded', 'o', [bat])\n"));

    const performance::Tree sysfs("hybrid-laptop"); // capacities and cycles; UPower has the charge
    QTemporaryDir noPowerSupplyTree;
    // The directory is empty, so the charge can only come from the mocked UPower and not from the
    // battery of the machine running the test.
    UPowerPowerSources power(noPowerSupplyTree.path());
    DBusNotifications notifications;
    // The service is known once the bus first answers; the program's first check comes a minute later.
    ASSERT_TRUE(desktop::waitUntil([&] { return notifications.isAvailable(); }));
    // Both no answer yet and an answer without a battery keep the wait going.
    ASSERT_TRUE(desktop::waitUntil(
        [&] { return power.sources() && !power.sources()->empty(); })); // UPower's first answer
    Notifier notifier(notifications);
    Defaults defaults;
    FakeClock clock;
    // The scheduler moves the fake clock along, so the minutes below pass at once. Only what
    // crosses D-Bus needs real waiting.
    FakeScheduler scheduler(&clock);
    PerformanceServices performance(
        {clock, scheduler, defaults, power, notifier, sysfs.root(), QDir::tempPath().toStdString()});

    const auto report = performance.batteryReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->percent, 10);
    EXPECT_FALSE(report->isPluggedIn);
    // The 60 minutes of the mocked discharge are what the status text below shows as "1 h left".
    EXPECT_EQ(report->minutesToEmpty, 60);
    EXPECT_EQ(report->currentCapacity, 4550);
    EXPECT_EQ(report->statusText(), QStringLiteral("On battery · 1 h left"));
    const auto sources = power.sources();
    // The battery is known from one place only, so it must be listed exactly once.
    ASSERT_TRUE(sources && sources->size() == 1);
    EXPECT_EQ(MacHealth::read(performance.files(), sources->front().healthCapacity),
              (MacHealth::Info{88, QStringLiteral("Good")}));

    // With the other alerts off, the state of the fixture tree cannot add notifications of its
    // own.
    AlertSettings batteryOnly;
    batteryOnly.cpuEnabled = batteryOnly.memoryEnabled = batteryOnly.diskEnabled = false;
    batteryOnly.thermalEnabled = false;
    performance.alerts().setSettings(batteryOnly);
    performance.alerts().start();
    EXPECT_EQ(performance.alerts().permission(), Notifier::Permission::allowed);
    scheduler.advance(1min);
    const QString lowBattery = QStringLiteral("Low battery|10% left.");
    // The check has run by now, but the notification still has to reach the daemon in another
    // process, so this waits in real time.
    ASSERT_TRUE(
        desktop::waitUntil([] { return !notificationsTitled(QStringLiteral("Low battery")).isEmpty(); }));
    // Ten more minutes at the same 10% must stay silent: one discharge gives one alert.
    scheduler.advance(10min);
    EXPECT_EQ(notificationsTitled(QStringLiteral("Low battery")), QStringList{lowBattery});

    // Charged past the re-arm limit, then low again: one more.
    desktop::setPercentage(30.0);
    // The alerts see the charge only when a check runs. Without this minute the 30% would go
    // unnoticed, and the 12% below would still belong to the first discharge.
    scheduler.advance(1min);
    desktop::setPercentage(12.0);
    scheduler.advance(1min);
    ASSERT_TRUE(
        desktop::waitUntil([] { return notificationsTitled(QStringLiteral("Low battery")).size() == 2; }));
    EXPECT_EQ(notificationsTitled(QStringLiteral("Low battery")).last(),
              QStringLiteral("Low battery|12% left."));
    // Thirteen fake minutes have passed in all, and the history still holds a single entry.
    EXPECT_EQ(BatteryHistory::load(defaults).entries.size(), 1u);
}

TEST(PerformanceAlertsDesktopTest, TheRealProgramPostsLowBatteryAtItsFirstCheck) {
    KUVO_REQUIRE_DESKTOP();
    Services services;
    ASSERT_TRUE(services.ready());
    // The power state is set before the program starts, so its first check already finds 10%.
    desktop::setUpPower(10.0, false);

    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    environment.insert(QStringLiteral("VEZAZEZUDOD_LANG"), QStringLiteral("en"));
    // Onboarding is marked as done, so the program starts as it does for a user who has been
    // through it.
    ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));

    desktop::AppProcess app({}, environment);
    // The checks run once a minute; the first one comes a minute after the start.
    ASSERT_TRUE(desktop::waitUntil(
        [] { return !notificationsTitled(QStringLiteral("Low battery")).isEmpty(); }, 100s))
        << app.log().toStdString();
    // Exact equality also fails on a second alert or a different charge in the text.
    EXPECT_EQ(notificationsTitled(QStringLiteral("Low battery")),
              QStringList{QStringLiteral("Low battery|10% left.")});
    // Posting must not have brought the program down, and it must then end with zero when asked
    // to.
    EXPECT_TRUE(app.isRunning());
    EXPECT_EQ(app.terminate(15s), 0);
}

} // namespace
} // namespace kuvo
