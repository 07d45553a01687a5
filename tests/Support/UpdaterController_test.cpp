#include "Fakes/FakeClock.h"
#include "Fakes/FakeUpdates.h"
#include "Support/Defaults.h"
#include "Support/UpdateCheckText.h"
#include "Support/UpdaterController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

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
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
    struct Case {
        std::optional<QDateTime> date;
        bool spanish;
        bool portuguese;
        QString expected;
    };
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
    const auto newest = UpdaterController::newestIn(kAppcast);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->version, QStringLiteral("1.4.0"));
    EXPECT_EQ(newest->releaseNotes, QStringLiteral("https://example.invalid/1.4"));
    EXPECT_FALSE(UpdaterController::newestIn("<rss><channel></channel></rss>").has_value());
    EXPECT_FALSE(UpdaterController::newestIn("<rss><item>").has_value());
    EXPECT_TRUE(UpdaterController::isNewer("0.10", "0.6"));
    EXPECT_FALSE(UpdaterController::isNewer("0.6", "0.6"));
}

struct UpdaterControllerFixture : ::testing::Test {
    FakeUpdates updates;
    FakeClock clock;
    Defaults defaults;
};

TEST_F(UpdaterControllerFixture, WithoutAFeedNothingIsEverRead) {
    UpdaterController updater(updates, clock, defaults, QString(), QStringLiteral("0.6"));
    EXPECT_FALSE(updater.isConfigured());
    updater.checkNow();
    EXPECT_TRUE(updates.fetched.isEmpty());
    EXPECT_FALSE(updater.availableVersion().has_value());
    EXPECT_FALSE(updater.lastCheck().has_value());
}

TEST_F(UpdaterControllerFixture, ANewerReleaseWaitsAndAnOlderOneClearsIt) {
    UpdaterController updater(updates, clock, defaults, QStringLiteral("/feed.xml"), QStringLiteral("1.3.0"));
    QSignalSpy changed(&updater, &UpdaterController::availableVersionChanged);
    updates.feed = kAppcast;
    updater.checkNow();
    EXPECT_EQ(updater.availableVersion(), QStringLiteral("1.4.0"));
    EXPECT_EQ(updater.releaseNotes(), QStringLiteral("https://example.invalid/1.4"));
    EXPECT_TRUE(updater.lastCheck().has_value());
    EXPECT_EQ(changed.count(), 1);

    UpdaterController current(updates, clock, defaults, QStringLiteral("/feed.xml"), QStringLiteral("1.4.0"));
    current.checkNow();
    EXPECT_FALSE(current.availableVersion().has_value());

    updates.feed.reset(); // an unreadable feed keeps what was known
    updater.checkNow();
    EXPECT_EQ(updater.availableVersion(), QStringLiteral("1.4.0"));
}

TEST_F(UpdaterControllerFixture, AutomaticChecksAreStored) {
    UpdaterController updater(updates, clock, defaults, QStringLiteral("/feed.xml"), QStringLiteral("1.0"));
    EXPECT_TRUE(updater.automaticChecks());
    updater.setAutomaticChecks(false);
    UpdaterController later(updates, clock, defaults, QStringLiteral("/feed.xml"), QStringLiteral("1.0"));
    EXPECT_FALSE(later.automaticChecks());
}

} // namespace
} // namespace kuvo
