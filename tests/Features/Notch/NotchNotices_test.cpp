// The notch module's notice sources on fakes: toasts beside the notch, the charger, alerts, track changes,
// agent notices and the volume keys reaching the panel under the pointer.

#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchWindowController.h"
#include "Features/Notch/SystemHUD.h"
#include "Features/Sound/SoundFeature.h"
#include "Support/Toast.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Feeds fake toasts, battery states, alerts, agent notices and key taps to a started NotchFeature
// and reads the outcome as the model's peek. SetUp fixes one screen and the toast style before
// start(), so the single controller exists from the beginning and panel() can take the front one.
// Fake time moves through advance(), while runDue() runs what is already due without moving the
// clock; a notice needs that turn to reach the model, and its duration is then counted to the
// millisecond.
struct NotchNotices : ::testing::Test {
    TestPlatform t;
    KeepAwakeFeature keepAwake{t.context};
    SoundFeature sound{t.context};
    std::unique_ptr<NotchFeature> notch;

    void SetUp() override {
        t.displays->setSingleScreen(1920, 1080);
        // Style 1 sends toasts to the notch; with 0 they show at the bottom, and the first test's
        // null panel would fail.
        t.defaults.set(QString::fromLatin1(Toast::styleKey), 1);
        notch = std::make_unique<NotchFeature>(t.context, keepAwake, sound);
        notch->start();
        ASSERT_EQ(notch->controllers().size(), 1u);
    }
    NotchWindowController& panel() { return *notch->controllers().front(); }
    NotchModel& model() { return panel().model(); }
    void advance(std::chrono::milliseconds by) { t.scheduler->advance(by); }
};

TEST_F(NotchNotices, AToastBesideTheNotchStaysAtLeastTwoSecondsAndAFifth) {
    t.toast.present(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"), 1.0, std::nullopt);
    t.scheduler->runDue();
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->title, QStringLiteral("Copied"));
    EXPECT_EQ(model().peek()->mood, PilwickMood::idle);
    EXPECT_EQ(t.toast.panel(), nullptr); // not also at the bottom
    // The toast asked for 1.0 s but is held for 2.2 s: still there after 2199 ms, gone one
    // millisecond later.
    advance(2199ms);
    EXPECT_TRUE(model().peek());
    advance(1ms);
    EXPECT_FALSE(model().peek());

    // Declined while the panel is open: the bottom notice shows instead.
    panel().expandNow();
    // Opening completes on a later turn, so the model is expanded once this has run.
    advance(1ms);
    t.toast.present(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"), 1.0, std::nullopt);
    EXPECT_NE(t.toast.panel(), nullptr);
}

TEST_F(NotchNotices, ChargerPlugInAfterAnUnplugBecomesAHappyBoltNotice) {
    const auto battery = [this](bool plugged) {
        t.powerSources->setBattery(80, plugged, plugged);
        QCoreApplication::processEvents(); // the monitor reads the sources after their notice
    };
    battery(true); // the first state: recorded only
    // Twice the second a plug-in must hold, so the silence comes from the missing unplug and not
    // from a wait still running.
    advance(2s);
    EXPECT_FALSE(model().peek());
    battery(false);
    battery(true);
    advance(1000ms);
    t.scheduler->runDue();
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->symbol, QStringLiteral("bolt.fill"));
    EXPECT_EQ(model().peek()->mood, PilwickMood::happy);
    EXPECT_TRUE(model().peek()->title.contains(QStringLiteral(" · ")));
}

TEST_F(NotchNotices, FloodsReplaceTheNoticeOnShowAndNeverQueue) {
    for (int i = 0; i < 100; ++i) {
        notch->alerts().onAlert(SystemAlert{
            QStringLiteral("wifi"), QString::number(i), {}, PilwickMoods::systemGreen(), 2.0, std::nullopt});
        t.scheduler->runDue();
    }
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->title, QStringLiteral("99"));
    EXPECT_EQ(model().peek()->mood, PilwickMood::happy);
    // The clock stands still through the loop, so a hide left behind by each replaced notice would
    // leave about a hundred entries here.
    EXPECT_LE(t.scheduler->pendingCount(), 8u); // what the replaced notices left pending is gone
    advance(2s);
    EXPECT_FALSE(model().peek());
}

TEST_F(NotchNotices, AgentNoticesReachThePanel) {
    AgentMonitor monitor(*t.scheduler, *t.clock, t.defaults, *t.windows);
    notch->setAgentMonitor(&monitor);
    ASSERT_TRUE(monitor.onNotice);
    // setAgentMonitor() has filled in onNotice, so calling it takes the path of a notice from the
    // monitor itself; the final true brings the waiting mood and the agents tab.
    monitor.onNotice(AgentNotice{QStringLiteral("hand.raised.fill"), QStringLiteral("Claude asks"),
                                 QStringLiteral("proj"), PilwickMoods::systemOrange(), 6.0, true});
    t.scheduler->runDue();
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->mood, PilwickMood::waiting);
    EXPECT_EQ(model().tab(), NotchTab::agents);
    notch->stop();
    EXPECT_FALSE(monitor.onNotice);
    // The monitor is a local and dies before the fixture's notch, so the pointer is withdrawn
    // first.
    notch->setAgentMonitor(nullptr);
}

TEST_F(NotchNotices, VolumeKeysShowOnThePanelAndStepWithoutItWhileItIsOpen) {
    ASSERT_TRUE(t.specialKeys->isRunning());
    t.audio->add({.device = AudioDevice{0, QStringLiteral("Speakers"), true, false},
                  .uid = QStringLiteral("speakers"),
                  .outputVolume = 0.5f});
    EXPECT_TRUE(t.specialKeys->tap(SpecialKey::soundUp));
    t.scheduler->runDue();
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->symbol, QStringLiteral("speaker.wave.2.fill"));
    EXPECT_EQ(model().peek()->mood, PilwickMood::looking);
    ASSERT_TRUE(model().peek()->level);
    // One key press adds a sixteenth: 0.5 + 0.0625 = 0.5625.
    EXPECT_DOUBLE_EQ(*model().peek()->level, 0.5625);
    advance(1500ms);
    EXPECT_FALSE(model().peek());

    panel().expandNow();
    advance(1ms);
    EXPECT_TRUE(t.specialKeys->tap(SpecialKey::soundUp)) << "no one else acts on it here";
    t.scheduler->runDue();
    EXPECT_FALSE(model().peek()) << "the open panel shows no notice";

    notch->settings().setOn(NotchSwitch::hudEnabled, false);
    EXPECT_FALSE(t.specialKeys->isRunning());
}

} // namespace
} // namespace kuvo
