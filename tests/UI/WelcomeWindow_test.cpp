/*
 * Walks the first-run welcome panel through its two steps with fake displays, permissions and
 * time. Button clicks and keys move the view between the intro and permissions steps, and
 * finishing closes the panel and calls the callback given to show. That close is deferred, so
 * tests call settle before checking it. Permission changes reach the rows through the monitor,
 * which polls as the fake scheduler advances, and the panel holds a watch on it while open. The
 * closing tests cover reopening the panel through the review flow.
 */
#include "Fakes/FakeDisplays.h"
#include "Fakes/FakePermissions.h"
#include "Fakes/FakeScheduler.h"
#include "KuvoKit/KuvoPermissionRow.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"
#include "Support/PermissionsMonitor.h"
#include "UI/WelcomeFlow.h"
#include "UI/WelcomeView.h"
#include "UI/WelcomeWindowController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct WelcomeFixture : ::testing::Test {
    WelcomeFixture() { displays.setSingleScreen(1512, 982); }
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }

    // The assertions here return from this helper alone, not from the calling test. Waiting for
    // activation matters because the tests then send keys to the panel.
    void show() {
        welcome.show([this] { ++finished; });
        ASSERT_TRUE(welcome.isShowing());
        welcome.panel()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(welcome.panel()));
    }
    // The finish closes the panel once the click that asked for it is over.
    void settle() { QCoreApplication::processEvents(); }

    FakeDisplays displays;
    FakePermissions permissions;
    FakeScheduler scheduler;
    PermissionsMonitor monitor{permissions, scheduler};
    Defaults defaults;
    // Declared after the displays and monitor it refers to, so it is destroyed before them.
    WelcomeWindowController welcome{displays, &monitor, AppLanguage::english};
    int finished = 0;
};

TEST_F(WelcomeFixture, HangsAtTheTopCentreAndSkipClosesBeforeOpeningSettings) {
    show();
    // Centred on the 1512-wide screen, a 380-wide panel starts at (1512 - 380) / 2 = 566, flush
    // with the top edge.
    EXPECT_EQ(welcome.panel()->geometry(), QRect(566, 0, 380, 245));
    ASSERT_NE(welcome.view(), nullptr);
    EXPECT_EQ(welcome.view()->step(), WelcomeView::Step::intro);
    welcome.view()->secondaryButton()->click();
    EXPECT_TRUE(welcome.isShowing()) << "not closed inside its own click";
    settle();
    EXPECT_FALSE(welcome.isShowing());
    EXPECT_EQ(welcome.panel(), nullptr);
    EXPECT_EQ(finished, 1);
}

TEST_F(WelcomeFixture, NextBackAndGetStartedByButtonAndKey) {
    show();
    QTest::keyClick(welcome.panel(), Qt::Key_Return);
    ASSERT_EQ(welcome.view()->step(), WelcomeView::Step::permissions);
    EXPECT_EQ(welcome.view()->primaryButton()->text(), QStringLiteral("Get Started"));
    QTest::keyClick(welcome.panel(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(welcome.view()->step(), WelcomeView::Step::intro) << "Escape is Back on the permissions step";
    EXPECT_TRUE(welcome.isShowing());
    EXPECT_EQ(finished, 0);
    // The first click leads to the permissions step, the second asks to finish, and the third
    // lands on a panel that is still open because its close is pending. The count must stay at
    // one.
    welcome.view()->primaryButton()->click();
    welcome.view()->primaryButton()->click();
    welcome.view()->primaryButton()->click();
    settle();
    EXPECT_FALSE(welcome.isShowing());
    EXPECT_EQ(finished, 1) << "a second press before the panel goes finishes nothing more";
}

TEST_F(WelcomeFixture, ButtonTextsFollowTheInterfaceLanguage) {
    const struct {
        AppLanguage language;
        const char* texts[4];
    } cases[] = {
        {AppLanguage::english, {"Next", "Skip", "Back", "Get Started"}},
        {AppLanguage::automatic, {"Next", "Skip", "Back", "Get Started"}},
        {AppLanguage::portuguese, {"Avançar", "Pular", "Voltar", "Começar"}},
        {AppLanguage::spanish, {"Siguiente", "Omitir", "Atrás", "Empezar"}},
    };
    for (const auto& c : cases) {
        WelcomeView view(&monitor, WelcomeView::Step::intro, c.language, [] {});
        EXPECT_EQ(view.primaryButton()->text(), QString::fromUtf8(c.texts[0]));
        EXPECT_EQ(view.secondaryButton()->text(), QString::fromUtf8(c.texts[1]));
        // The buttons keep their places but change meaning: primary goes from Next to Get Started,
        // secondary from Skip to Back. That is why index 2 is checked on the secondary button and
        // index 3 on the primary.
        view.setStep(WelcomeView::Step::permissions);
        EXPECT_EQ(view.secondaryButton()->text(), QString::fromUtf8(c.texts[2]));
        EXPECT_EQ(view.primaryButton()->text(), QString::fromUtf8(c.texts[3]));
    }
}

TEST_F(WelcomeFixture, RowsTurnGrantedWhileTheFirstRunPanelIsOpen) {
    permissions.accessibility = false;
    permissions.screenRecording = false;
    // The fakes changed after the monitor was built, so it has to read them again before the panel
    // opens.
    monitor.refresh();
    show();
    welcome.view()->primaryButton()->click();
    ASSERT_FALSE(welcome.view()->accessibilityRow()->granted());
    EXPECT_TRUE(monitor.isWatching()) << "nothing else polls on the first run";

    welcome.view()->accessibilityRow()->grantButton()->click();
    EXPECT_EQ(permissions.accessibilityRequests, 1);
    welcome.view()->screenRecordingRow()->grantButton()->click();
    EXPECT_EQ(permissions.screenRecordingRequests, 1);
    // Each grant button both requests its permission and opens the system settings, so two clicks
    // give two openings.
    EXPECT_EQ(permissions.settingsOpened, 2);

    permissions.accessibility = true;
    // Changing the fake alone tells nobody; the row turns once the advanced time lets a poll run.
    // The screen recording row must stay as it was.
    scheduler.advance(1500ms);
    settle();
    EXPECT_TRUE(welcome.view()->accessibilityRow()->granted());
    EXPECT_FALSE(welcome.view()->screenRecordingRow()->granted());
    EXPECT_EQ(welcome.view()->step(), WelcomeView::Step::permissions);

    // The settings window closing meanwhile leaves the panel's polling alone.
    auto settings = monitor.watch();
    // Releasing this second watch must drop just its own share. If it stopped the polling
    // outright, the screen recording change below would never reach the row.
    settings.release();
    permissions.screenRecording = true;
    scheduler.advance(1500ms);
    settle();
    EXPECT_TRUE(welcome.view()->screenRecordingRow()->granted());

    welcome.view()->primaryButton()->click();
    settle();
    EXPECT_FALSE(monitor.isWatching()) << "finishing gives the polling back";
}

TEST_F(WelcomeFixture, ReviewSetsTheFlagAndReplacesAnOpenPanelWithANewIntro) {
    show();
    welcome.view()->primaryButton()->click();
    QPointer<QWidget> first = welcome.panel();
    defaults.setValue(WelcomeFlow::didFinishOnboarding, true);

    WelcomeFlow::review(defaults, welcome, [this] { finished += 10; });
    EXPECT_TRUE(defaults.value(WelcomeFlow::didFinishOnboarding));
    // A QPointer turns null when its object is destroyed. No events are processed in between, so
    // review must delete the old panel before it returns.
    EXPECT_TRUE(first.isNull()) << "the earlier panel is gone";
    ASSERT_TRUE(welcome.isShowing());
    EXPECT_EQ(welcome.view()->step(), WelcomeView::Step::intro);
    EXPECT_EQ(monitor.watchCount(), 1) << "one watch however many shows";
    welcome.view()->secondaryButton()->click();
    settle();
    // Exactly 10 shows that the replaced panel's callback, which would have added 1, was not run.
    EXPECT_EQ(finished, 10);
}

TEST_F(WelcomeFixture, ReviewStaysPutWhenAnotherSourceStillSaysTrue) {
    // A registered default answers reads without being a stored value. It still reports onboarding
    // as finished, so review opens nothing and leaves no stored value behind.
    defaults.registerDefaults({{QStringLiteral("didFinishOnboarding"), true}});
    WelcomeFlow::review(defaults, welcome, [] {});
    EXPECT_FALSE(welcome.isShowing());
    EXPECT_FALSE(defaults.contains(QStringLiteral("didFinishOnboarding")));
}

} // namespace
} // namespace kuvo
