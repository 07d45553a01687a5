// Keep awake's part of the status menus and of the program's tray icon, over the module on the fake
// platform.

#include "Fakes/MenuLines.h"
#include "Features/KeepAwake/KeepAwakeMenu.h"
#include "KeepAwakeTestSupport.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The order of the members matters: feature is initialised by harness.make(), so harness has to be
// declared before it. GoogleTest calls SetUp() after the members are built, so the module exists
// before the clock is set to 10:59:45.
class KeepAwakeMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        at(QTime(10, 59, 45));
    }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Takes local time, since QDateTime is built without a time zone, so the full hours offered by
    // the menu match on any machine.
    void at(QTime time) {
        harness.test.clock->setNow(std::chrono::system_clock::time_point(
            std::chrono::seconds(QDateTime(QDate(2026, 3, 2), time).toSecsSinceEpoch())));
    }
    // Built anew on each call, because the section reflects the module's state at that moment.
    // clear() deletes the menu's own actions, so an action found earlier must not be used after
    // another call.
    QMenu& menu() {
        built.clear();
        StatusMenuBuilder::append(built, KeepAwakeMenu::section(feature));
        return built;
    }

    KeepAwakeHarness harness;
    KeepAwakeFeature& feature = harness.make();
    QMenu built;
};

TEST(KeepAwakeMenuTimes, ClockTimesStartAtTheNextFullHour) {
    const QDate day(2026, 3, 2);
    EXPECT_EQ(KeepAwakeMenu::clockTimes(QDateTime(day, QTime(10, 0, 0)))[0].time(), QTime(11, 0));
    EXPECT_EQ(KeepAwakeMenu::clockTimes(QDateTime(day, QTime(10, 59, 59)))[0].time(), QTime(11, 0));
    // From 23:30 the first entry is midnight and the second 01:00, both already on the next day.
    EXPECT_EQ(KeepAwakeMenu::clockTimes(QDateTime(day, QTime(23, 30)))[1].date(), day.addDays(1));
}

TEST_F(KeepAwakeMenuTest, AClockTimeStartsATimedSessionUnlessItIsThirtySecondsAwayOrLess) {
    // 11:00 is 15 s away: nothing starts.
    findSubmenu(menu(), QStringLiteral("Keep awake until…"))->actions().at(0)->trigger();
    EXPECT_FALSE(feature.isActive());
    // The second entry is 12:00, which is 1 h 15 s after 10:59:45. The session runs to that clock
    // time, not for a rounded hour, though the menu shows just "1h left".
    findSubmenu(menu(), QStringLiteral("Keep awake until…"))->actions().at(1)->trigger();
    ASSERT_TRUE(feature.isActive());
    EXPECT_EQ(feature.deadline(), harness.test.clock->now() + 1h + 15s);
    EXPECT_EQ(menuLines(menu()), (QStringList{"# Keep awake", "Active · 1h left (off)", "Turn off"}));
    findAction(menu(), QStringLiteral("Turn off"))->trigger();
    EXPECT_FALSE(feature.isActive());
    EXPECT_FALSE(feature.lastEnding()) << "stopped by hand: no record";
}

TEST_F(KeepAwakeMenuTest, TheMainMenuHasTheBlockOnlyWhileTheModuleIsOnItsOwnMenuAlways) {
    ASSERT_EQ(feature.statusMenuSections().size(), 1u);
    EXPECT_EQ(feature.statusMenuSections()[0].band, StatusMenuSection::Band::session);
    feature.setEnabled(false);
    EXPECT_TRUE(feature.statusMenuSections().empty());
    // With the module off, its own menu still has the whole section, while the main menu has
    // dropped it.
    EXPECT_EQ(feature.ownStatusMenu().size(), KeepAwakeMenu::section(feature).size());
    EXPECT_EQ(feature.ownStatusMenu().front().title, QStringLiteral("Keep awake"));
}

TEST_F(KeepAwakeMenuTest, TheBadgeTellsTheSessionAndItsTimeLeft) {
    EXPECT_TRUE(feature.statusItemBadge().description.isEmpty());
    EXPECT_EQ(feature.ownItemLook().symbol, QStringLiteral("cup.and.saucer"));
    feature.activate();
    StatusItemBadge badge = feature.statusItemBadge();
    EXPECT_EQ(badge.description, QStringLiteral("Kuvo Control (keep awake on)"));
    EXPECT_TRUE(badge.title.isEmpty()) << "no end, no time left";
    EXPECT_EQ(feature.ownItemLook().symbol, QStringLiteral("cup.and.saucer.fill"));
    // Replaces the open-ended session. 20 s would come to 0 whole minutes, so the title is held at
    // 1m while the session runs.
    feature.activate(20);
    badge = feature.statusItemBadge();
    EXPECT_EQ(badge.title, QStringLiteral("1m")) << "at least one minute";
    EXPECT_TRUE(badge.ticking);
}

} // namespace
} // namespace kuvo
