// The keep-awake module against the fake platform: sessions, the battery threshold, the triggers and the
// endings it records.

#include "Features/KeepAwake/BatteryMonitor.h"
#include "KeepAwakeTestSupport.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Reason = KeepAwakeEndReason;

// Holds for a reading of 30 with the threshold at its default of 20. A test that compares against
// it has to bring the battery to exactly that level.
const QString kWarningBody = QStringLiteral(
    "Battery at 30%. The session will stop at 20%, and if your lid is closed your computer will go to sleep. "
    "Connect the charger to keep going.");

// Each test gets a fresh harness, and with it fresh defaults, clock, assertions, toasts and
// notifications. Whatever the module should find at its creation, stored settings or a battery
// reading, has to be set before h.make(). Later changes come through h.battery(), h.screens() and
// the scheduler.
class KeepAwakeFeatureTest : public ::testing::Test {
protected:
    KeepAwakeHarness h;
};

TEST_F(KeepAwakeFeatureTest, StartsIdleWithStoredSettingsAndHoldsNamedAssertionsWhileActive) {
    h.test.defaults.set(QStringLiteral("keepawake.lowBatteryThreshold"), 0); // a stored 0 reads as 20
    h.test.defaults.set(QStringLiteral("keepawake.notify"), false);
    KeepAwakeFeature& f = h.make();
    EXPECT_FALSE(f.isActive());
    EXPECT_EQ(f.lowBatteryThreshold(), 20);
    EXPECT_FALSE(f.notifyOnEnd());
    EXPECT_TRUE(f.keepDisplayOn());
    // Creating the module must not keep the computer awake: assertions are asked for only when a
    // session starts.
    EXPECT_EQ(h.test.powerAssertions->created, 0);

    f.activate();
    ASSERT_TRUE(f.isActive());
    EXPECT_FALSE(f.deadline());
    // The system assertion comes first and the display one second, the order in which a session
    // asks for them, so the indexes below tell them apart.
    const auto held = h.test.powerAssertions->held();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].name, QStringLiteral("Kuvo Control: mantener despierto"));
    EXPECT_EQ(held[1].name, QStringLiteral("Kuvo Control: pantalla encendida"));

    f.deactivate(Reason::manual);
    EXPECT_FALSE(f.isActive());
    EXPECT_TRUE(h.test.powerAssertions->held().empty());
    EXPECT_FALSE(f.lastEnding()); // a user's stop leaves no record
    EXPECT_FALSE(h.test.defaults.contains(QStringLiteral("keepawake.lastEnding")));
}

TEST_F(KeepAwakeFeatureTest, TimedSessionEndsByItsTimerWithRecordAndNotification) {
    KeepAwakeFeature& f = h.make();
    const auto start = h.test.clock->now();
    f.activate(3600);
    ASSERT_TRUE(f.deadline());
    EXPECT_EQ(*f.deadline(), start + 3600s);

    // Stops one second short of the deadline, so the next step shows that the session ends at 3600
    // s and not before.
    h.test.scheduler->advance(3599s);
    EXPECT_TRUE(f.isActive());
    h.test.scheduler->advance(1s);
    EXPECT_FALSE(f.isActive());
    EXPECT_FALSE(f.deadline());
    EXPECT_EQ(h.systemAssertions(), 0);
    ASSERT_TRUE(f.lastEnding());
    EXPECT_EQ(f.lastEnding()->reason, Reason::timer);
    EXPECT_FALSE(f.lastEnding()->batteryLevel);
    // The record holds whole microseconds while the system clock may count finer, so the expected
    // time is cut down the same way; without the floor the comparison could fail on the remainder.
    EXPECT_EQ(f.lastEnding()->at, std::chrono::floor<std::chrono::microseconds>(start + 3600s));
    const auto stored = h.test.defaults.string(QStringLiteral("keepawake.lastEnding"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(KeepAwakeEnding::decoded(stored->toUtf8()), f.lastEnding());
    ASSERT_EQ(h.posted().size(), 1u);
    EXPECT_EQ(h.posted()[0].title, QStringLiteral("Keep awake"));
    EXPECT_EQ(h.posted()[0].body,
              QStringLiteral("The session has ended: your computer will sleep normally again."));
    EXPECT_FALSE(h.posted()[0].soundName.isEmpty());

    // A module built later reads the record back.
    KeepAwakeFeature again(h.test.context);
    EXPECT_EQ(again.lastEnding(), f.lastEnding());
}

TEST_F(KeepAwakeFeatureTest, NewSessionEndsTheRunningOneSilentlyAndClearsTheLastEnding) {
    KeepAwakeFeature& f = h.make();
    // Run to its end only to leave a stored ending and a notification behind. The first has to be
    // cleared by the next start; the second is removed by hand so that the later check for silence
    // means something.
    f.activate(60);
    h.test.scheduler->advance(60s);
    ASSERT_TRUE(f.lastEnding());
    h.test.notifications->posted.clear();

    f.activate(3600);
    EXPECT_FALSE(f.lastEnding());
    EXPECT_FALSE(h.test.defaults.contains(QStringLiteral("keepawake.lastEnding")));
    // Replaces a running timed session with an open-ended one. The old session leaves no record
    // and no notification, and its assertion is released, so exactly one system assertion remains.
    f.activate();
    EXPECT_TRUE(f.isActive());
    EXPECT_FALSE(f.deadline());
    EXPECT_FALSE(f.lastEnding());
    EXPECT_TRUE(h.posted().empty());
    EXPECT_EQ(h.systemAssertions(), 1);
    h.test.scheduler->advance(2h); // the first session's timer went with it
    EXPECT_TRUE(f.isActive());
}

// The mended start: the new assertion is made before the running session is let go.
TEST_F(KeepAwakeFeatureTest, FailedStartKeepsTheRunningSessionAndSaysSo) {
    KeepAwakeFeature& f = h.make();
    f.activate(60);
    h.test.scheduler->advance(60s);
    ASSERT_TRUE(f.lastEnding());
    f.activate(1800);
    const auto deadline = f.deadline();

    // System requests are refused from here on, while the 1800 s session is still running.
    h.test.powerAssertions->failSystem = true;
    f.activate();
    h.settle();
    EXPECT_TRUE(f.isActive());
    // An unchanged deadline shows that the 1800 s session itself survived, and was not replaced by
    // the open-ended one that failed.
    EXPECT_EQ(f.deadline(), deadline);
    EXPECT_EQ(h.systemAssertions(), 1);
    EXPECT_EQ(h.toasts, QStringList{QStringLiteral("Keep awake couldn't start")});

    f.deactivate(Reason::manual);
    // The same refusal with no session to fall back on. No deadline may appear and no timer may
    // stay scheduled, or it would later fire for a session that never began.
    f.activate(3600);
    h.settle();
    EXPECT_FALSE(f.isActive());
    EXPECT_FALSE(f.deadline());
    EXPECT_EQ(h.toasts.size(), 2);
    EXPECT_EQ(h.test.scheduler->pendingCount(), 0u);
}

// A slow system: starting returns at once, the session begins (or fails) when the answer comes, and a
// stop or a later start before then calls the waiting one off.
TEST_F(KeepAwakeFeatureTest, StartWaitsForTheSystemsAnswerWithoutHoldingTheCaller) {
    KeepAwakeFeature& f = h.make();
    auto& assertions = *h.test.powerAssertions;
    // Requests now wait until answer() is called, which lets the test act between asking and
    // getting.
    assertions.holdAnswers = true;

    f.activate(600);
    EXPECT_FALSE(f.isActive());
    EXPECT_FALSE(f.deadline());
    assertions.answer(); // the system assertion; the display one is asked for now
    EXPECT_TRUE(f.isActive());
    EXPECT_TRUE(f.deadline());
    EXPECT_FALSE(f.holdsDisplayAssertion());
    assertions.answer();
    EXPECT_TRUE(f.holdsDisplayAssertion());

    f.activate();
    f.deactivate(Reason::manual); // stopped before the answer
    assertions.answer();
    EXPECT_FALSE(f.isActive());
    EXPECT_TRUE(assertions.held().empty());

    f.activate(60);
    f.activate(); // the later start wins
    // Two calls are needed because the display assertion is asked for only after the system one is
    // granted. The called-off 60 s start must add neither a deadline nor an assertion of its own.
    assertions.answer();
    assertions.answer();
    EXPECT_TRUE(f.isActive());
    EXPECT_FALSE(f.deadline());
    EXPECT_EQ(h.systemAssertions(), 1);
    EXPECT_EQ(h.displayAssertions(), 1);

    f.deactivate(Reason::manual);
    assertions.failSystem = true;
    f.activate();
    // Even with pending work done there is no toast yet, since the refusal is known only once the
    // request is answered.
    h.settle();
    EXPECT_TRUE(h.toasts.isEmpty());
    assertions.answer();
    h.settle();
    EXPECT_EQ(h.toasts, QStringList{QStringLiteral("Keep awake couldn't start")});
}

TEST_F(KeepAwakeFeatureTest, SessionEndingBeforeItsDisplayAssertionArrivesReleasesIt) {
    KeepAwakeFeature& f = h.make();
    auto& assertions = *h.test.powerAssertions;
    f.activate();
    f.deactivate(Reason::manual);
    assertions.holdAnswers = true;
    f.activate();
    assertions.answer();
    ASSERT_TRUE(f.isActive());
    f.deactivate(Reason::manual); // the display request is still out
    assertions.answer();
    // The display assertion was granted to a session that no longer exists. It has to be given
    // back at once, or the screen would be kept on with nothing left to release it.
    EXPECT_TRUE(assertions.held().empty());
    EXPECT_EQ(assertions.unanswered(), 0u);
}

TEST_F(KeepAwakeFeatureTest, TriggerGoneBeforeTheAnswerStartsNothing) {
    KeepAwakeFeature& f = h.make();
    h.test.powerAssertions->holdAnswers = true;
    // Switched on while no charger is there, so the request counted below comes from the battery
    // change.
    f.setAwakeWhilePluggedIn(true);
    h.battery(80, true);
    EXPECT_EQ(h.test.powerAssertions->unanswered(), 1u);
    h.battery(80, true); // still plugged in: no second request
    EXPECT_EQ(h.test.powerAssertions->unanswered(), 1u);
    // The charger leaves while the request is still out. The cause has to be looked at again when
    // the answer comes: an assertion granted now is released and no session begins.
    h.battery(80, false);
    h.test.powerAssertions->answer();
    EXPECT_FALSE(f.isActive());
    EXPECT_TRUE(h.test.powerAssertions->held().empty());
}

// A session depends on the system assertion alone. A refused display assertion costs only the lit
// screen, whereas a refused system one stops the start, as
// FailedStartKeepsTheRunningSessionAndSaysSo shows.
TEST_F(KeepAwakeFeatureTest, MissingDisplayAssertionLeavesTheSessionRunning) {
    KeepAwakeFeature& f = h.make();
    h.test.powerAssertions->failDisplay = true;
    f.activate();
    EXPECT_TRUE(f.isActive());
    EXPECT_FALSE(f.holdsDisplayAssertion());
}

TEST_F(KeepAwakeFeatureTest, DisplaySwitchTakesAndDropsTheDisplayAssertionOnlyDuringASession) {
    KeepAwakeFeature& f = h.make();
    // With no session the switch is only stored; the next start reads it and leaves the display
    // assertion out.
    f.setKeepDisplayOn(false);
    EXPECT_EQ(h.test.powerAssertions->created, 0);
    f.activate();
    EXPECT_EQ(h.displayAssertions(), 0);
    // During a session the switch acts at once in both directions, and the system assertion is
    // left untouched.
    f.setKeepDisplayOn(true);
    EXPECT_EQ(h.displayAssertions(), 1);
    f.setKeepDisplayOn(false);
    EXPECT_EQ(h.displayAssertions(), 0);
    EXPECT_EQ(h.systemAssertions(), 1);
    EXPECT_EQ(h.test.defaults.boolean(QStringLiteral("keepawake.displayOn")), false);
}

// What must hold after one reading. The counts are running totals, so {25, true, 1, 1} following
// {30, true, 1, 1} means that the reading of 25 added nothing.
struct BatteryStep {
    int level;
    bool active;       // after the step
    int toasts;        // in total
    int notifications; // in total
};

// The two power flags stay the same for every step of a case. The name becomes part of the test's
// name, so GoogleTest wants it unique and made of letters, digits and underscores only.
struct ThresholdCase {
    const char* name;
    bool pluggedIn;
    bool charging;
    bool stopOnLowBattery;
    std::vector<BatteryStep> steps;
};

class KeepAwakeThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(KeepAwakeThresholdTest, WarnsOnceThenStopsOnlyOnBatteryPower) {
    KeepAwakeHarness h;
    const ThresholdCase& c = GetParam();
    // Set before the module exists, so the session starts well above the warning level and each
    // toast or notification counted later belongs to a step.
    h.battery(50, c.pluggedIn, c.charging);
    KeepAwakeFeature& f = h.make();
    f.setStopOnLowBattery(c.stopOnLowBattery);
    f.activate();
    for (const BatteryStep& step : c.steps) {
        SCOPED_TRACE(step.level);
        h.battery(step.level, c.pluggedIn, c.charging);
        EXPECT_EQ(f.isActive(), step.active);
        EXPECT_EQ(h.toasts.size(), step.toasts);
        EXPECT_EQ(static_cast<int>(h.posted().size()), step.notifications);
    }
}

// The threshold is the default of 20, and the warning is due at 30: 31 does nothing, 30 adds a
// toast and a notification, 25 stays quiet, and 20 ends the session with one more notification but
// no toast. A level of 0 counts as no reading, because BatteryMonitor also reports 0 when the
// capacity is missing or the maximum is zero; it must not end a session.
INSTANTIATE_TEST_SUITE_P(
    Levels, KeepAwakeThresholdTest,
    ::testing::Values(
        ThresholdCase{"onBattery",
                      false,
                      false,
                      true,
                      {{31, true, 0, 0}, {30, true, 1, 1}, {25, true, 1, 1}, {20, false, 1, 2}}},
        ThresholdCase{"pluggedIn",
                      true,
                      false,
                      true,
                      {{31, true, 0, 0}, {30, true, 0, 0}, {20, true, 0, 0}, {5, true, 0, 0}}},
        ThresholdCase{"charging", true, true, true, {{30, true, 0, 0}, {20, true, 0, 0}}},
        // Charging without the charger's power state does not count as plugged in.
        ThresholdCase{"chargingFlagAlone", false, true, true, {{30, true, 1, 1}, {20, false, 1, 2}}},
        ThresholdCase{
            "stopSwitchedOff", false, false, false, {{30, true, 0, 0}, {20, true, 0, 0}, {3, true, 0, 0}}},
        ThresholdCase{"noReading", false, false, true, {{0, true, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeepAwakeFeatureTest, LowBatteryTextsAndRecord) {
    h.battery(50, false);
    KeepAwakeFeature& f = h.make();
    f.activate();
    h.battery(30, false);
    h.battery(20, false);
    ASSERT_EQ(h.toasts.size(), 1);
    EXPECT_EQ(h.toasts[0], QStringLiteral("Battery at 30%: keep awake will stop at 20%"));
    EXPECT_EQ(h.toastSymbols[0], QStringLiteral("battery.25"));
    ASSERT_EQ(h.posted().size(), 2u);
    EXPECT_EQ(h.posted()[0].body, kWarningBody);
    EXPECT_TRUE(h.posted()[0].soundName.isEmpty()); // the warning is silent
    EXPECT_EQ(h.posted()[1].body,
              QStringLiteral("Session stopped: battery at 20%. If your lid was closed, your computer "
                             "has gone to sleep. Connect the charger to continue."));
    EXPECT_FALSE(h.posted()[1].soundName.isEmpty());
    ASSERT_TRUE(f.lastEnding());
    EXPECT_EQ(f.lastEnding()->reason, Reason::lowBattery);
    EXPECT_EQ(f.lastEnding()->batteryLevel, 20);
    // A notification posted under the identifier of an earlier one takes its place, so the warning
    // and the stop need different ones.
    EXPECT_NE(h.posted()[0].identifier, h.posted()[1].identifier);
}

TEST_F(KeepAwakeFeatureTest, StartingBelowTheThresholdEndsAtOnce) {
    h.battery(15, false);
    KeepAwakeFeature& f = h.make();
    f.activate(600);
    EXPECT_FALSE(f.isActive());
    ASSERT_TRUE(f.lastEnding());
    EXPECT_EQ(f.lastEnding()->reason, Reason::lowBattery);
    EXPECT_EQ(f.lastEnding()->batteryLevel, 15);
    // The one notification is the stop. 15 is below the warning level too, but the threshold is
    // checked first, so no warning goes out for a session that ends at once.
    EXPECT_EQ(h.posted().size(), 1u);
    EXPECT_EQ(h.systemAssertions(), 0);
}

TEST_F(KeepAwakeFeatureTest, NotificationsOffStillToastsButPostsNothing) {
    h.battery(50, false);
    KeepAwakeFeature& f = h.make();
    f.setNotifyOnEnd(false);
    f.activate(60);
    // 28 jumps over the exact warning level of 30: the warning is due at or below it, not only on
    // it. It gives the toast counted below, while the switched-off setting holds back both the
    // warning's notification and the one for the timer's end.
    h.battery(28, false);
    h.test.scheduler->advance(60s);
    EXPECT_EQ(h.toasts.size(), 1);
    EXPECT_TRUE(h.posted().empty());
    EXPECT_EQ(f.lastEnding()->reason, Reason::timer);
}

TEST_F(KeepAwakeFeatureTest, ChargerTriggerStartsStopsAndRespectsTheUsersStop) {
    h.battery(60, false);
    KeepAwakeFeature& f = h.make();
    f.setAwakeWhilePluggedIn(true);
    EXPECT_FALSE(f.isActive());

    h.battery(60, true);
    ASSERT_TRUE(f.isActive());
    EXPECT_FALSE(f.deadline());
    h.battery(60, false);
    EXPECT_FALSE(f.isActive());
    ASSERT_TRUE(f.lastEnding());
    EXPECT_EQ(f.lastEnding()->reason, Reason::trigger);
    // An ending by trigger is recorded but not notified, unlike one by timer or low battery.
    EXPECT_TRUE(h.posted().empty());

    h.battery(61, true);
    ASSERT_TRUE(f.isActive());
    EXPECT_FALSE(f.lastEnding());
    f.deactivate(Reason::manual);
    // The level moves on each time because the monitor publishes only real changes; with the same
    // reading the module would hear nothing and the test would prove nothing.
    h.battery(62, true);
    h.battery(63, true);
    EXPECT_FALSE(f.isActive()); // disarmed while the charger stays
    EXPECT_FALSE(f.lastEnding());
    // Taking the charger away arms the trigger again, so plugging it back in starts a session once
    // more.
    h.battery(63, false);
    h.battery(63, true);
    EXPECT_TRUE(f.isActive());
}

TEST_F(KeepAwakeFeatureTest, TriggerAlreadyHoldingAtLaunchStartsASession) {
    // The switch and the charger are both in place before the module is built and no change
    // follows, so the session can only come from a check made at creation.
    h.test.defaults.set(QStringLiteral("keepawake.trigger.charger"), true);
    h.battery(80, true);
    KeepAwakeFeature& f = h.make();
    EXPECT_TRUE(f.isActive());
}

TEST_F(KeepAwakeFeatureTest, ManualSessionIsNeverTakenOverByATrigger) {
    h.battery(60, false);
    KeepAwakeFeature& f = h.make();
    f.setAwakeWhilePluggedIn(true);
    f.activate(3600);
    const auto deadline = f.deadline();
    // The charger neither replaces the timed session with an open-ended one on arrival nor ends it
    // on leaving: a trigger ends only a session that a trigger started.
    h.battery(60, true);
    EXPECT_EQ(f.deadline(), deadline);
    h.battery(60, false);
    EXPECT_TRUE(f.isActive());
    EXPECT_EQ(f.deadline(), deadline);
}

TEST_F(KeepAwakeFeatureTest, DisplayTriggerFollowsTheScreenCount) {
    KeepAwakeFeature& f = h.make();
    h.screens(2);
    EXPECT_FALSE(f.isActive()); // trigger off

    f.setAwakeWithExternalDisplay(true); // holds already: starts at once
    EXPECT_TRUE(f.isActive());
    // The number is the total of screens, so 1 means no external display, while 2 and 3 both
    // satisfy the trigger.
    h.screens(1);
    EXPECT_FALSE(f.isActive());
    EXPECT_EQ(f.lastEnding()->reason, Reason::trigger);
    h.screens(3);
    EXPECT_TRUE(f.isActive());
    f.setAwakeWithExternalDisplay(false); // the automatic session's cause is gone with the switch
    EXPECT_FALSE(f.isActive());
    EXPECT_EQ(f.lastEnding()->reason, Reason::trigger);
}

TEST_F(KeepAwakeFeatureTest, DisplayTriggerOnALowBatteryStartsAndStopsAtEveryChange) {
    h.battery(15, false);
    KeepAwakeFeature& f = h.make();
    f.setAwakeWithExternalDisplay(true);
    h.screens(2);
    EXPECT_FALSE(f.isActive());
    EXPECT_EQ(f.lastEnding()->reason, Reason::lowBattery);
    // Taken as a starting value instead of a fixed number, because the screen change is only
    // required to have posted at least one notification.
    const auto before = h.posted().size();
    EXPECT_GE(before, 1u);
    // The step from 15 to 14 is a real change, so the trigger, whose cause still holds, starts a
    // session again and the low battery ends it again: one more notification. Unlike a user's
    // stop, a low-battery ending does not disarm the trigger.
    h.battery(14, false);
    EXPECT_FALSE(f.isActive());
    EXPECT_EQ(h.posted().size(), before + 1);
}

TEST_F(KeepAwakeFeatureTest, SwitchingTheModuleOffEndsTheSessionAndSilencesTriggers) {
    KeepAwakeFeature& f = h.make();
    f.activate(600);
    f.setEnabled(false);
    EXPECT_FALSE(f.isActive());
    EXPECT_EQ(f.lastEnding()->reason, Reason::moduleOff);
    EXPECT_TRUE(h.posted().empty());
    EXPECT_EQ(h.systemAssertions(), 0);

    // While the module is off the setting can still be changed, but neither the switch nor the
    // second screen starts anything.
    f.setAwakeWithExternalDisplay(true);
    h.screens(2);
    EXPECT_FALSE(f.isActive());
    f.setEnabled(true); // nothing until the next change
    EXPECT_FALSE(f.isActive());
    h.screens(3);
    EXPECT_TRUE(f.isActive());
}

TEST_F(KeepAwakeFeatureTest, QuittingRecordsTheEndingWithoutNotifying) {
    KeepAwakeFeature& f = h.make();
    f.deactivate(Reason::appQuit); // idle: nothing changes
    EXPECT_FALSE(f.lastEnding());
    f.activate();
    f.deactivate(Reason::appQuit);
    EXPECT_EQ(f.lastEnding()->reason, Reason::appQuit);
    // The ending is kept for the next launch to explain, but nothing is posted while the program
    // quits.
    EXPECT_TRUE(h.posted().empty());
}

TEST_F(KeepAwakeFeatureTest, UndecodableStoredEndingReadsAsNoneAndStaysStored) {
    // Well-formed JSON whose reason is unknown, so decoding gives no record. Creating the module
    // must not erase the stored text just because it cannot read it.
    h.test.defaults.set(QStringLiteral("keepawake.lastEnding"), std::string(R"({"reason":"nap","at":1})"));
    KeepAwakeFeature& f = h.make();
    EXPECT_FALSE(f.lastEnding());
    EXPECT_TRUE(h.test.defaults.contains(QStringLiteral("keepawake.lastEnding")));
}

TEST_F(KeepAwakeFeatureTest, SettersStoreEvenUnchangedValues) {
    KeepAwakeFeature& f = h.make();
    f.setShowRemainingInMenuBar(true);
    f.setLowBatteryThreshold(30);
    // Looks into the store itself: a getter would give the same answer for a default that was
    // never written.
    EXPECT_EQ(h.test.defaults.boolean(QStringLiteral("keepawake.menuBarTime")), true);
    EXPECT_EQ(h.test.defaults.integer(QStringLiteral("keepawake.lowBatteryThreshold")), 30);
    KeepAwakeFeature again(h.test.context);
    EXPECT_EQ(again.lowBatteryThreshold(), 30);
}

} // namespace
} // namespace kuvo
