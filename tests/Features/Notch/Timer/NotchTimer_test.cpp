#include "Fakes/FakeClock.h"
#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeNotifications.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeSpecialKeys.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"
#include "Support/Notifier.h"
#include "Support/Toast.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Mode = NotchTimer::Mode;

// One toast as the presenter received it; the presenter's number and colour arguments are not
// recorded.
struct Shown {
    QString text;
    QString symbol;
};

// A timer on a fake clock and scheduler whose endings are recorded: sounds, notifications and toasts.
struct TimerFixture : ::testing::Test {
    void SetUp() override {
        // The expected texts below are English literals, so the language is fixed before a timer
        // can produce any.
        Localization::setCurrentForTesting(AppLanguage::english);
        defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        toast.setNotchPresenter(
            [this](const QString& text, const QString& symbol, double, std::optional<QColor>) {
                toasts.push_back({text, symbol});
                return true;
            });
    }
    // The language is set through a static function and would outlast the fixture, so the override
    // is taken back for the tests that follow.
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Each call replaces the timer, so a reference from an earlier call dangles afterwards. The
    // defaults stay, which is how a test stores a value and then sees what a new timer reads from
    // it.
    NotchTimer& make() {
        timer = std::make_unique<NotchTimer>(defaults, clock, scheduler, &sounds, &notifier, &toast);
        return *timer;
    }
    // Runs the ticks due in `by` and the toasts they queued.
    void advance(std::chrono::milliseconds by) {
        // The scheduler goes first because its ticks queue the toasts; processing events before it
        // would leave those toasts undelivered when the test looks at them.
        scheduler.advance(by);
        QCoreApplication::processEvents();
    }

    Defaults defaults;
    FakeClock clock;
    // Advancing the scheduler carries this clock along, so ticks and time agree. Moving the clock
    // directly gives time that passes without a tick, as the pause tests need.
    FakeScheduler scheduler{&clock};
    FakeDisplays displays;
    FakeEventSounds sounds;
    FakeNotifications notifications;
    Notifier notifier{notifications};
    Toast toast{scheduler, clock, displays, defaults};
    std::vector<Shown> toasts;
    // Declared last and so destroyed first, while the sounds, notifier and toast whose addresses
    // it was given still exist.
    std::unique_ptr<NotchTimer> timer;
};

TEST_F(TimerFixture, FreshDefaultsAndTheStoredBounds) {
    NotchTimer& fresh = make();
    EXPECT_EQ(fresh.workMinutes(), 25);
    EXPECT_EQ(fresh.restMinutes(), 5);
    EXPECT_EQ(fresh.longRestMinutes(), 15);
    EXPECT_EQ(fresh.longRestEvery(), 4);
    EXPECT_EQ(fresh.presets(), (std::vector<int>{5, 10, 25, 45, 60}));

    // Lengths are kept to 1…600 minutes as read: 0 would end every phase at its first tick.
    struct Case {
        Defaults::Json stored;
        int minutes;
    };
    // Numbers are clamped, so -5 gives 1 and a huge value 600. Text that holds a number is read as
    // that number and true counts as 1, while other text and arrays fall back to the default of
    // 25.
    const Case cases[] = {{0, 1},       {-5, 1},   {1'000'000'000'000LL, 600},   {90, 90}, {"45", 45},
                          {"many", 25}, {true, 1}, {Defaults::Json::array(), 25}};
    for (const Case& c : cases) {
        defaults.set(QStringLiteral("timer.work"), c.stored);
        EXPECT_EQ(make().workMinutes(), c.minutes) << c.stored.dump();
    }
    // A negative "every" still means never, and a huge one cannot wrap round.
    defaults.set(QStringLiteral("timer.longEvery"), -3);
    EXPECT_EQ(make().longRestEvery(), -3);
    defaults.set(QStringLiteral("timer.longEvery"), 1'000'000'000'000LL);
    // Cutting 1,000,000,000,000 to its low 32 bits would give -727379968, which would then mean
    // never; the value has to stay positive.
    EXPECT_GT(make().longRestEvery(), 0);

    // Set values are bounded and stored at once.
    NotchTimer& set = make();
    set.setRestMinutes(0);
    set.setLongRestMinutes(100'000);
    EXPECT_EQ(set.restMinutes(), 1);
    // The store receives the bounded value and not the argument: 0 is written as 1, and 100,000 as
    // 600.
    EXPECT_EQ(defaults.integer(QStringLiteral("timer.rest")), 1);
    EXPECT_EQ(defaults.integer(QStringLiteral("timer.longRest")), 600);
}

TEST_F(TimerFixture, StoredPresetsOfTheWrongKindGiveTheDefaultList) {
    const std::vector<int> fallback{5, 10, 25, 45, 60};
    // One unusable element rejects the whole list: in {3, 7.5} the valid 3 is not kept on its own.
    // An empty array is a valid list and stays empty instead of turning into the default.
    const std::pair<Defaults::Json, std::vector<int>> cases[] = {
        {Defaults::Json::array({3, 7}), {3, 7}},
        {Defaults::Json::array(), {}},
        {"5, 10", fallback},
        {Defaults::Json::array({3, "7"}), fallback},
        {Defaults::Json::array({3, 7.5}), fallback},
        {Defaults::Json::array({3, 1'000'000'000'000LL}), fallback},
    };
    for (const auto& [stored, expected] : cases) {
        defaults.set(QString::fromUtf8(NotchTimer::presetsKey), stored);
        EXPECT_EQ(make().presets(), expected) << stored.dump();
    }
}

TEST_F(TimerFixture, PresetsTextKeepsTheRunsOfDigitsThatFit) {
    NotchTimer& t = make();
    EXPECT_EQ(t.presetsText(), QStringLiteral("5, 10, 25, 45, 60"));
    // Numbers keep their order and repeats, those outside 1 to 600 are left out, and the list
    // stops at six. A run that mixes numerals of two scripts is dropped whole, so the last case
    // yields 12 and no 2.
    const std::pair<QString, std::vector<int>> cases[] = {
        {QStringLiteral("3, 90, 0, 700, abc 15"), {3, 90, 15}},
        {QStringLiteral("10 20 30 40 50 60 70"), {10, 20, 30, 40, 50, 60}},
        {QStringLiteral("5, 5"), {5, 5}},
        {QStringLiteral("0007;8"), {7, 8}},
        // Other scripts' numerals, fractions and digit runs beyond 64 bits are dropped, not read.
        {QStringLiteral("٣, 4, ½, 99999999999999999999999, 6"), {4, 6}},
        {QStringLiteral("2٣ 12"), {12}},
    };
    for (const auto& [text, expected] : cases) {
        t.setPresetsText(text);
        EXPECT_EQ(t.presets(), expected) << text.toStdString();
        // The stored list must match the one in use after each change, or the next timer would
        // start with other presets.
        EXPECT_EQ(defaults.object(QString::fromUtf8(NotchTimer::presetsKey)), Defaults::Json(expected));
    }
    // Nothing usable: the list and the stored value stay.
    for (const QString& text : {QString(), QStringLiteral("none"), QStringLiteral("0, 601, ٣")}) {
        t.setPresetsText(text);
        // The 12 is left over from the last case of the loop above, so this check depends on that
        // case staying last.
        EXPECT_EQ(t.presets(), (std::vector<int>{12}));
    }
}

TEST(NotchTimerTextTest, RemainingTextRoundsUp) {
    // Seconds are rounded up before they are split into fields: 3599.5 becomes 3600 and shows as
    // 1:00:00, not as 60 minutes. Hours appear from 3600 seconds on, and a negative time shows as
    // zero.
    const std::pair<double, const char*> cases[] = {
        {59.01, "01:00"},    {0.2, "00:01"}, {3600, "1:00:00"},  {0, "00:00"},
        {3599.5, "1:00:00"}, {-3, "00:00"},  {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(NotchTimer::remainingText(seconds), QString::fromUtf8(text)) << seconds;
}

TEST_F(TimerFixture, ASimpleCountdownEndsOnceWithSoundNotificationAndToast) {
    NotchTimer& t = make();
    t.start(1, Mode::simple);
    EXPECT_TRUE(t.running());
    EXPECT_EQ(t.total(), 60);
    EXPECT_EQ(t.phaseText(), QStringLiteral("Timer"));
    advance(30s);
    EXPECT_EQ(t.remaining(), 30);
    EXPECT_DOUBLE_EQ(t.progress(), 0.5);
    advance(30s);
    // A total of 0 is the idle state; it tells an ended or stopped timer from a paused one, which
    // keeps its total.
    EXPECT_EQ(t.total(), 0);
    EXPECT_EQ(t.remaining(), 0);
    EXPECT_FALSE(t.running());
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("complete")});
    ASSERT_EQ(notifications.posted.size(), 1u);
    EXPECT_EQ(notifications.posted[0].title, QStringLiteral("Time's up"));
    EXPECT_EQ(notifications.posted[0].body, QStringLiteral("The 1 min timer has finished."));
    EXPECT_TRUE(notifications.posted[0].identifier.startsWith(QStringLiteral("vezazezudod.timer.")));
    // The part after the prefix is only measured, as 36 characters, and not compared.
    EXPECT_EQ(notifications.posted[0].identifier.size(), QStringLiteral("vezazezudod.timer.").size() + 36);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("Time's up"));
    EXPECT_EQ(toasts[0].symbol, QStringLiteral("timer"));
    // Time goes on after the end to show that no leftover tick announces it again and that nothing
    // stays scheduled.
    advance(10s);
    EXPECT_EQ(sounds.played.size(), 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // The sound and the toast come also when no notification service is there.
    notifications.available = false;
    t.start(2, Mode::simple);
    advance(120s);
    EXPECT_EQ(sounds.played.size(), 2);
    EXPECT_EQ(toasts.size(), 2u);
}

TEST_F(TimerFixture, APomodoroCycleRunsOnWithALongBreakEveryFourth) {
    // Three different lengths, so that a mixed-up phase would show in the total: 120 s of work, 60
    // s for a break and 180 s for the long one.
    defaults.set(QStringLiteral("timer.work"), 2);
    defaults.set(QStringLiteral("timer.rest"), 1);
    defaults.set(QStringLiteral("timer.longRest"), 3);
    NotchTimer& t = make();
    t.start(t.workMinutes(), Mode::pomodoro);
    QStringList phases;
    for (int phase = 0; phase < 8; ++phase) {
        phases << t.phaseText();
        // Each phase is run for its own total, since work and breaks differ in length. The last
        // round does not advance, which leaves the timer inside the long break for the checks
        // below.
        if (phase < 7) advance(std::chrono::milliseconds(static_cast<long long>(t.total() * 1000)));
    }
    EXPECT_EQ(phases, (QStringList{"Work · pomodoro 1", "Break", "Work · pomodoro 2", "Break",
                                   "Work · pomodoro 3", "Break", "Work · pomodoro 4", "Long break"}));
    EXPECT_EQ(t.completedPomodoros(), 4);
    EXPECT_TRUE(t.isLongRest());
    EXPECT_EQ(t.total(), 180);
    EXPECT_TRUE(t.running());
    // Seven advances give seven endings. Even indexes are finished work phases and odd ones
    // finished breaks, so index 6 is the fourth Pomodoro, the one that leads to the long break.
    ASSERT_EQ(notifications.posted.size(), 7u);
    EXPECT_EQ(notifications.posted[0].title, QStringLiteral("Pomodoro complete"));
    EXPECT_EQ(notifications.posted[0].body, QStringLiteral("That makes 1. Now a 1-minute break."));
    EXPECT_EQ(notifications.posted[1].title, QStringLiteral("Break over"));
    EXPECT_EQ(notifications.posted[1].body, QStringLiteral("Pomodoro 2 starts."));
    EXPECT_EQ(notifications.posted[6].body, QStringLiteral("That makes 4. Now a 3-minute long break."));
    EXPECT_EQ(toasts[6].text, QStringLiteral("Pomodoro 4 complete · 3 min break"));
    EXPECT_EQ(toasts[6].symbol, QStringLiteral("cup.and.saucer.fill"));
    EXPECT_EQ(toasts[1].text, QStringLiteral("Break over · pomodoro 2"));

    // After the long break the next work phase is counted on; a simple start keeps the count, a
    // Pomodoro start resets it.
    advance(180s);
    EXPECT_EQ(t.phaseText(), QStringLiteral("Work · pomodoro 5"));
    EXPECT_FALSE(t.isLongRest());
    // Starting while a phase runs replaces that phase without a stop in between.
    t.start(1, Mode::simple);
    EXPECT_EQ(t.completedPomodoros(), 4);
    t.start(1, Mode::pomodoro);
    EXPECT_EQ(t.completedPomodoros(), 0);
}

TEST_F(TimerFixture, WithoutLongBreaksEveryBreakIsNormal) {
    // Zero and negative values both turn long breaks off. Ten phases reach past the eighth, which
    // would be a long break with the default of every fourth.
    for (const int every : {0, -2}) {
        defaults.set(QStringLiteral("timer.longEvery"), every);
        NotchTimer& t = make();
        t.start(1, Mode::pomodoro);
        for (int phase = 0; phase < 10; ++phase) {
            EXPECT_FALSE(t.isLongRest());
            advance(std::chrono::milliseconds(static_cast<long long>(t.total() * 1000)));
        }
        // Ten phases are five work phases and five breaks, and only finished work counts.
        EXPECT_EQ(t.completedPomodoros(), 5);
    }
}

TEST_F(TimerFixture, PauseKeepsTheTimeLeftAtThatMomentAndResumeEndsOnTime) {
    NotchTimer& t = make();
    t.start(1, Mode::simple);
    advance(10s);
    clock.advance(900ms); // between two ticks
    t.pause();
    EXPECT_FALSE(t.running());
    // 60 - 10 - 0.9 = 49.1: the pause reads the clock again instead of keeping the 50 s seen by
    // the last tick. As text it is rounded up to 50.
    EXPECT_DOUBLE_EQ(t.remaining(), 49.1);
    EXPECT_EQ(t.remainingText(), QStringLiteral("00:50"));
    advance(1h);
    EXPECT_DOUBLE_EQ(t.remaining(), 49.1) << "paused time does not count";
    t.resume();
    advance(49s);
    // Ends on the dot: the last tick's 50 s kept at the pause would leave a whole second.
    EXPECT_NEAR(t.remaining(), 0.1, 1e-9);
    advance(1s);
    EXPECT_EQ(t.total(), 0);
    // Pausing exactly at the end finishes as a tick would.
    t.start(1, Mode::simple);
    // Only the clock moves here, so no tick has seen the end when pause is called. The pause finds
    // no time left and ends the phase itself, which makes the second sound.
    clock.advance(60s);
    t.pause();
    EXPECT_EQ(t.total(), 0);
    EXPECT_EQ(sounds.played.size(), 2);
}

TEST_F(TimerFixture, CallsOutOfTurnChangeNothing) {
    NotchTimer& t = make();
    // No phase has been started, so the total stays 0 and none of these calls may schedule a tick.
    t.resume();
    t.pause();
    t.restart();
    EXPECT_EQ(t.total(), 0);
    EXPECT_FALSE(t.running());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    t.stop();
    EXPECT_EQ(t.total(), 0);

    t.start(5, Mode::simple);
    t.resume(); // already running
    // A second pending tick would mean that resume had started another chain beside the running
    // one.
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    t.pause();
    advance(3s);
    t.pause(); // already paused
    // The pause came before any time had passed, so all 300 s remain, and neither the 3 s spent
    // paused nor the second pause changes that.
    EXPECT_EQ(t.remaining(), 300);
    // The restart runs the whole phase again, also from a pause.
    t.restart();
    EXPECT_TRUE(t.running());
    EXPECT_EQ(t.remaining(), 300);
    t.stop();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(t.remainingText(), QStringLiteral("00:00"));
}

TEST_F(TimerFixture, TheWallClockJumpingNeverGoesNegativeOrEndsTwice) {
    NotchTimer& t = make();
    t.start(10, Mode::simple);
    // With the clock a day back, the end lies more than 24 hours ahead; the time left is capped at
    // the total, and progress stays at 0 instead of going negative.
    clock.setNow(clock.now() - 24h);
    advance(1s);
    EXPECT_EQ(t.remaining(), 600) << "set back: never more than the whole";
    EXPECT_EQ(t.progress(), 0);
    // Two days forward from a day back puts the clock about a day past the end. The next tick
    // finishes the phase once, and the 5 s after it must add no second sound or notification.
    clock.setNow(clock.now() + 48h); // a suspend past the end
    advance(1s);
    advance(5s);
    EXPECT_EQ(t.total(), 0);
    EXPECT_GE(t.remaining(), 0);
    EXPECT_EQ(sounds.played.size(), 1);
    EXPECT_EQ(notifications.posted.size(), 1u);
}

TEST_F(TimerFixture, StartBoundsItsMinutes) {
    NotchTimer& t = make();
    t.start(0, Mode::simple);
    EXPECT_EQ(t.total(), 60);
    // Each start replaces the one before, so no stop is needed between these. The minutes are
    // clamped to 1 to 600, which makes the largest total 600 * 60 = 36000 seconds.
    t.start(-5, Mode::simple);
    EXPECT_EQ(t.total(), 60);
    t.start(1'000'000, Mode::simple);
    EXPECT_EQ(t.total(), 36000);
}

} // namespace
} // namespace kuvo
