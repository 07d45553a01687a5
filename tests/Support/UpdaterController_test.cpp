/*
 * Checks the wording of the last-check line, the reading of an appcast, and when and with what
 * outcome the updater reads its feed. Updates, clock and scheduler are fakes: a test sets the
 * feed's bytes, or none for a failed read, and counts the reads in the fetched list. Controllers
 * in one test share a Defaults store, so the last check and the automatic setting carry over from
 * one to the next as they would between launches. Advancing the clock alone lets time pass without
 * running scheduled work, while advancing the scheduler also runs what falls due.
 */
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeUpdates.h"
#include "Support/Defaults.h"
#include "Support/UpdateCheckText.h"
#include "Support/UpdaterController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The newer release is listed last, so taking the first item would give the wrong answer. The
// title, version and short version differ in form; the tests expect the short one, such as 1.4.0.
const QByteArray kAppcast = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:feed="http://example.invalid/feed">
 <channel>
  <item><title>1.3</title><feed:releaseNotesLink>https://example.invalid/1.3</feed:releaseNotesLink>
   <enclosure url="https://example.invalid/1.3.tar" feed:version="130" feed:shortVersionString="1.3.0"/></item>
  <item><title>1.4</title><feed:releaseNotesLink>https://example.invalid/1.4</feed:releaseNotesLink>
   <enclosure url="https://example.invalid/1.4.tar" feed:version="140" feed:shortVersionString="1.4.0"/></item>
 </channel>
</rss>)";

TEST(UpdateCheckTextTest, LastCheckLineInEachLanguage) {
    // A fixed moment keeps the relative wording exact: 7200 seconds back has to read as 2 hours.
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
    struct Case {
        std::optional<QDateTime> date;
        bool spanish;
        bool portuguese;
        QString expected;
    };
    // With both language flags set, Portuguese wins over Spanish.
    const Case cases[] = {
        {std::nullopt, false, false, "Not checked yet"},
        {std::nullopt, true, false, "Aún no se ha comprobado"},
        {std::nullopt, true, true, "Ainda não verificado"},
        {now.addSecs(-3600), false, false, "Last check: 1 hour ago"},
        {now.addSecs(-7200), true, false, "Última comprobación: hace 2 horas"},
        {now.addDays(-3), false, true, "Última verificação: há 3 dias"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateCheckText::lastCheck(c.date, now, c.spanish, c.portuguese), c.expected);
}

TEST(UpdaterControllerTest, AppcastNewestReleaseAndVersionOrder) {
    const auto appcast = UpdaterController::readAppcast(kAppcast);
    // Stops the test here, since reading an empty optional further down would be undefined.
    ASSERT_TRUE(appcast.has_value());
    ASSERT_TRUE(appcast->newest.has_value());
    EXPECT_EQ(appcast->newest->version, QStringLiteral("1.4.0"));
    EXPECT_EQ(appcast->newest->releaseNotes, QStringLiteral("https://example.invalid/1.4"));
    // Two levels of optional are kept apart: no value at all means the bytes are no appcast, while
    // a value without a newest release means a valid one that lists nothing.
    const auto empty = UpdaterController::readAppcast("<rss><channel></channel></rss>");
    ASSERT_TRUE(empty.has_value()) << "an appcast listing nothing is still an appcast";
    EXPECT_FALSE(empty->newest.has_value());
    // What is no appcast at all.
    for (const char* feed : {"", "this is not a feed", "<rss><item>", "<html><body>503</body></html>",
                             "<?xml version=\"1.0\"?>"})
        EXPECT_FALSE(UpdaterController::readAppcast(feed).has_value()) << feed;
    // Parts compare as numbers, 10 against 6. Compared as text, "0.10" would sort before "0.6".
    // Equal versions do not count as newer.
    EXPECT_TRUE(UpdaterController::isNewer("0.10", "0.6"));
    EXPECT_FALSE(UpdaterController::isNewer("0.6", "0.6"));
}

struct UpdaterControllerFixture : ::testing::Test {
    FakeUpdates updates;
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    Defaults defaults;
};

TEST_F(UpdaterControllerFixture, WithoutAFeedNothingIsEverRead) {
    UpdaterController updater(updates, clock, scheduler, defaults, QString(), QStringLiteral("0.6"));
    updater.start();
    EXPECT_FALSE(updater.isConfigured());
    updater.checkNow();
    EXPECT_TRUE(updates.fetched.isEmpty());
    EXPECT_FALSE(updater.availableVersion().has_value());
    EXPECT_FALSE(updater.lastCheck().has_value());
    // Three days would be enough for several daily checks, had start() planned any.
    scheduler.advance(std::chrono::hours(72));
    EXPECT_TRUE(updates.fetched.isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(UpdaterControllerFixture, ANewerReleaseWaitsAndAnOlderOneClearsIt) {
    UpdaterController updater(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                              QStringLiteral("1.3.0"));
    // The spy records only signals sent after it is connected, so it has to exist before the
    // check.
    QSignalSpy changed(&updater, &UpdaterController::availableVersionChanged);
    updates.feed = kAppcast;
    updater.checkNow();
    EXPECT_EQ(updater.availableVersion(), QStringLiteral("1.4.0"));
    EXPECT_EQ(updater.releaseNotes(), QStringLiteral("https://example.invalid/1.4"));
    EXPECT_TRUE(updater.lastCheck().has_value());
    EXPECT_EQ(changed.count(), 1);

    // A second controller on the same store already runs the newest version, so the same feed
    // offers it nothing.
    UpdaterController current(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                              QStringLiteral("1.4.0"));
    current.checkNow();
    EXPECT_FALSE(current.availableVersion().has_value());

    // A feed that cannot be read, or read as an appcast, keeps what was known and stores no check.
    const auto checked = updater.lastCheck();
    // Moves the time on, so a failed check that wrongly stored itself would show a different last
    // check below.
    clock.advance(std::chrono::hours(1));
    for (const std::optional<QByteArray>& unknown :
         {std::optional<QByteArray>(), std::optional<QByteArray>("this is not a feed")}) {
        updates.feed = unknown;
        updater.checkNow();
        EXPECT_EQ(updater.availableVersion(), QStringLiteral("1.4.0"));
        EXPECT_EQ(updater.releaseNotes(), QStringLiteral("https://example.invalid/1.4"));
        EXPECT_EQ(updater.lastCheck(), checked);
    }
    // Still the one signal from the first check: the failed ones changed nothing and must not
    // announce a change.
    EXPECT_EQ(changed.count(), 1);
}

// Each check says how it ended, so the one who asked can say that nothing newer was found.
TEST_F(UpdaterControllerFixture, EveryCheckReportsItsOutcome) {
    using Outcome = UpdaterController::CheckOutcome;
    struct Case {
        QString version;
        std::optional<QByteArray> feed;
        Outcome expected;
    };
    // A running version above the feed's, like 2.0 against 1.4.0, is up to date, and so is a valid
    // feed with no items. Unreadable bytes count as failed, just like a read that returned none.
    const Case cases[] = {
        {QStringLiteral("1.3.0"), kAppcast, Outcome::newer},
        {QStringLiteral("1.4.0"), kAppcast, Outcome::upToDate},
        {QStringLiteral("2.0"), kAppcast, Outcome::upToDate},
        {QStringLiteral("1.0"), QByteArray("<rss><channel></channel></rss>"), Outcome::upToDate},
        {QStringLiteral("1.0"), std::nullopt, Outcome::failed},
        {QStringLiteral("1.0"), QByteArray("this is not a feed"), Outcome::failed},
        {QStringLiteral("1.0"), QByteArray(), Outcome::failed},
    };
    for (const Case& c : cases) {
        UpdaterController updater(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                                  c.version);
        QSignalSpy finished(&updater, &UpdaterController::checkFinished);
        updates.feed = c.feed;
        updater.checkNow();
        // Exactly one report per check. This has to stop the test, because front() on an empty spy
        // is undefined.
        ASSERT_EQ(finished.count(), 1) << c.version.toStdString();
        EXPECT_EQ(finished.front().front().value<Outcome>(), c.expected) << c.version.toStdString();
    }
}

// While the program runs, automatic checks come once a day, counted from the last check, not only at
// launch; a failed read waits a day too rather than retrying at once; switching them off stops them.
TEST_F(UpdaterControllerFixture, AutomaticChecksRepeatDailyWhileRunning) {
    using std::chrono::hours;
    updates.feed = kAppcast;
    UpdaterController updater(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                              QStringLiteral("1.4.0"));
    updater.start();
    scheduler.runDue(); // never checked: at once
    EXPECT_EQ(updates.fetched.size(), 1);
    scheduler.advance(hours(23));
    EXPECT_EQ(updates.fetched.size(), 1);
    scheduler.advance(hours(1));
    EXPECT_EQ(updates.fetched.size(), 2);
    // Three more days bring one read each, at hours 48, 72 and 96, which makes 2 + 3 = 5.
    scheduler.advance(hours(24 * 3));
    EXPECT_EQ(updates.fetched.size(), 5);

    // From here a read fails but is still counted. A failed read stores no check, so by hour 121
    // the last stored one, from hour 96, is 25 hours old; the wait therefore has to count from the
    // attempt as well.
    updates.feed.reset();
    scheduler.advance(hours(24));
    EXPECT_EQ(updates.fetched.size(), 6);
    scheduler.advance(hours(1));
    EXPECT_EQ(updates.fetched.size(), 6) << "a failed read is not retried in a loop";
    updates.feed = kAppcast;
    scheduler.advance(hours(23));
    EXPECT_EQ(updates.fetched.size(), 7);

    // Switching off has to drop the check already planned, not just skip it when it falls due.
    updater.setAutomaticChecks(false);
    scheduler.advance(hours(24 * 5));
    EXPECT_EQ(updates.fetched.size(), 7);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // A check made by hand moves the next one a day on.
    updater.setAutomaticChecks(true);
    scheduler.advance(hours(2));
    EXPECT_EQ(updates.fetched.size(), 8) << "overdue when switched back on";
    scheduler.advance(hours(12));
    // Made 12 hours after the previous stretch ended, at hour 278. The automatic check planned
    // before it would have come by hour 290, inside the next 23 hours, so a count still at 9 shows
    // that it was moved to hour 302.
    updater.checkNow();
    scheduler.advance(hours(23));
    EXPECT_EQ(updates.fetched.size(), 9);
    scheduler.advance(hours(1));
    EXPECT_EQ(updates.fetched.size(), 10);
}

TEST_F(UpdaterControllerFixture, ALaunchSoonAfterALastCheckWaitsForTheRestOfTheDay) {
    using std::chrono::hours;
    updates.feed = kAppcast;
    {
        // This controller is gone before the next one starts; only the check it stored is left.
        UpdaterController earlier(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                                  QStringLiteral("1.4.0"));
        earlier.checkNow();
    }
    // Only the clock moves, as if the program were not running for 20 hours. The next check is
    // then 24 - 20 = 4 hours away: not after 3, but after one more.
    clock.advance(hours(20));
    UpdaterController updater(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                              QStringLiteral("1.4.0"));
    updater.start();
    scheduler.advance(hours(3));
    EXPECT_EQ(updates.fetched.size(), 1);
    scheduler.advance(hours(1));
    EXPECT_EQ(updates.fetched.size(), 2);

    // A last check stored in the future (the clock was set back) waits one day, not until that date.
    defaults.set(QString::fromUtf8(UpdaterController::lastCheckKey),
                 double(std::chrono::duration_cast<std::chrono::seconds>(
                            (clock.now() + hours(24 * 30)).time_since_epoch())
                            .count()));
    // Counted from a stored date 30 days ahead, the next check would be 31 days off. The wait is
    // capped at a day, so the third read comes within these 24 hours.
    updater.setAutomaticChecks(true);
    scheduler.advance(hours(24));
    EXPECT_EQ(updates.fetched.size(), 3);
}

TEST_F(UpdaterControllerFixture, AutomaticChecksAreStored) {
    UpdaterController updater(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                              QStringLiteral("1.0"));
    // With nothing stored, automatic checks are on.
    EXPECT_TRUE(updater.automaticChecks());
    updater.setAutomaticChecks(false);
    // Built on the same store, so it can know of the change only through what the first controller
    // wrote.
    UpdaterController later(updates, clock, scheduler, defaults, QStringLiteral("/feed.xml"),
                            QStringLiteral("1.0"));
    EXPECT_FALSE(later.automaticChecks());
}

} // namespace
} // namespace kuvo
