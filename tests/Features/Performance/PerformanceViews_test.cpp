// The views' lifecycles on fakes: the placement's tray item and notch tab, the notch tab's sampler, the
// battery panel and the performance page showing, hiding and sending its test alert.

#include "Features/Performance/BatteryPanel.h"
#include "Features/Performance/MenuBarStats.h"
#include "Features/Performance/MiniChart.h"
#include "Features/Performance/PercentAlertRow.h"
#include "Features/Performance/PerformanceAlertsSection.h"
#include "Features/Performance/PerformancePage.h"
#include "Features/Performance/PerformanceTab.h"
#include "Features/Performance/PerformanceViewsTestSupport.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using performance::operator""_q;
using performance::procStat;

// Builds the placement object over the fake services and records what it asks of its surroundings:
// tab switches and requests for the settings window. A test stores its setting first, then calls
// make and apply. A second make replaces the object, so references from the first are dead
// afterwards.
struct MenuBarStatsTest : ::testing::Test {
    MenuBarStats& make(bool tray = true) {
        stats = std::make_unique<MenuBarStats>(MenuBarStats::Services{env.defaults, env.services.makeStats(),
                                                                      nullptr, [this] { ++settingsOpened; },
                                                                      [this] { return tabShown; },
                                                                      [this](bool on) {
                                                                          // Keeps the state that the getter above reports and
                                                                          // also logs the call, so a needless switch to the
                                                                          // same state shows up as an extra entry.
                                                                          tabShown = on;
                                                                          tabSwitches.push_back(on);
                                                                      },
                                                                      [tray] { return tray; }});
        return *stats;
    }
    // Writes the raw text past setPlacement, so a test can also store something that is no
    // placement at all.
    void store(const char* raw) { env.defaults.set(QString::fromUtf8(PerformancePlacements::key), raw); }

    performance::Language english{AppLanguage::english};
    performance::ViewServices env;
    // Declared after env, and so destroyed before the scheduler, settings and fixture tree it
    // works on.
    std::unique_ptr<MenuBarStats> stats;
    bool tabShown = false;
    std::vector<bool> tabSwitches;
    int settingsOpened = 0;
};

TEST_F(MenuBarStatsTest, NothingStoredGivesTheNotchTabAndNoItem) {
    MenuBarStats& item = make();
    item.apply();
    EXPECT_EQ(tabSwitches, std::vector<bool>{true});
    EXPECT_EQ(item.item(), nullptr);
    // With the notch chosen this object's own sampler stays idle, as it has no item to feed.
    EXPECT_FALSE(item.stats().isRunning());
    // Applying what is in force changes nothing.
    item.apply();
    EXPECT_EQ(tabSwitches.size(), 1u);
}

TEST_F(MenuBarStatsTest, UnknownStoredTextReadsAsTheNotch) {
    store("sideways");
    EXPECT_EQ(make().placement(), PerformancePlacement::notch);
}

TEST_F(MenuBarStatsTest, TheMenuBarItemSamplesWhileItExistsAndContinuesItsHistory) {
    // The tab starts out shown, so that choosing the menu bar has something to switch off and
    // leaves exactly one entry in the log.
    tabShown = true;
    store("menuBar");
    MenuBarStats& item = make();
    item.apply();
    ASSERT_NE(item.item(), nullptr);
    EXPECT_EQ(tabSwitches, std::vector<bool>{false});
    EXPECT_TRUE(item.stats().isRunning());
    EXPECT_EQ(item.stats().detail(), SystemStats::Detail::minimal);
    // A processor share needs two readings to compare. After the first there is none yet, and the
    // tooltip starts from 0 %.
    EXPECT_EQ(item.item()->toolTip().left(7), "CPU 0% "_q);
    EXPECT_FALSE(item.item()->icon().isNull());

    // Ticks are running totals, and the fixture starts them at 0 and 0. The step to 50 busy and 50
    // idle means 50 of 100 new ticks were busy: 50 %.
    env.tree.write("proc/stat", procStat(50, 50));
    env.scheduler.advance(2s);
    ASSERT_EQ(item.stats().cpu().size(), 1u);
    EXPECT_TRUE(item.item()->toolTip().startsWith("CPU 50%  ·  Memory "_q));

    // A click opens the settings window.
    Q_EMIT item.item()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(settingsOpened, 1);

    // One call stores the choice, removes the item, stops its sampler and turns the tab on; no
    // separate apply is needed.
    item.setPlacement(PerformancePlacement::notch);
    EXPECT_EQ(env.defaults.string(QString::fromUtf8(PerformancePlacements::key)), "notch"_q);
    EXPECT_EQ(item.item(), nullptr);
    EXPECT_FALSE(item.stats().isRunning());
    // Stopping must also withdraw the timer, not merely ignore its next run.
    EXPECT_EQ(env.scheduler.pendingCount(), 0u);
    EXPECT_EQ(tabSwitches, (std::vector<bool>{false, true}));
    // Nothing more is read while it is gone.
    env.tree.write("proc/stat", procStat(150, 50));
    env.scheduler.advance(10s);
    EXPECT_EQ(item.stats().cpu().size(), 1u);

    item.setPlacement(PerformancePlacement::menuBar);
    ASSERT_NE(item.item(), nullptr);
    // Starting again takes a sample at once and compares it with the last reading before the
    // pause. The 100 busy ticks written meanwhile therefore give 100 % without the clock moving.
    EXPECT_EQ(item.stats().cpu().size(), 2u); // the history goes on
    EXPECT_EQ(item.stats().cpu().back(), 100);
}

TEST_F(MenuBarStatsTest, RedrawsOnlyWhenThePictureChanges) {
    store("menuBar");
    MenuBarStats& item = make();
    item.apply();
    // 10 % every time, until the graph shows its full 20 values.
    for (int sample = 1; sample <= 22; ++sample) {
        env.tree.write("proc/stat", procStat(10 * sample, 90 * sample));
        env.scheduler.advance(2s);
    }
    ASSERT_EQ(item.stats().cpu().size(), 22u);
    const int drawn = item.redraws();
    // The 23rd step of the same pattern, 10 busy and 90 idle more, so the graph shifts by one
    // value and looks the same.
    env.tree.write("proc/stat", procStat(230, 2070));
    env.scheduler.advance(2s); // 10 % again: the same picture
    EXPECT_EQ(item.redraws(), drawn);
    // 100 more busy ticks and no idle ones make this sample 100 %.
    env.tree.write("proc/stat", procStat(330, 2070));
    env.scheduler.advance(2s); // 100 %: drawn
    EXPECT_EQ(item.redraws(), drawn + 1);
}

TEST_F(MenuBarStatsTest, ChangesFinerThanTheSizeTheTrayPaintsAtHandNoNewPicture) {
    // 16.3 % and 16.45 % read "16%" and fill the same rows of the thin history band, at 16 px and at 32 px,
    // the size assumed while the tray has painted nothing.
    for (const bool painted : {true, false}) {
        SCOPED_TRACE(painted ? "painted at 16 px" : "not painted yet");
        store("menuBar");
        MenuBarStats& item = make();
        item.apply();
        int busy = 0, idle = 0;
        // Takes the ticks of one interval and adds them to the totals, since the file holds
        // running sums. 163 and 837 make 16.3 %, and 329 and 1671 make 16.45 %.
        const auto sample = [&](int busyTicks, int idleTicks) {
            busy += busyTicks;
            idle += idleTicks;
            env.tree.write("proc/stat", procStat(busy, idle));
            env.scheduler.advance(2s);
        };
        // On the second pass the totals begin at 0 again, below what the first pass left in the
        // file. The 22 rounds outnumber the 20 values drawn, so whatever that first comparison
        // gave has left the graph before redraws are counted.
        for (int round = 0; round < 22; ++round)
            sample(163, 837);
        if (painted) {
            // Plays the part of the tray: painting the icon at 16 px is how the item learns which
            // size matters.
            QImage tray(16, 16, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&tray);
            item.item()->icon().paint(&painter, tray.rect());
        }
        sample(163, 837); // the painted size is taken in
        const int drawn = item.redraws();
        sample(329, 1671);
        EXPECT_EQ(item.redraws(), drawn);
        // 60 % changes both the figure and the shape, which shows that the item still redraws and
        // had not simply stopped.
        sample(600, 400);
        EXPECT_EQ(item.redraws(), drawn + 1);
    }
}

TEST_F(MenuBarStatsTest, HiddenAndNoTrayMeasureNothing) {
    store("hidden");
    // Shown beforehand, so the check below proves that hidden turns the tab off as well.
    tabShown = true;
    MenuBarStats& item = make();
    item.apply();
    EXPECT_EQ(item.item(), nullptr);
    EXPECT_FALSE(tabShown);
    EXPECT_FALSE(item.stats().isRunning());

    store("menuBar");
    // This replaces the object that item refers to; only noTray may be used from here on.
    MenuBarStats& noTray = make(false);
    noTray.apply();
    EXPECT_EQ(noTray.item(), nullptr);
    EXPECT_FALSE(noTray.stats().isRunning());
    // The choice survives a desktop without a tray: the item is missing, but the stored placement
    // is not rewritten to another one.
    EXPECT_EQ(noTray.placement(), PerformancePlacement::menuBar);
}

TEST(PerformanceTabTest, RunsItsSamplerWhileShownAndGainsTheGPUChart) {
    const performance::Language english(AppLanguage::english);
    performance::ViewServices env;
    // The tab only borrows the sampler, so the sampler is declared first and outlives it.
    const std::unique_ptr<SystemStats> stats = env.services.makeStats();
    PerformanceTab tab(*stats);
    ASSERT_EQ(tab.charts().size(), 3u); // this fixture's machine reports no GPU load before sampling
    for (const MiniChart* chart : tab.charts())
        EXPECT_EQ(chart->data().current, "—"_q) << chart->data().title.toStdString();
    tab.show();
    EXPECT_TRUE(stats->isRunning());
    EXPECT_EQ(stats->detail(), SystemStats::Detail::full);
    tab.hide();
    EXPECT_FALSE(stats->isRunning());

    // Sample mode lets the test hand over finished histories instead of reading the fixture tree.
    // The GPU history among them is what makes the fourth chart appear.
    stats->setSampleMode(true);
    stats->setSampleHistories({12}, {30}, {5.5}, {5120}, {200});
    // Gives queued updates their turn before the charts are looked at.
    QCoreApplication::processEvents();
    ASSERT_EQ(tab.charts().size(), 4u);
    EXPECT_EQ(tab.charts()[0]->data().current, "12 %"_q);
    // The GPU chart is inserted in second place, not appended, so the charts after the first move
    // down by one. Charts should be fetched again after such a change.
    EXPECT_EQ(tab.charts()[1]->data().title, "GPU"_q);
    EXPECT_EQ(tab.charts()[3]->data().current, "↓5.0M ↑200K"_q);
}

// Wires the panel to the fake power sources but keeps its slow work in hand: jobs meant for the
// background wait in a list until the test runs them. That makes the moment a health answer
// arrives, before or after a stop or release, a choice of the test.
struct BatteryPanelTest : ::testing::Test {
    performance::Language english{AppLanguage::english};
    performance::ViewServices env;
    std::vector<std::function<void()>> background;
    int reads = 0;

    std::unique_ptr<BatteryPanel> make() {
        return std::make_unique<BatteryPanel>(BatteryPanel::Services{
            env.power,
            [this] {
                // Counts how often the panel asks for a report, which reveals doubled or leftover
                // connections to the power sources.
                ++reads;
                return env.services.batteryReport();
            },
            [this] { env.services.batteryHistory().recordToday(); },
            [] { return std::optional<BatteryHistory::Trend>(); },
            [] { return [] {
                     // The outer call only hands back the function that measures; the health value
                     // comes from calling that one.
                     return std::optional<MacHealth::Info>(MacHealth::Info{88, "Good"_q});
                 }; },
            [this](std::function<void()> job) { background.push_back(std::move(job)); }});
    }
};

TEST_F(BatteryPanelTest, FollowsThePowerSourcesWithOneConnectionAndTakesTheHealthLater) {
    env.setBattery(60, false);
    auto panel = make();
    panel->start();
    // Started twice on purpose. If the second start connected again, the single change further
    // down would be read twice.
    panel->start();
    ASSERT_TRUE(panel->report());
    EXPECT_EQ(panel->report()->percent, 60);
    EXPECT_EQ(background.size(), 2u); // every start asks for the health again
    EXPECT_FALSE(panel->health());
    background.front()();
    // Running the job only posts the answer; the panel takes it in when the event loop delivers
    // it.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->health(), (MacHealth::Info{88, "Good"_q}));

    // The starts have read reports too, so the count begins afresh for the one change that
    // follows.
    reads = 0;
    env.setBattery(61, false);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(panel->report()->percent, 61);
    panel->stop();
    env.setBattery(62, false);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(panel->report()->percent, 61); // kept while stopped
}

// The waiting job outlives the panel that queued it, so it must be able to finish without touching
// the panel.
TEST_F(BatteryPanelTest, AReleasedPanelNeverReceivesItsHealth) {
    env.setBattery(60, false);
    auto panel = make();
    panel->start();
    ASSERT_EQ(background.size(), 1u);
    panel.reset();
    // The health is measured and its answer posted after the panel is gone (ASan watches the answer);
    // a call posted behind it shows the answer has been handled.
    background.front()();
    bool handled = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
    // Nor does the released panel follow the power sources.
    const int readsBefore = reads;
    env.setBattery(59, false);
    EXPECT_EQ(reads, readsBefore);
}

// Builds the page over the fake services and looks at it as a user would, by visible widgets and
// label texts. The page is the last member and is thus destroyed before the services it uses.
struct PerformancePageTest : ::testing::Test {
    PerformancePage& make(MenuBarStats* placement = nullptr) {
        page = std::make_unique<PerformancePage>(
            PerformancePage::Services{env.services.alerts(), env.defaults, env.services.makeStats(),
                                      env.services.makeBatteryPanel(), &env.notifier, placement, false});
        return *page;
    }
    // Visibility is judged relative to the page, so the helper also works before the page itself
    // is shown. Without a name, the null string makes findChildren return the widgets of that type
    // whatever they are called.
    template <class W> std::vector<W*> visible(const char* name = nullptr) {
        std::vector<W*> found;
        for (W* widget : page->findChildren<W*>(name ? QString::fromUtf8(name) : QString()))
            if (widget->isVisibleTo(page.get())) found.push_back(widget);
        return found;
    }
    // Compares whole texts of visible labels only; a row that exists but is hidden does not count.
    bool showsText(const QString& text) {
        for (KuvoLabel* label : visible<KuvoLabel>())
            if (label->text() == text) return true;
        return false;
    }

    performance::Language english{AppLanguage::english};
    performance::ViewServices env;
    std::unique_ptr<PerformancePage> page;
};

TEST_F(PerformancePageTest, ShowingRunsTheSamplerAndBatteryPanelHidingStopsThem) {
    PerformancePage& shown = make();
    // A second sampler on the same services stands in for another view, to show that hiding the
    // page does not stop it.
    const std::unique_ptr<SystemStats> notchStats = env.services.makeStats();
    notchStats->start(SystemStats::Detail::full);
    shown.show();
    EXPECT_TRUE(shown.stats().isRunning());
    EXPECT_EQ(shown.stats().detail(), SystemStats::Detail::full);
    EXPECT_TRUE(shown.battery().isStarted());
    shown.hide();
    EXPECT_FALSE(shown.stats().isRunning());
    EXPECT_FALSE(shown.battery().isStarted());
    EXPECT_TRUE(notchStats->isRunning()); // each view owns its sampler
    shown.show();
    EXPECT_TRUE(shown.stats().isRunning());
}

TEST_F(PerformancePageTest, TheBatteryPartsComeWithABattery) {
    PerformancePage& shown = make();
    shown.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(showsText("Battery"_q));
    EXPECT_TRUE(visible<PercentAlertRow>().empty());

    // The battery turns up while the page is already open, so the page has to add its parts
    // without being shown again.
    env.setBattery(80, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(showsText("Battery"_q));
    EXPECT_EQ(visible<PercentAlertRow>().size(), 2u);
}

TEST_F(PerformancePageTest, TheTestAlertReachesTheNotifierAndTheStepperStoresItsStep) {
    env.setBattery(80, true);
    PerformancePage& shown = make();
    shown.show();
    QCoreApplication::processEvents();
    const auto buttons = visible<QAbstractButton>("kuvo.performance.testAlert");
    ASSERT_EQ(buttons.size(), 1u);
    // Showing the page must neither send an alert nor ask for permission; only the click does.
    EXPECT_EQ(env.services.alerts().permission(), Notifier::Permission::notAsked); // nothing posted yet
    buttons.front()->click();
    EXPECT_EQ(env.services.alerts().permission(), Notifier::Permission::allowed); // learnt right after
    ASSERT_EQ(env.notifications.posted.size(), 1u);
    EXPECT_EQ(env.notifications.posted.front().title, "Kuvo Control test alert"_q);
    EXPECT_EQ(env.notifications.posted.front().body, "This is how Performance alerts will reach you."_q);
    EXPECT_TRUE(env.notifications.posted.front().identifier.startsWith("alert.test."_q));
    // The prefix takes 11 characters and the remaining 36 belong to the part after it.
    EXPECT_EQ(env.notifications.posted.front().identifier.size(), 11 + 36);

    // Two percent rows are visible, so the one for the battery is picked by its object name and
    // not by its position.
    PercentAlertRow* low = nullptr;
    for (PercentAlertRow* row : visible<PercentAlertRow>())
        if (row->objectName() == "kuvo.performance.alert.battery"_q) low = row;
    ASSERT_NE(low, nullptr);
    low->up()->click();
    // A single click must reach the alerts' own settings, not just the figure shown in the row.
    EXPECT_DOUBLE_EQ(env.services.alerts().settings().batteryPercent, 20);
}

TEST_F(PerformancePageTest, ThePermissionRowAppearsOnceTheRefreshLearnsItIsMissing) {
    // Set before the page is built, yet the page says nothing until showing it makes it ask for
    // the state.
    env.notifications.available = false;
    PerformancePage& shown = make();
    EXPECT_FALSE(showsText("Kuvo Control needs permission to notify you"_q));
    shown.show(); // learns it
    QCoreApplication::processEvents();
    ASSERT_TRUE(showsText("Kuvo Control needs permission to notify you"_q));
    // With notifications unavailable, asking cannot succeed, so the row moves on to its second
    // text and its button changes from asking to opening the settings.
    visible<QAbstractButton>("kuvo.performance.permission").front()->click(); // "Allow"
    QCoreApplication::processEvents();
    ASSERT_TRUE(showsText("Kuvo Control's notifications are turned off"_q));
    // The button is looked up again instead of reusing the first pointer, since the row may have
    // changed between the clicks.
    visible<QAbstractButton>("kuvo.performance.permission").front()->click(); // "Open Settings"
    EXPECT_EQ(env.notifications.settingsOpened, 1);
}

TEST_F(PerformancePageTest, ChoosingNowhereRemovesTheItemAndKeepsThePageSampling) {
    // Declared before the placement object, whose two callbacks hold a reference to it.
    bool tabShown = false;
    MenuBarStats placement({env.defaults, env.services.makeStats(), nullptr, [] {},
                            [&tabShown] { return tabShown; }, [&tabShown](bool on) { tabShown = on; },
                            [] { return true; }});
    placement.setPlacement(PerformancePlacement::menuBar);
    ASSERT_NE(placement.item(), nullptr);
    PerformancePage& shown = make(&placement);
    shown.show();
    EXPECT_EQ(shown.placementPicker()->selection().toString(), "menuBar"_q);
    // Choosing in the picker goes through the placement object given to the page, so the setting,
    // the item and its sampler change together.
    shown.placementPicker()->choose("hidden"_q);
    EXPECT_EQ(env.defaults.string(QString::fromUtf8(PerformancePlacements::key)), "hidden"_q);
    EXPECT_EQ(placement.item(), nullptr);
    EXPECT_FALSE(placement.stats().isRunning());
    EXPECT_FALSE(tabShown);
    // The page measures with its own sampler, so it keeps its live figures even when nothing is
    // shown elsewhere.
    EXPECT_TRUE(shown.stats().isRunning());
    EXPECT_TRUE(showsText("Neither shown nor measured."_q));
}

} // namespace
} // namespace kuvo
