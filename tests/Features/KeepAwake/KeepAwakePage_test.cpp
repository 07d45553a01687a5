// The keep-awake settings page over the module on the fake platform: what it shows in each state and
// what its controls do.

#include "Features/KeepAwake/KeepAwakeMenu.h"
#include "Features/KeepAwake/KeepAwakePage.h"
#include "KeepAwakeTestSupport.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoToggle.h"
#include "Support/Localization.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Collects the text of each label and KuvoButtonStyle button at any depth below root. findChildren
// also returns hidden widgets, so a text missing from the list means that no such widget exists,
// not that it is merely hidden.
QStringList texts(const QWidget& root) {
    QStringList out;
    for (const QObject* child : root.findChildren<QObject*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(child))
            out << label->text();
        else if (const auto* button = qobject_cast<const KuvoButtonStyle*>(child))
            out << button->text();
    }
    return out;
}

// Finds the first button with exactly this text, or returns nullptr. Some callers click the result
// without a check, so the page must have been redrawn into the state that holds the button first.
KuvoButtonStyle* button(const QWidget& root, const QString& title) {
    for (auto* candidate : root.findChildren<KuvoButtonStyle*>())
        if (candidate->text() == title) return candidate;
    return nullptr;
}

class KeepAwakePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is fixed before the page is built, because the tests compare English texts
        // and look buttons up by them.
        Localization::setCurrentForTesting(AppLanguage::english);
        page = std::make_unique<KeepAwakePage>(feature);
    }
    // The override is process-wide state, so it is dropped here to keep it out of tests that run
    // later in the same binary.
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // The page after its queued redraws have run.
    QStringList shown() {
        KeepAwakeHarness::settle();
        // The body is read only after settling, since a redraw may replace the widgets inside it.
        return texts(*page->body());
    }

    // Order matters here: the feature is made by the harness, and the page is built over the
    // feature. Members are destroyed in reverse, so the page goes before the harness that owns its
    // feature.
    KeepAwakeHarness h;
    KeepAwakeFeature& feature = h.make();
    std::unique_ptr<KeepAwakePage> page;
};

TEST_F(KeepAwakePageTest, DisabledModuleShowsTheHeaderAloneUntilSwitchedOn) {
    feature.setEnabled(false);
    // Only the body is searched, so the header does not count as shown text.
    EXPECT_TRUE(shown().isEmpty());
    feature.setEnabled(true);
    const QStringList visible = shown();
    EXPECT_TRUE(visible.contains(QStringLiteral("Session")));
    EXPECT_TRUE(visible.contains(QStringLiteral("Options")));
    EXPECT_TRUE(visible.contains(QStringLiteral("Turn on automatically")));
    EXPECT_TRUE(
        visible.contains(QStringLiteral("You can also turn it on from the tray icon or from the notch.")));
    // Switching the module on makes it available but does not begin a session.
    EXPECT_FALSE(feature.isActive());
}

TEST_F(KeepAwakePageTest, StartButtonsRunSessionsAndTheStatusRowTurnsThemOff) {
    EXPECT_TRUE(shown().contains(QStringLiteral("Indefinitely or with a timer.")));
    ASSERT_NE(button(*page->body(), QStringLiteral("30 min")), nullptr);
    button(*page->body(), QStringLiteral("30 min"))->click();
    ASSERT_TRUE(feature.deadline());
    // 30 minutes are 1800 s. Exact equality works because the fake clock does not move between the
    // click and this check.
    EXPECT_EQ(*feature.deadline(), h.test.clock->now() + 1800s);
    EXPECT_TRUE(shown().contains(QStringLiteral("Active · 30m left")));

    h.test.clock->advance(1780s); // 20 s left still reads one minute
    feature.setNotifyOnEnd(true); // any change redraws
    EXPECT_TRUE(shown().contains(QStringLiteral("Active · 1m left")));

    button(*page->body(), QStringLiteral("Turn off"))->click();
    EXPECT_FALSE(feature.isActive());
    // A session the user turns off leaves no ending record, unlike one that runs out.
    EXPECT_FALSE(feature.lastEnding());
    // Runs the queued redraw that brings the start buttons back; the next line would otherwise
    // look for one in the old content.
    shown();
    button(*page->body(), QStringLiteral("No limit"))->click();
    EXPECT_TRUE(shown().contains(QStringLiteral("Active · no limit")));
}

TEST(KeepAwakePageStatic, StatusTextHasAOneMinuteFloor) {
    Localization::setCurrentForTesting(AppLanguage::english);
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    EXPECT_EQ(KeepAwakeMenu::statusText(std::nullopt, now), QStringLiteral("Active · no limit"));
    EXPECT_EQ(KeepAwakeMenu::statusText(now + 20s, now), QStringLiteral("Active · 1m left"));
    // A deadline equal to now has nothing left and still reads one minute, never zero.
    EXPECT_EQ(KeepAwakeMenu::statusText(now, now), QStringLiteral("Active · 1m left"));
    // 85 minutes split into 1 h and 25 min, and the spare 30 s are dropped rather than rounded up.
    EXPECT_EQ(KeepAwakeMenu::statusText(now + 85min + 30s, now), QStringLiteral("Active · 1h 25m left"));
    Localization::setCurrentForTesting(std::nullopt);
}

TEST(KeepAwakePageStatic, UntilDateMovesPastTimesToTheNextDay) {
    const QDateTime now(QDate(2027, 3, 10), QTime(14, 30));
    // 15:30 is still ahead of 14:30, so the date stays as given.
    EXPECT_EQ(KeepAwakePage::untilDate(now.addSecs(3600), now), now.addSecs(3600));
    EXPECT_EQ(KeepAwakePage::untilDate(QDateTime(QDate(2027, 3, 10), QTime(9, 15)), now),
              QDateTime(QDate(2027, 3, 11), QTime(9, 15)));
    // The present moment counts as past: 14:30 asked for at 14:30 means tomorrow.
    EXPECT_EQ(KeepAwakePage::untilDate(now, now), now.addDays(1));
}

TEST(KeepAwakePageStatic, EndingDateHasAnAbbreviatedMonthNoWeekdayAndNoSeconds) {
    // The 42 seconds are there to show up in the text if the format ever lets them through.
    const QDateTime at(QDate(2027, 1, 15), QTime(8, 15, 42));
    const std::pair<QLocale, QString> cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Jan 15, 2027, 8:15 AM")},
        {QLocale::c(), QStringLiteral("15 Jan 2027, 08:15")},
        {QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("15 de ene de 2027, 8:15")},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("15 de jan. de 2027, 08:15")},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(KeepAwakePage::endingDateText(at, locale), expected) << locale.name().toStdString();
}

TEST_F(KeepAwakePageTest, UntilATimeStartsOnlyMoreThanThirtySecondsAhead) {
    // Takes the fake clock's time in whole seconds, so the times below are relative to what the
    // page sees and not to the real clock.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::seconds>(h.test.clock->now().time_since_epoch()).count());
    page->setUntilTime(now.addSecs(20));
    page->turnOnUntil();
    EXPECT_FALSE(feature.isActive());

    page->setUntilTime(now.addSecs(-3600)); // an hour ago: the same time tomorrow
    page->turnOnUntil();
    ASSERT_TRUE(feature.deadline());
    // One hour back plus one day forward is 23 hours ahead.
    EXPECT_EQ(*feature.deadline(), h.test.clock->now() + 23h);
}

TEST_F(KeepAwakePageTest, EndingNoticeExplainsAndGotItForgetsTheRecord) {
    feature.activate(60);
    // Reaching the 60 s set above fires the session's own timer, which is what makes this an
    // ending the user did not ask for.
    h.test.scheduler->advance(60s);
    const QStringList visible = shown();
    EXPECT_TRUE(visible.contains(QStringLiteral("Your last session didn't stop on your say-so")));
    EXPECT_TRUE(visible.contains(QStringLiteral("The session ended because the timer you set ran out.")));
    button(*page->body(), QStringLiteral("Got it"))->click();
    EXPECT_FALSE(shown().contains(QStringLiteral("Your last session didn't stop on your say-so")));
    // The stored record has to go along with the notice, or the notice could return from the
    // defaults.
    EXPECT_FALSE(h.test.defaults.contains(QStringLiteral("keepawake.lastEnding")));
}

TEST_F(KeepAwakePageTest, ThresholdPickerFollowsTheStopSwitchAndKeepsOddValues) {
    // Settles and looks the picker up afresh on each call, because a pointer kept across a redraw
    // could dangle.
    const auto picker = [this] {
        shown();
        return page->body()->findChild<KuvoPicker*>();
    };
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(picker()->isEnabled());
    picker()->choose(30);
    EXPECT_EQ(feature.lowBatteryThreshold(), 30);
    feature.setStopOnLowBattery(false);
    EXPECT_FALSE(picker()->isEnabled());
    // Turning the stop switch off disables the picker but leaves the chosen 30 in place.
    EXPECT_EQ(picker()->selection().toInt(), 30);
    feature.setLowBatteryThreshold(15);
    // 15 is not among the options, so the selection has no label; it is not moved to a
    // neighbouring option.
    EXPECT_EQ(KuvoPicker::label(picker()->selection(), picker()->options()), QString());
}

TEST_F(KeepAwakePageTest, TriggerSwitchesStartASessionAtOnce) {
    // The second screen is present before the switch is flipped, so the trigger's condition
    // already holds at the click.
    h.screens(2);
    shown();
    const QList<KuvoToggle*> toggles = page->body()->findChildren<KuvoToggle*>();
    ASSERT_EQ(toggles.size(), 6); // three options, the battery stop, two triggers
    // The external display trigger is found by being last, so a new toggle below it would break
    // this line; the count above guards against that.
    toggles.last()->click();
    EXPECT_TRUE(feature.awakeWithExternalDisplay());
    EXPECT_TRUE(feature.isActive());
}

} // namespace
} // namespace kuvo
