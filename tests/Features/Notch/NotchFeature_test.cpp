// The notch module on fakes and a fake clock: panels per screen, rebuilds and retries, the panel under
// the pointer, settings reaching the panels, the status menu and the notice sources' wiring.

#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchOpenPanel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchView.h"
#include "Features/Notch/NotchWindowController.h"
#include "Features/Sound/SoundFeature.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The y axis grows upwards here, so taking 25 off the height lowers the top of the work area and
// leaves its bottom in place: a 1080 screen gets a work area up to 1055, with a menu bar above it.
DisplayInfo notchFeatureTestScreen(const char* name, QRectF frame, bool primary) {
    return DisplayInfo{QString::fromLatin1(name), frame, frame.adjusted(0, 0, 0, -25), 1.0, primary};
}

// t comes first because the two features below take its context when they are constructed; notch
// comes last, so it is destroyed before the features and the platform it was given. SetUp places
// the screens but starts nothing, which lets a test change defaults, screens or hooks before the
// module starts.
struct NotchModule : ::testing::Test {
    TestPlatform t;
    KeepAwakeFeature keepAwake{t.context};
    SoundFeature sound{t.context};
    std::unique_ptr<NotchFeature> notch;

    void SetUp() override { twoScreens(); }
    // B begins at x 1920, where A ends, and both stand on y 0, so B's top is at 1024 against A's
    // 1080. Called again after start(), this counts as a screen change even though the list is the
    // same.
    void twoScreens() {
        t.displays->setScreens({notchFeatureTestScreen("A", QRectF(0, 0, 1920, 1080), true),
                                notchFeatureTestScreen("B", QRectF(1920, 0, 1280, 1024), false)});
    }
    void make() { notch = std::make_unique<NotchFeature>(t.context, keepAwake, sound); }
    void start() {
        make();
        notch->start();
    }
    size_t panels() const { return notch->controllers().size(); }
};

TEST_F(NotchModule, EveryScreenGetsAnIslandThePrimaryFirst) {
    start();
    ASSERT_EQ(panels(), 2u);
    const auto& first = *notch->controllers()[0];
    EXPECT_EQ(first.screenFrame(), QRectF(0, 0, 1920, 1080));
    // (1920 - 249.6) / 2 = 835.2 centres the island, and 1080 - 30 = 1050 hangs it from the top
    // edge.
    EXPECT_EQ(first.geometry().collapsedFrame, QRectF(835.2, 1050, 249.6, 30));
    EXPECT_TRUE(first.panel().isOrderedIn());
    // Track and charger notices only from the primary panel.
    EXPECT_TRUE(first.sneakPeekEnabled);
    EXPECT_TRUE(notch->controllers()[0]->chargerPeekEnabled);
    EXPECT_FALSE(notch->controllers()[1]->sneakPeekEnabled);
    EXPECT_FALSE(notch->controllers()[1]->chargerPeekEnabled);

    // The value is stored before the second start(), so the new module begins with it and makes
    // one panel for two screens. The switches below are flipped on the running module, and as no
    // time is run in between, the panels must change within the call.
    t.defaults.set(QStringLiteral("notch.allDisplays"), false);
    start();
    EXPECT_EQ(panels(), 1u);
    notch->settings().setOn(NotchSwitch::allDisplays, true);
    EXPECT_EQ(panels(), 2u);
    notch->settings().setOn(NotchSwitch::showWithoutNotch, false);
    EXPECT_EQ(panels(), 0u); // no screen here has a camera housing
}

TEST_F(NotchModule, ActiveControllerIsThePanelUnderThePointer) {
    start();
    struct Case {
        QPointF pointer;
        size_t panel;
    };
    for (const Case c : {Case{{100, 1080}, 0},  // top edge: in
                         Case{{1920, 500}, 1},  // right edge of the first: out, so the second's
                         Case{{3200, 500}, 0},  // right edge of the last: nowhere, the first
                         Case{{2000, 0}, 1}}) { // bottom edge: in
        t.pointerEvents->send(FakePointerEvents::Side::global, PointerEventType::rightMouseUp, c.pointer);
        EXPECT_EQ(notch->activeController(), notch->controllers()[c.panel].get()) << c.pointer.x();
    }
    // Without panels there is no first one to fall back on, so the answer is null and a caller has
    // to check for it.
    notch->stop();
    EXPECT_EQ(notch->activeController(), nullptr);
}

TEST_F(NotchModule, WithoutAScreenItRebuildsSixTimesThenWaits) {
    t.displays->setScreens({});
    start();
    t.scheduler->advance(10s);
    EXPECT_EQ(notch->rebuildCount(), 6);
    EXPECT_EQ(panels(), 0u);
    EXPECT_FALSE(notch->rebuildPending());
    // A screen of no size is no screen.
    t.displays->setScreens({notchFeatureTestScreen("Z", QRectF(0, 0, 0, 0), true)});
    t.scheduler->advance(10s);
    EXPECT_EQ(panels(), 0u);
    // A screen that came without a word: the next activation that finds it rebuilds at once.
    t.displays->blockSignals(true);
    // With its signals blocked the fake takes the new list but tells nobody, which leaves the
    // activation below as the one thing that can bring the panels.
    twoScreens();
    t.displays->blockSignals(false);
    t.windows->add(WindowInfo{5, 77, QStringLiteral("editor"), QRectF(0, 0, 800, 600)});
    t.windows->setActive(5);
    EXPECT_EQ(panels(), 2u);
}

TEST_F(NotchModule, AFloodOfScreenChangesRebuildsOnceAfterTheLast) {
    start();
    const int before = notch->rebuildCount();
    // The changes come 200 ms apart, less than the 300 ms the module waits, so each one starts the
    // wait anew. The last leaves 200 ms behind it; 99 more make 299 and nothing happens, and 1
    // more makes 300 and rebuilds.
    for (int i = 0; i < 5; ++i) {
        twoScreens();
        t.scheduler->advance(200ms);
    }
    EXPECT_EQ(notch->rebuildCount(), before);
    t.scheduler->advance(99ms);
    EXPECT_EQ(notch->rebuildCount(), before);
    t.scheduler->advance(1ms);
    EXPECT_EQ(notch->rebuildCount(), before + 1);
    EXPECT_EQ(panels(), 2u);
}

TEST_F(NotchModule, StatusMenuHidesIdlePanelsAndLeavesAnOpenOne) {
    start();
    auto& open = *notch->controllers()[1];
    open.expandNow();
    // The opening takes effect on the scheduler's next turn; without this the panel would still be
    // closed when the menu opens.
    t.scheduler->runDue();
    notch->statusMenuWillOpen();
    EXPECT_FALSE(notch->controllers()[0]->panel().isOrderedIn());
    EXPECT_TRUE(open.panel().isOrderedIn());
    notch->statusMenuDidClose();
    EXPECT_TRUE(notch->controllers()[0]->panel().isOrderedIn());
}

TEST_F(NotchModule, SettingsReachEveryPanel) {
    start();
    notch->settings().setEnabledTabs({NotchTab::tray, NotchTab::agents});
    for (const auto& controller : notch->controllers()) {
        EXPECT_EQ(controller->model().enabledTabs(), (std::set<NotchTab>{NotchTab::tray, NotchTab::agents}));
        EXPECT_EQ(controller->model().tab(), NotchTab::tray);
    }
    // A drag on one panel proposes; the module stores and sends the order to all.
    NotchTabOrder order{NotchTab::timer, NotchTab::media, NotchTab::tray, NotchTab::calendar,
                        NotchTab::sound};
    // The call stands in for the drag. Panel 0 proposes and panel 1 is checked, so the order has
    // to travel through the module to pass.
    notch->controllers()[0]->model().onReorder(order);
    EXPECT_EQ(notch->controllers()[1]->model().tabOrder(), order);
    notch->settings().setOn(NotchSwitch::showBattery, false);
    EXPECT_FALSE(notch->controllers()[1]->model().showBattery());
    notch->settings().setOn(NotchSwitch::hideInFullscreen, false);
    EXPECT_FALSE(notch->controllers()[0]->hideInFullscreen);
    notch->settings().setOn(NotchSwitch::sneakPeek, false);
    EXPECT_FALSE(notch->controllers()[0]->media().isWatching());
    notch->settings().setOn(NotchSwitch::sneakPeek, true);
    EXPECT_TRUE(notch->controllers()[0]->media().isWatching());
}

TEST_F(NotchModule, SourcesRunOnlyWhileTheirSwitchesAndTabsAreOn) {
    start();
    EXPECT_TRUE(notch->headphones().isListening());
    EXPECT_TRUE(notch->calendar().isRunning());
    EXPECT_TRUE(notch->alerts().isRunning());
    notch->settings().setEnabledTabs({NotchTab::media});
    EXPECT_FALSE(notch->calendar().isRunning()); // reminders on, but the tab is off
    notch->settings().setEnabledTabs({NotchTab::media, NotchTab::calendar});
    EXPECT_TRUE(notch->calendar().isRunning());
    // The four alert switches share one source, which runs while at least one is on: three off
    // leave it running for power, and the fourth stops it.
    for (const auto which : {NotchSwitch::alertNetwork, NotchSwitch::alertVPN, NotchSwitch::alertBluetooth})
        notch->settings().setOn(which, false);
    EXPECT_TRUE(notch->alerts().isRunning());
    notch->settings().setOn(NotchSwitch::alertPower, false);
    EXPECT_FALSE(notch->alerts().isRunning());
    notch->settings().setOn(NotchSwitch::headphonesCard, false);
    EXPECT_FALSE(notch->headphones().isListening());
}

// The panels exist before the sound module is switched on: its tab still shows its view.
TEST_F(NotchModule, TheSoundTabShowsWhenSoundIsSwitchedOnAfterThePanelsExist) {
    // The hook asks the sound module at the time of the call and keeps no list, so what it returns
    // can change when the module is switched.
    t.context.notchTabs = [this] { return sound.notchTabs(); };
    sound.setEnabled(false);
    start();
    NotchWindowController& panel = *notch->controllers()[0];
    panel.expandNow();
    // The panel opens on the next turn and shows its content once the shape has grown.
    t.scheduler->advance(1ms);
    ASSERT_TRUE(panel.model().expanded());
    t.scheduler->advance(NotchWindowController::contentDelay);
    ASSERT_TRUE(panel.model().showContent());
    panel.model().setTab(NotchTab::sound);
    NotchOpenPanel* open = panel.panel().view().openPanel();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->showing(), NotchOpenPanel::Showing::emptyState);
    sound.setEnabled(true);
    EXPECT_EQ(open->showing(), NotchOpenPanel::Showing::view);
    EXPECT_TRUE(open->tabView());
    sound.setEnabled(false);
    EXPECT_EQ(open->showing(), NotchOpenPanel::Showing::emptyState);
}

TEST_F(NotchModule, AnotherProgramsFileDragOpensThePanelUnderItOnTheTray) {
    start();
    using Side = FakePointerEvents::Side;
    const QPointF onIsland(960, 1070);
    // The press is off the island and the pasteboard is filled before the pointer reaches it, so
    // the offered types are there when the drag event arrives. runDue() runs what is due now and
    // lets no hover delay pass.
    const auto dragIn = [&](QStringList offered) {
        t.pointerEvents->send(Side::global, PointerEventType::leftMouseDown, {100, 100});
        t.dragPasteboard->startDrag(std::move(offered));
        t.pointerEvents->send(Side::global, PointerEventType::leftMouseDragged, onIsland);
        t.scheduler->runDue();
    };
    // Text alone is a plain hover.
    dragIn({QStringLiteral("text/plain")});
    NotchWindowController& panel = *notch->controllers()[0];
    EXPECT_FALSE(panel.model().expanded());
    EXPECT_TRUE(panel.expandPending());
    // Letting go and moving away cancels the waiting hover. Left pending, it could open the panel
    // by itself and hide a failure of the file drag below.
    t.pointerEvents->send(Side::global, PointerEventType::leftMouseUp, {100, 100});
    t.pointerEvents->send(Side::global, PointerEventType::mouseMoved, {100, 100});
    ASSERT_FALSE(panel.expandPending());

    dragIn({QStringLiteral("text/uri-list"), QStringLiteral("text/plain")});
    EXPECT_TRUE(panel.model().expanded());
    EXPECT_EQ(panel.model().tab(), NotchTab::tray);
    EXPECT_FALSE(notch->controllers()[1]->model().expanded());
}

TEST_F(NotchModule, SwitchingTheModuleOffRemovesEveryIsland) {
    start();
    t.scheduler->advance(200ms);
    notch->setEnabled(false);
    EXPECT_EQ(panels(), 0u);
    EXPECT_TRUE(t.floatingPanels->levels.empty());
    EXPECT_FALSE(notch->calendar().isRunning());
    EXPECT_FALSE(notch->rebuildPending());
    // A screen change after the switch-off must not bring the islands back; 1 s is well past the
    // 300 ms wait for a rebuild.
    twoScreens();
    t.scheduler->advance(1s);
    EXPECT_EQ(panels(), 0u);
}

} // namespace
} // namespace kuvo
