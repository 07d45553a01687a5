// The alert monitor on a fake scheduler over a fixture tree: when it checks, what it reads at which
// check, what it posts, and the permission it publishes.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeNotifications.h"
#include "Fakes/FakePowerSources.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Performance/AlertsMonitor.h"
#include "Features/Performance/BatteryHistory.h"
#include "Features/Performance/BatteryHistoryRecorder.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/SystemProbes.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Support/Defaults.h"

#include <QSignalSpy>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo {
namespace {

using performance::operator""_q;
using namespace std::chrono_literals;
using performance::Tree;
using Permission = Notifier::Permission;

// Settings with each switch off and the limits left at their defaults. Tests turn on just the rule
// they study, so the streaks and posts they count can come from no other rule.
AlertSettings allOff() {
    AlertSettings settings;
    settings.cpuEnabled = settings.memoryEnabled = settings.diskEnabled = settings.thermalEnabled = false;
    settings.batteryEnabled = settings.unplugEnabled = settings.batteryHeatEnabled = false;
    return settings;
}

// Two processor lines in the kernel's cumulative form, with the same counters for both: the first
// number is busy time, the fourth idle time. Load is the change between two readings, not the
// counters themselves. Going from twoCores(100, 0) to twoCores(200, 0) is 100 busy ticks out of
// 100, so 100%.
QByteArray twoCores(int busy, int idle) {
    return QStringLiteral("cpu0 %1 0 0 %2\ncpu1 %1 0 0 %2\n").arg(busy).arg(idle).toUtf8();
}

struct AlertsMonitorTest : ::testing::Test {
    // Replaces the fixture's own counters, so the processor figures in the tests come only from
    // what they write.
    void SetUp() override { tree.write("proc/stat", twoCores(0, 0)); }

    // Settings passed in are saved before the monitor is built, because it takes them from the
    // stored defaults. Without an argument nothing is stored and the built-in settings apply. A
    // second call replaces the monitor, so a reference from an earlier call is then dangling.
    AlertsMonitor& monitor(std::optional<AlertSettings> stored = std::nullopt) {
        if (stored) stored->save(defaults);
        // With performance::atOnce in place of the worker, the readings are finished when
        // advance() returns, so the tests can look at streaks and posts straight after it.
        monitor_ = std::make_unique<AlertsMonitor>(AlertsMonitor::Services{
            defaults, scheduler, probes, temperatures, notifier, recorder, performance::atOnce});
        return *monitor_;
    }
    // Joins each request as identifier|title|body, so that one comparison covers the texts, their
    // order and the absence of further posts.
    QStringList posted() const {
        QStringList result;
        for (const NotificationRequest& request : notifications.posted)
            result << request.identifier + QLatin1Char('|') + request.title + QLatin1Char('|') + request.body;
        return result;
    }

    // The members below are built in this order and several hold on to earlier ones: the files
    // need the tree's root, the scheduler the clock, the notifier the notifications, the probes
    // the files and the power source. Keep a member after those it uses.
    performance::Language english{AppLanguage::english};
    Tree tree{"hybrid-laptop"};
    SystemFiles files{tree.root()};
    Defaults defaults;
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakePowerSources power;
    FakeNotifications notifications;
    Notifier notifier{notifications};
    SystemProbes probes{files, &power, QDir::tempPath().toStdString()};
    TemperatureSensors temperatures{files};
    // Reads the battery through the same fake power source and tree as the probes, so the recorded
    // day agrees with what the alert rules see.
    BatteryHistoryRecorder recorder{defaults, clock, [this] { return BatteryReport::read(power, files); }};
    // Last, so that it is destroyed first, while the services it was given are still alive.
    std::unique_ptr<AlertsMonitor> monitor_;
};

// Running and checking are separate states: start() sets the first, while the second also needs a
// rule switched on. Only the second puts a timer on the scheduler and asks for permission.
TEST_F(AlertsMonitorTest, NoTimerWithEverySwitchOffAndOneSwitchStartsItAndAsks) {
    AlertsMonitor& alerts = monitor(allOff());
    EXPECT_EQ(alerts.settings(), allOff());
    EXPECT_EQ(alerts.permission(), Permission::allowed); // until learnt otherwise
    alerts.start();
    EXPECT_TRUE(alerts.isRunning());
    EXPECT_FALSE(alerts.isChecking());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(10min);
    EXPECT_EQ(alerts.checks(), 0);
    // With no rule on, nobody has been asked. The monitor's own "allowed" above is only its
    // starting value, not an answer.
    EXPECT_EQ(notifier.permission(), Permission::notAsked);

    // Has to come before the rule is switched on, since setSettings() asks at once on a running
    // monitor.
    notifications.available = false; // no notification service: the answer is "denied"
    QSignalSpy permissionChanged(&alerts, &AlertsMonitor::permissionChanged);
    AlertSettings memoryOnly = allOff();
    memoryOnly.memoryEnabled = true;
    alerts.setSettings(memoryOnly);
    EXPECT_TRUE(alerts.isChecking());
    EXPECT_EQ(alerts.permission(), Permission::denied);
    EXPECT_EQ(permissionChanged.count(), 1);
    // setSettings() also stores the new settings, without a separate save.
    EXPECT_EQ(AlertSettings::load(defaults), memoryOnly);
    // Checks are a minute apart, so three minutes make three.
    scheduler.advance(3min);
    EXPECT_EQ(alerts.checks(), 3);

    notifications.available = true;
    // Publishes the present answer without any change of settings.
    alerts.refreshPermission();
    EXPECT_EQ(alerts.permission(), Permission::allowed);
    alerts.setSettings(allOff());
    EXPECT_FALSE(alerts.isChecking());
    // The count stays at 3: switching the last rule off stops the timer as well as the alerts.
    scheduler.advance(3min);
    EXPECT_EQ(alerts.checks(), 3);
}

// Refreshing only reads the permission and leaves it at notAsked. The asking is done by start(),
// and only because a rule is on.
TEST_F(AlertsMonitorTest, NothingBeforeStartAndAFreshPermissionAskAllows) {
    AlertsMonitor& alerts = monitor();
    scheduler.advance(5min);
    EXPECT_EQ(alerts.checks(), 0);
    alerts.refreshPermission();
    EXPECT_EQ(alerts.permission(), Permission::notAsked);
    alerts.start(); // the defaults have rules on, so it asks
    EXPECT_EQ(alerts.permission(), Permission::allowed);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

// Disk readings fall on checks 1, 11 and 21, and the checks between leave the streak as it was.
// The vector counts from 0, so streaks[9] is the tenth check, still at 1, and streaks[10] the
// eleventh, where it becomes 2.
TEST_F(AlertsMonitorTest, DiskIsReadAtTheFirstCheckAndEveryTenthAfter) {
    AlertSettings diskOnly = allOff();
    diskOnly.diskEnabled = true;
    diskOnly.diskFreeGB = 1e12; // any disk breaks it, so the streak counts the readings
    AlertsMonitor& alerts = monitor(diskOnly);
    alerts.start();
    std::vector<int> streaks;
    // 21 checks are the fewest that reach a third reading.
    for (int check = 1; check <= 21; ++check) {
        scheduler.advance(1min);
        streaks.push_back(alerts.engine().state(AlertEngine::disk).streak);
    }
    EXPECT_EQ(streaks[0], 1);
    EXPECT_EQ(streaks[9], 1);
    EXPECT_EQ(streaks[10], 2);
    EXPECT_EQ(streaks[19], 2);
    EXPECT_EQ(streaks[20], 3);
    ASSERT_EQ(notifications.posted.size(), 1u); // fired at the first check, once
    EXPECT_EQ(notifications.posted[0].identifier, "alert.disk"_q);
}

// A load needs two readings, so the first check can only take the starting point. The steps below
// follow the streak through a first value, a spell with the rule off, counters that stand still
// and a value exactly at the limit.
TEST_F(AlertsMonitorTest, CpuBeginsAtTheSecondCheckAndMeasuresAcrossTimeSwitchedOff) {
    AlertSettings cpuOnly = allOff();
    cpuOnly.cpuEnabled = true;
    cpuOnly.cpuThreshold = 50;
    AlertsMonitor& alerts = monitor(cpuOnly);
    alerts.start();
    tree.write("proc/stat", twoCores(100, 0));
    scheduler.advance(1min); // first reading: no value
    EXPECT_EQ(alerts.engine().state(AlertEngine::cpu).streak, 0);
    tree.write("proc/stat", twoCores(200, 0));
    // From 100 to 200 busy with no idle time is 100%, over the limit of 50, so the streak begins.
    scheduler.advance(1min);
    EXPECT_EQ(alerts.engine().state(AlertEngine::cpu).streak, 1);

    AlertSettings memoryOnly = allOff();
    memoryOnly.memoryEnabled = true;
    // Switching the rule off drops neither the last reading nor the streak of 1. Both are needed
    // when it comes back on.
    alerts.setSettings(memoryOnly);
    tree.write("proc/stat", twoCores(300, 0));
    scheduler.advance(1min); // checks without reading the processors
    alerts.setSettings(cpuOnly);
    // 300 against the 200 read before the switch is again 100%. Had that reading been dropped,
    // this check would give no value and the streak would stay at 1.
    scheduler.advance(1min); // measured against the last reading taken, two minutes back
    EXPECT_EQ(alerts.engine().state(AlertEngine::cpu).streak, 2);
    // Counters that did not move give no value, and a value equal to the limit breaks nothing.
    scheduler.advance(1min);
    EXPECT_EQ(alerts.engine().state(AlertEngine::cpu).streak, 2);
    // 50 more busy and 50 more idle make exactly 50%. Only a value above the limit counts, so this
    // one ends the streak.
    tree.write("proc/stat", twoCores(350, 50));
    scheduler.advance(1min);
    EXPECT_EQ(alerts.engine().state(AlertEngine::cpu).streak, 0);
}

// Runs on the default settings, where other rules are on as well, so the test looks for the
// battery post among the others instead of expecting it to be the only one.
TEST_F(AlertsMonitorTest, LowBatteryPostsOnceAndRecordsTheDay) {
    power.setBattery(10, false);
    AlertsMonitor& alerts = monitor();
    alerts.start();
    scheduler.advance(1min);
    const QStringList first = posted();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.contains("alert.battery|Low battery|10% left."_q)) << first.join("\n"_q).toStdString();
    EXPECT_EQ(notifications.posted.back().soundName, QString::fromUtf8(Notifier::defaultSound));
    scheduler.advance(10min);
    EXPECT_EQ(posted().filter("alert.battery"_q).size(), 1); // nothing more while it stays low
    const auto history = BatteryHistory::load(defaults);
    // Eleven checks have run by now and left a single entry, holding the capacity and cycle count
    // of the fixture's battery.
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_EQ(history.entries[0].capacity, 4550);
    EXPECT_EQ(history.entries[0].cycles, 210);
}

TEST_F(AlertsMonitorTest, WithoutABatteryNoBatteryRuleFiresAndNoHistoryIsKept) {
    AlertSettings batteryRules = allOff();
    batteryRules.batteryEnabled = batteryRules.unplugEnabled = batteryRules.batteryHeatEnabled = true;
    // Limits that any charge would break: every percentage is below 200, and none is under 0.
    // Silence therefore shows that a missing battery gives no value at all, not a charge of 0%.
    batteryRules.batteryPercent = 200;
    batteryRules.unplugPercent = 0;
    AlertsMonitor& alerts = monitor(batteryRules);
    alerts.start();
    scheduler.advance(30min);
    EXPECT_EQ(alerts.checks(), 30);
    EXPECT_TRUE(notifications.posted.empty());
    EXPECT_FALSE(defaults.contains(QString::fromUtf8(BatteryHistory::key)));
}

TEST_F(AlertsMonitorTest, BatteryHeatIsReadEverySecondCheckWhilePluggedIn) {
    // The kernel gives this temperature in tenths of a degree: 415 is 41.5 °C, which the alert's
    // text shows as 41.
    tree.write("sys/class/power_supply/BAT0/temp", "415\n");
    power.setBattery(95, true, true);
    AlertSettings heatOnly = allOff();
    heatOnly.batteryHeatEnabled = true;
    AlertsMonitor& alerts = monitor(heatOnly);
    alerts.start();
    std::vector<int> streaks;
    for (int check = 1; check <= 4; ++check) {
        scheduler.advance(1min);
        streaks.push_back(alerts.engine().state(AlertEngine::batteryHeat).streak);
    }
    // Readings fall on checks 2 and 4 only. Check 3 reads nothing and leaves the streak at 1.
    EXPECT_EQ(streaks, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(posted(),
              (QStringList{"alert.batteryHeat|The battery is getting hot|It's at 41 °C while plugged in. "
                           "Unplugging for a while helps it last longer."_q}));
}

TEST_F(AlertsMonitorTest, ProcessorAtItsCriticalLimitIsAHeatAlertAfterFiveChecks) {
    // In thousandths of a degree, so 100 °C.
    tree.write("sys/class/hwmon/hwmon1/temp1_input", "100000\n");
    AlertSettings thermalOnly = allOff();
    thermalOnly.thermalEnabled = true;
    AlertsMonitor& alerts = monitor(thermalOnly);
    alerts.start();
    // Four hot readings are not enough; the fifth in a row posts.
    scheduler.advance(4min);
    EXPECT_TRUE(notifications.posted.empty());
    scheduler.advance(1min);
    EXPECT_EQ(posted(),
              (QStringList{"alert.thermal|Your computer is heating up|The processor has started throttling "
                           "to cool down."_q}));
}

// The timer must go with the monitor, or the scheduler would later call into a destroyed object.
TEST_F(AlertsMonitorTest, ReleasedMonitorLeavesNoTimer) {
    monitor().start();
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    monitor_.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// On the monitor's own worker, a sensor whose driver never answers (a pipe no one writes) holds up no
// check: the timer goes on, the checks meanwhile are skipped, and the one after the answer reads anew.
TEST_F(AlertsMonitorTest, ASensorThatNeverAnswersHoldsUpNoCheck) {
    const QString sensor = QStringLiteral("sys/class/hwmon/hwmon1/temp1_input");
    // mkfifo() fails when the name is already taken, so the fixture's file goes first.
    tree.remove(sensor);
    const std::string pipe = tree.path(sensor).toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    AlertSettings thermalOnly = allOff();
    thermalOnly.thermalEnabled = true;
    thermalOnly.save(defaults);
    // No executor is passed here, so the readings run on the worker and their results arrive
    // later. The settings were saved above because the monitor loads them when built.
    AlertsMonitor alerts({defaults, scheduler, probes, temperatures, notifier, recorder});
    alerts.start();
    scheduler.advance(2min);
    // Both checks count although the first is still stuck in its reading. The streak of 0 shows
    // that no value has come from either.
    EXPECT_EQ(alerts.checks(), 2);
    const auto streak = [&] { return alerts.engine().state(AlertEngine::thermal).streak; };
    EXPECT_EQ(streak(), 0);

    int writer = -1;
    // A non-blocking open for writing fails while nobody has the pipe open for reading. Success
    // thus proves that the worker is inside its reading, and the loop retries until then or for
    // ten seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 10000));
    EXPECT_EQ(::write(writer, "100000\n", 7), 7);
    ::close(writer);
    // The closed writer gives the reader its end of file, so the first reading finishes.
    // qWaitFor() keeps the event loop turning, which lets the worker's result reach this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return streak() == 1; }, 10000));

    ::unlink(pipe.c_str());
    // The pipe had to be unlinked first: opening it for writing with no reader would block this
    // thread. The same path now names an ordinary file.
    tree.write(sensor, "100000\n");
    scheduler.advance(1min);
    ASSERT_TRUE(QTest::qWaitFor([&] { return streak() == 2; }, 10000));
}

} // namespace
} // namespace kuvo
