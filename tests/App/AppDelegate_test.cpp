/*
 * Drives AppDelegate through whole launches with a step recorder and a fake platform, so that each
 * launch leaves an ordered list of step names to compare. A test first sets the stored defaults
 * and the fake single instance, then calls applicationDidFinishLaunching, because those values
 * decide the path taken. Time passes only when the test advances the fake scheduler, which lets
 * delays be checked to the millisecond. The tests at the end check the removal of retired settings
 * and the stall log without a delegate.
 */
#include "App/AppDelegate.h"
#include "App/FeatureManager.h"
#include "App/Heartbeat.h"
#include "App/LaunchSteps.h"
#include "App/RetiredMenuBarHider.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using std::chrono::milliseconds;
using Steps = std::vector<std::string>;

// Takes the place of the real launch steps: an override adds its name to the list instead of doing
// the work. Building the modules is the exception, as it creates a real FeatureManager that tests
// can then reach into.
class RecordingSteps : public LaunchSteps {
public:
    explicit RecordingSteps(FeatureContext& context) : context_(context) {}
    void applyAppearance() override { calls.push_back("appearance"); }
    void installNotificationPresenter() override { calls.push_back("notifier"); }
    FeatureManager& buildModules() override {
        calls.push_back("modules");
        features = std::make_unique<FeatureManager>(context_);
        return *features;
    }
    void createStatusItem() override { calls.push_back("statusItem"); }
    bool runSnapshotsIfRequested() override {
        calls.push_back("snapshots");
        return snapshots;
    }
    void startUpdater() override { calls.push_back("updater"); }
    void scheduleCacheCleaning() override { calls.push_back("cache"); }
    void applyPerformancePlacement() override { calls.push_back("performance"); }
    void startAlerts() override { calls.push_back("alerts"); }
    void recordBatteryToday() override { calls.push_back("battery"); }
    void showWhatsNew() override { calls.push_back("whatsNew"); }
    void openSettings() override { calls.push_back("settings"); }
    void showWelcome(std::function<void()> onFinish) override {
        calls.push_back("welcome");
        // Read at the moment the flow starts, not afterwards, because the point is whether the
        // flag was stored before the welcome appeared. An absent flag counts as false.
        onboardedBeforeWelcome =
            context_.defaults.boolean(QStringLiteral("didFinishOnboarding")).value_or(false);
        // Kept instead of called, so the test decides when the user finishes the flow and can look
        // at the state before that.
        finishWelcome = std::move(onFinish);
    }

    Steps calls;
    // The answer given to the delegate at the snapshot step. With true the launch must end there;
    // with false it goes on to the updater and the rest.
    bool snapshots = false;
    bool onboardedBeforeWelcome = false;
    std::function<void()> finishWelcome;
    // Stays null until the modules are built, which is how a test sees that a launch never got
    // that far.
    std::unique_ptr<FeatureManager> features;

private:
    FeatureContext& context_;
};

// The ten steps of an ordinary launch, in the order required. What may follow them, such as the
// welcome flow or the settings, depends on stored state and is appended by each test.
const Steps fullLaunch{"appearance", "notifier", "modules",     "statusItem", "snapshots",
                       "updater",    "cache",    "performance", "alerts",     "battery"};

// Takes the list by value, so the shared constant is not changed by the additions.
Steps plus(Steps steps, std::initializer_list<const char*> more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The order of the members matters. The platform comes first because the recorder holds a
// reference into its context, and the delegate comes last because it uses both and its quit
// callback counts in this object. Destruction runs the other way, so the delegate goes while
// everything it refers to is still alive.
struct Launch {
    explicit Launch(QStringList arguments = {}, QString version = QStringLiteral("1.3"))
        : steps(test.context),
          delegate(test.context, steps, LaunchOptions{std::move(arguments), false, std::move(version)},
                   [this] { ++quits; }) {}
    TestPlatform test;
    RecordingSteps steps;
    int quits = 0;
    AppDelegate delegate;
};

TEST(Launch, FirstRunStoresTheVersionAndShowsTheWelcomeFlowOnce) {
    Launch launch;
    launch.delegate.applicationDidFinishLaunching();
    EXPECT_EQ(launch.steps.calls, plus(fullLaunch, {"welcome"}));
    EXPECT_TRUE(launch.steps.onboardedBeforeWelcome) << "quitting during the flow must not show it again";
    EXPECT_EQ(launch.test.singleInstance->claimCalls, 1);
    EXPECT_EQ(launch.test.defaults.string(QStringLiteral("app.lastVersionSeen")), QStringLiteral("1.3"));

    // Far beyond the 1200 ms after which the what's new window would have appeared, so its absence
    // is not a matter of waiting too little.
    launch.test.scheduler->advance(milliseconds(5000));
    EXPECT_EQ(launch.steps.calls.back(), "welcome") << "no what's new on a first launch";
    launch.steps.finishWelcome();
    EXPECT_EQ(launch.steps.calls.back(), "settings");
}

// The running version is 1.3, so only a stored 1.2 counts as an update. The same version shows
// nothing, and neither does a launch that has no earlier version to compare with. In every case
// 1.3 is stored afterwards, so the next launch compares with it.
TEST(Launch, WhatsNewFollowsAChangedVersionOnly) {
    struct Case {
        std::optional<QString> stored;
        bool shows;
    };
    for (const Case& c : {Case{QStringLiteral("1.2"), true}, Case{QStringLiteral("1.3"), false},
                          Case{QString(), false}, Case{std::nullopt, false}}) {
        Launch launch;
        launch.test.defaults.set(QStringLiteral("didFinishOnboarding"), true);
        if (c.stored)
            launch.test.defaults.set(QStringLiteral("app.lastVersionSeen"), c.stored->toStdString());
        launch.delegate.applicationDidFinishLaunching();
        EXPECT_EQ(launch.steps.calls, fullLaunch);
        // Stopping at 1199 ms and then adding 1 ms pins the delay to exactly 1200 ms: a showing
        // that came sooner would fail here, a later one at the check after the next step.
        launch.test.scheduler->advance(milliseconds(1199));
        EXPECT_EQ(launch.steps.calls, fullLaunch);
        launch.test.scheduler->advance(milliseconds(1));
        EXPECT_EQ(launch.steps.calls == plus(fullLaunch, {"whatsNew"}), c.shows)
            << c.stored.value_or("absent").toStdString();
        EXPECT_EQ(launch.test.defaults.string(QStringLiteral("app.lastVersionSeen")), QStringLiteral("1.3"));
    }
}

// The number 1.2 and the array holding "1.2" look like an older version but are not strings.
// Converting them would wrongly announce an update, so they must be ignored and then overwritten
// with a proper string.
TEST(Launch, AStoredVersionOfAnotherTypeCountsAsAbsent) {
    for (const nlohmann::json& stored :
         {nlohmann::json(1.2), nlohmann::json(true), nlohmann::json::array({"1.2"})}) {
        Launch launch;
        launch.test.defaults.set(QStringLiteral("didFinishOnboarding"), true);
        launch.test.defaults.set(QStringLiteral("app.lastVersionSeen"), stored);
        launch.delegate.applicationDidFinishLaunching();
        launch.test.scheduler->advance(milliseconds(5000));
        EXPECT_EQ(launch.steps.calls, fullLaunch) << stored.dump();
        EXPECT_EQ(launch.test.defaults.string(QStringLiteral("app.lastVersionSeen")), QStringLiteral("1.3"));
    }
}

// Onboarding is left unfinished here on purpose: the relaunch flag alone must turn the welcome
// flow into the settings. The flag is used up by this launch, or every later one would open the
// settings too.
TEST(Launch, AfterALanguageRelaunchSettingsOpenInsteadOfTheWelcomeFlow) {
    Launch launch;
    launch.test.defaults.set(QStringLiteral("app.reopenSettingsAfterRelaunch"), true);
    launch.delegate.applicationDidFinishLaunching();
    EXPECT_EQ(launch.steps.calls, plus(fullLaunch, {"settings"}));
    EXPECT_FALSE(launch.test.defaults.contains(QStringLiteral("app.reopenSettingsAfterRelaunch")));
    EXPECT_TRUE(launch.test.singleInstance->waitBounds.empty()) << "nothing to wait for when no copy runs";
}

// When the old copy lets go within the 5000 ms bound, this one carries on with a full launch. When
// it does not, this one hands over like any second copy and runs no step.
TEST(Launch, ARelaunchWaitsForTheQuittingCopyBeforeDecidingToHandOver) {
    for (const bool released : {true, false}) {
        Launch launch;
        launch.test.defaults.set(QStringLiteral("app.reopenSettingsAfterRelaunch"), true);
        launch.test.singleInstance->otherRunning = true;
        launch.test.singleInstance->released = released;
        launch.delegate.applicationDidFinishLaunching();
        ASSERT_EQ(launch.test.singleInstance->waitBounds, std::vector<milliseconds>{milliseconds(5000)});
        EXPECT_EQ(launch.delegate.handedOver(), !released);
        EXPECT_EQ(launch.steps.calls, released ? plus(fullLaunch, {"settings"}) : Steps{});
    }
}

TEST(Launch, ASecondCopyHandsOverAndQuitsOnceOnAnswerFailureOrTimeOut) {
    enum class Answer { delivered, failed, never };
    for (const Answer answer : {Answer::delivered, Answer::failed, Answer::never}) {
        Launch launch;
        launch.test.singleInstance->otherRunning = true;
        launch.delegate.applicationDidFinishLaunching();
        EXPECT_TRUE(launch.delegate.handedOver());
        EXPECT_TRUE(launch.steps.calls.empty()) << "nothing else starts in a copy that hands over";
        EXPECT_EQ(launch.test.singleInstance->claimCalls, 0);
        ASSERT_EQ(launch.test.singleInstance->reopenCalls, 1);

        if (answer != Answer::never) {
            launch.test.singleInstance->completeReopen(answer == Answer::delivered);
            EXPECT_EQ(launch.quits, 0) << "finishing is posted to the main loop";
            launch.test.scheduler->runDue();
            EXPECT_EQ(launch.quits, 1);
        } else {
            launch.test.scheduler->advance(milliseconds(2999));
            EXPECT_EQ(launch.quits, 0);
            launch.test.scheduler->advance(milliseconds(1));
            EXPECT_EQ(launch.quits, 1);
        }
        // In the two answered cases this passes the 3000 ms limit, so a time-out that was still
        // armed would raise the count to 2.
        launch.test.scheduler->advance(milliseconds(10000));
        EXPECT_EQ(launch.quits, 1) << "the second way to finish does nothing";

        // Termination must also work in a delegate that has no modules to stop, and must not build
        // them just for that.
        launch.delegate.applicationWillTerminate();
        EXPECT_EQ(launch.delegate.features(), nullptr) << "no module is built in a copy that handed over";
        EXPECT_EQ(launch.steps.features, nullptr);
    }
}

// Another copy is marked as running, so an ordinary launch would hand over; only the option
// prevents it. The recorded steps end with the snapshots, which shows that the updater, alerts and
// later steps are skipped.
TEST(Launch, SnapshotOptionsNeverHandOverAndStopTheLaunch) {
    for (const char* option : {"--snapshots", "--settings-snapshots"}) {
        Launch launch(
            {QStringLiteral("VezaZezudod"), QString::fromUtf8(option), QStringLiteral("/tmp/shots")});
        launch.test.singleInstance->otherRunning = true;
        launch.steps.snapshots = true;
        launch.delegate.applicationDidFinishLaunching();
        EXPECT_FALSE(launch.delegate.handedOver());
        EXPECT_EQ(launch.test.singleInstance->reopenCalls, 0);
        EXPECT_EQ(launch.test.singleInstance->claimCalls, 0)
            << "a snapshot run never becomes the running copy";
        EXPECT_EQ(launch.steps.calls,
                  (Steps{"appearance", "notifier", "modules", "statusItem", "snapshots"}));
    }
}

// With onboarding finished, the launch itself opens neither the welcome flow nor the settings, so
// the last recorded step can only come from the request.
TEST(Launch, ReopenRequestsOfLaterLaunchesOpenSettings) {
    Launch launch;
    launch.test.defaults.set(QStringLiteral("didFinishOnboarding"), true);
    launch.delegate.applicationDidFinishLaunching();
    launch.test.singleInstance->requestReopen();
    EXPECT_EQ(launch.steps.calls.back(), "settings");
}

// Both modules on and no permission gives one request, not two. Snapping alone still gives one, so
// the search goes past a disabled switcher. No such module enabled, or the permission already
// granted, gives none.
TEST(Launch, AccessibilityIsAskedOnceForTheFirstEnabledModuleThatNeedsIt) {
    struct Case {
        bool switcher;
        bool snapping;
        bool trusted;
        int requests;
    };
    for (const Case& c : {Case{true, true, false, 1}, Case{false, true, false, 1},
                          Case{false, false, false, 0}, Case{true, true, true, 0}}) {
        Launch launch;
        launch.test.defaults.set(QStringLiteral("feature.switcher.enabled"), c.switcher);
        launch.test.defaults.set(QStringLiteral("feature.snapping.enabled"), c.snapping);
        launch.test.permissions->accessibility = c.trusted;
        launch.delegate.applicationDidFinishLaunching();
        EXPECT_EQ(launch.test.permissions->accessibilityRequests, c.requests)
            << c.switcher << c.snapping << c.trusted;
    }
}

// The session must end with the reason that names the quit, and its hold on system sleep must be
// given back, which the count of zero shows.
TEST(Launch, QuittingEndsAKeepAwakeSessionAsTheProgramsEnd) {
    Launch launch;
    launch.test.defaults.set(QStringLiteral("didFinishOnboarding"), true);
    launch.delegate.applicationDidFinishLaunching();
    KeepAwakeFeature& keepAwake = launch.steps.features->keepAwake();
    keepAwake.activate();
    ASSERT_TRUE(keepAwake.isActive());
    launch.delegate.applicationWillTerminate();
    EXPECT_FALSE(keepAwake.isActive());
    ASSERT_TRUE(keepAwake.lastEnding());
    EXPECT_EQ(keepAwake.lastEnding()->reason, KeepAwakeEndReason::appQuit);
    EXPECT_EQ(launch.test.powerAssertions->heldCount(PowerAssertionKind::preventIdleSystemSleep), 0);
}

// The notch key stands for the settings of a living module: the clean-up has to pick out the
// retired keys and not clear the store.
TEST(Launch, RetiredModuleSettingsAreRemovedAndOthersKept) {
    Defaults defaults;
    defaults.set(QStringLiteral("menubar.autoHide"), true);
    defaults.set(QStringLiteral("NSStatusItem Visible com.kelvorand.kuvo.control.menubar.expander"), false);
    defaults.set(QStringLiteral("feature.notch.enabled"), true);
    RetiredMenuBarHider::cleanUp(defaults);
    EXPECT_FALSE(defaults.contains(QStringLiteral("menubar.autoHide")));
    EXPECT_FALSE(defaults.contains(
        QStringLiteral("NSStatusItem Visible com.kelvorand.kuvo.control.menubar.expander")));
    EXPECT_TRUE(defaults.contains(QStringLiteral("feature.notch.enabled")));
}

// Advancing the scheduler moves the clock and runs the ticks, while advancing the clock alone lets
// time pass with no tick, as a blocked main thread would. So 40 + 20 = 60 ms is not above the
// limit and stays silent, and 180 + 20 = 200 ms gives the single line.
TEST(Heartbeat, LogsOnlyGapsAboveSixtyMilliseconds) {
    FakeClock clock;
    FakeScheduler scheduler(&clock);
    QStringList lines;
    Heartbeat heartbeat(clock, scheduler, [&](const QString& line) { lines << line; });
    heartbeat.start();
    scheduler.advance(milliseconds(200));
    EXPECT_TRUE(lines.isEmpty()) << "regular ticks are no stall";

    clock.advance(milliseconds(40)); // with the 20 ms tick: a gap of exactly 60 ms
    scheduler.advance(milliseconds(20));
    EXPECT_TRUE(lines.isEmpty());

    clock.advance(milliseconds(180)); // the main thread blocked: one gap of 200 ms
    scheduler.advance(milliseconds(20));
    EXPECT_EQ(lines, QStringList{QStringLiteral("Kuvo Control: hilo principal parado 200 ms")});
}

} // namespace
} // namespace kuvo
