/*
 * Runs the tray icon controller against a fake platform and reads back the icons, tooltips and
 * menus it produces. State flows one way in these tests: a stored choice, a module or a fake is
 * changed, and the controller, alive or built afterwards, has to reflect it. Menus are filled when
 * they open, so a test emits aboutToShow before looking for an entry and aboutToHide when it is
 * done with an opening. Two tests look beneath the controller, at the store of icon choices and at
 * the menu state of the snapping module.
 */
#include "App/FeatureManager.h"
#include "App/StatusItemController.h"
#include "Fakes/MenuLines.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Windows/SnappingFeature.h"
#include "Support/Localization.h"
#include "Support/ModuleIcons.h"
#include "Support/ToastView.h"
#include "Support/UpdaterController.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Menu texts and tooltips are compared literally, so the language is pinned to English for each
// test. TearDown lifts the override, which would otherwise carry over into whatever test runs next
// in the same process.
struct StatusItemControllerTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Declared before the features because they are built from its context; destruction runs the
    // other way round, so the platform outlives the modules that use it.
    TestPlatform test;
    FeatureManager features{test.context};
};

// Records the menus' openings and closings.
class WatchingModule : public BaseFeature {
public:
    explicit WatchingModule(Defaults& defaults)
        : BaseFeature(defaults, QStringLiteral("probe"), "Probe", QStringLiteral("star"), "A probe.", true) {}
    void statusMenuWillOpen() override { calls.push_back("open"); }
    void statusMenuDidClose() override { calls.push_back("close"); }
    // One list for all menus, in the order the calls came, so a close before its open or a doubled
    // call would show.
    std::vector<std::string> calls;
};

// The choice is stored before the object exists, so seeing it in enabled() shows that construction
// reads the store.
TEST_F(StatusItemControllerTest, ModuleIconsStoreOnlyAvailableIdsAndStartFromTheStoredChoice) {
    test.defaults.set(ModuleIcons::key(QStringLiteral("sound")), true);
    ModuleIcons icons(test.defaults);
    EXPECT_EQ(icons.enabled(), QSet<QString>{QStringLiteral("sound")});
    icons.set(QStringLiteral("switcher"), true);
    // Asking for contains() rather than the value matters: a refused id must leave no key at all,
    // not even one holding false.
    EXPECT_FALSE(test.defaults.contains(ModuleIcons::key(QStringLiteral("switcher"))));
    EXPECT_EQ(icons.enabled().size(), 1);
}

// Covers both ways an icon can come about: a choice made before the controller is built, and one
// made while it is running.
TEST_F(StatusItemControllerTest, SwitchingAModuleIconAddsAndRemovesItsTrayIcon) {
    ModuleIcons& icons = test.moduleIcons;
    icons.set(QStringLiteral("tools"), true);
    StatusItemController controller(test.context, features.all(), icons, test.updater);
    EXPECT_EQ(controller.moduleItemIds(), QStringList{QStringLiteral("tools")});

    icons.set(QStringLiteral("sound"), true);
    // Kept so that the repeated set below can be checked by identity: the same pointer means the
    // icon was neither replaced nor built again.
    QSystemTrayIcon* sound = controller.moduleItem(QStringLiteral("sound"));
    ASSERT_NE(sound, nullptr);
    icons.set(QStringLiteral("sound"), true); // already there: no second icon
    EXPECT_EQ(controller.moduleItem(QStringLiteral("sound")), sound);
    EXPECT_EQ(controller.moduleItemIds(), (QStringList{QStringLiteral("tools"), QStringLiteral("sound")}));
    // The fallback is the opposite of the expected value, so a missing key fails the check.
    EXPECT_TRUE(test.defaults.boolean(ModuleIcons::key(QStringLiteral("sound"))).value_or(false));

    icons.set(QStringLiteral("tools"), false);
    EXPECT_EQ(controller.moduleItemIds(), QStringList{QStringLiteral("sound")});
    // Here the fallback is true: switching off has to store an explicit false, and a key that was
    // merely removed would fail.
    EXPECT_FALSE(test.defaults.boolean(ModuleIcons::key(QStringLiteral("tools"))).value_or(true));

    // A module's menu is its section and Settings…, rebuilt when it opens.
    QMenu* menu = sound->contextMenu();
    ASSERT_NE(menu, nullptr);
    // QMenu emits this itself when it is about to pop up. Emitting it by hand runs the connected
    // handlers without putting a window on the screen.
    Q_EMIT menu->aboutToShow();
    EXPECT_NE(findAction(*menu, QStringLiteral("Mute the output")), nullptr);
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Settings…"));
    Q_EMIT menu->aboutToHide();
}

// Follows one timed session through two tooltips: the module's own icon says only on or off, while
// the main icon also carries the time left.
TEST_F(StatusItemControllerTest, TheKeepAwakeIconAndTheProgramsTooltipFollowTheSession) {
    test.moduleIcons.set(QStringLiteral("keepawake"), true);
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    QSystemTrayIcon* own = controller.moduleItem(QStringLiteral("keepawake"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->toolTip(), QStringLiteral("Keep awake"));
    EXPECT_EQ(controller.mainItem()->toolTip(), QStringLiteral("Kuvo Control"));

    KeepAwakeFeature& keepAwake = features.keepAwake();
    // 85 * 60 is 5100 s, shown as 1h 25m. The length is given in seconds.
    keepAwake.activate(85 * 60.0);
    EXPECT_EQ(own->toolTip(), QStringLiteral("Keep awake (on)"));
    EXPECT_EQ(controller.mainItem()->toolTip(), QStringLiteral("Kuvo Control (keep awake on) 1h 25m"));
    // The time left counts down every 30 s.
    test.scheduler->advance(30s);
    // 5100 - 30 leaves 5070 s, which is 84.5 minutes. The part minute is dropped, hence 1h 24m.
    EXPECT_EQ(controller.mainItem()->toolTip(), QStringLiteral("Kuvo Control (keep awake on) 1h 24m"));

    // Takes away the time but not the session, so the tooltip keeps its "keep awake on" part.
    keepAwake.setShowRemainingInMenuBar(false);
    EXPECT_EQ(controller.mainItem()->toolTip(), QStringLiteral("Kuvo Control (keep awake on)"));
    // Ending the session has to bring both tooltips back to the texts they had before it began.
    keepAwake.deactivate(KeepAwakeEndReason::manual);
    EXPECT_EQ(controller.mainItem()->toolTip(), QStringLiteral("Kuvo Control"));
    EXPECT_EQ(own->toolTip(), QStringLiteral("Keep awake"));
}

// Takes the menu through two openings with a module switched in between, since a menu that was
// filled once and kept would still show the old state.
TEST_F(StatusItemControllerTest, MainMenuIsRebuiltAtEveryOpeningAndActsOnTheModules) {
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    QMenu& menu = *controller.mainMenu();
    EXPECT_TRUE(menu.actions().isEmpty()); // never filled before it opens
    Q_EMIT menu.aboutToShow();
    QAction* modules = findAction(menu, QStringLiteral("Modules"));
    ASSERT_NE(modules, nullptr);
    QAction* clipboard = findAction(*modules->menu(), features.clipboard().displayName());
    ASSERT_NE(clipboard, nullptr);
    // Read rather than assumed, so the test holds whether the module starts out on or off.
    const bool wasOn = features.clipboard().isEnabled();
    // The entry sits in the Modules submenu. Triggering it must reach the real module through the
    // controller, not just change the tick in the menu.
    clipboard->trigger();
    EXPECT_EQ(features.clipboard().isEnabled(), !wasOn);
    Q_EMIT menu.aboutToHide();

    Q_EMIT menu.aboutToShow();
    // The history entry is there exactly when the module is on. Comparing the two booleans covers
    // both directions, whichever state the first opening found.
    EXPECT_EQ(findAction(menu, QStringLiteral("Clipboard history…")) != nullptr, !wasOn);
    Q_EMIT menu.aboutToHide();
}

// The two commands differ in the page they pass on: settings names none, so the callback gets
// nullopt, and about names its own.
TEST_F(StatusItemControllerTest, SettingsAndAboutOpenTheSettingsWindowOnTheirPages) {
    std::vector<std::optional<SettingsPage>> shown;
    // Put in place before the controller is built, so the controller finds it however it takes the
    // context.
    test.context.showSettings = [&shown](std::optional<SettingsPage> page) { shown.push_back(page); };
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    controller.perform(StatusMenuCommand::showSettings, {});
    controller.perform(StatusMenuCommand::showAbout, {});
    EXPECT_EQ(shown, (std::vector<std::optional<SettingsPage>>{std::nullopt, SettingsPage::about}));
}

// A check asked for by the user must always give an answer: a toast when there is nothing to
// install or the feed can't be read, the release notes when a newer version waits.
TEST_F(StatusItemControllerTest, CheckForUpdatesFromTheTrayTellsHowTheCheckEnded) {
    // A feed with a single item that offers 1.4.0. Its release notes link is the address the last
    // case expects to be opened.
    const QByteArray appcast = R"(<rss xmlns:feed="http://example.invalid/feed"><channel>
      <item><title>1.4</title><feed:releaseNotesLink>https://example.invalid/1.4</feed:releaseNotesLink>
      <enclosure url="https://example.invalid/1.4.tar" feed:shortVersionString="1.4.0"/></item>
      </channel></rss>)";
    struct Case {
        // No value stands for a feed that could not be read.
        std::optional<QByteArray> feed;
        QString current;
        QString toast; // empty: the waiting version's notes open instead
    };
    // The same feed gives two outcomes, depending on the running version: 1.4.0 against 1.4.0 is
    // up to date, while 1.3.0 against 1.4.0 has an update waiting.
    const std::vector<Case> cases{
        {appcast, QStringLiteral("1.4.0"), QStringLiteral("Kuvo Control is up to date.")},
        {std::nullopt, QStringLiteral("1.4.0"),
         QStringLiteral("Couldn't read the update feed. Try again later.")},
        {appcast, QStringLiteral("1.3.0"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        // A platform for each case, not the fixture's, so that the opened addresses and the toast
        // start out empty every time.
        TestPlatform local;
        // The toast sits on the main screen: without one it shows nowhere.
        local.displays->setScreens(
            {{QStringLiteral("main"), QRectF(0, 0, 1600, 1000), QRectF(0, 30, 1600, 970), 1.0, true}});
        UpdaterController updater{*local.platform.updates,
                                  *local.platform.clock,
                                  *local.platform.scheduler,
                                  local.defaults,
                                  QStringLiteral("https://example.invalid/feed.xml"),
                                  c.current};
        FeatureManager modules{local.context};
        StatusItemController controller(local.context, modules.all(), local.moduleIcons, updater);
        // The updater already exists at this point; what counts is that the feed is in place
        // before the command starts a check.
        local.updates->feed = c.feed;
        controller.perform(StatusMenuCommand::checkForUpdates, {});
        // No event loop runs in the test, so events posted during the check are delivered by hand
        // before the outcome is read.
        QCoreApplication::sendPostedEvents();
        if (c.toast.isEmpty()) {
            EXPECT_EQ(local.updates->opened, QStringList{QStringLiteral("https://example.invalid/1.4")});
            EXPECT_EQ(local.toast.view(), nullptr);
            continue;
        }
        ASSERT_NE(local.toast.view(), nullptr);
        EXPECT_EQ(local.toast.view()->text(), c.toast);
        // A check of its own schedule stays silent.
        local.toast.panel()->hide();
        // Goes to the updater directly instead of through the tray command. The panel was hidden
        // just before, so its being visible afterwards could only come from this check.
        updater.checkNow();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(local.toast.panel()->isVisible());
    }
}

// The probe has no icon of its own, yet it has to hear about the main menu and the clipboard's
// menu alike.
TEST_F(StatusItemControllerTest, ModulesHearTheMenusOpenAndClose) {
    WatchingModule probe(test.defaults);
    std::vector<BaseFeature*> modules = features.all();
    modules.push_back(&probe);
    // Without this there would be no clipboard icon, and the loop below would ask a null item for
    // its menu.
    test.moduleIcons.set(QStringLiteral("clipboard"), true);
    StatusItemController controller(test.context, modules, test.moduleIcons, test.updater);
    for (QMenu* menu :
         {controller.mainMenu(), controller.moduleItem(QStringLiteral("clipboard"))->contextMenu()}) {
        Q_EMIT menu->aboutToShow();
        Q_EMIT menu->aboutToHide();
    }
    // Two menus, each opened and closed once, make four calls. The strict alternation shows that
    // each close arrives before the next open.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"open", "close", "open", "close"}));
}

TEST_F(StatusItemControllerTest, MissingAccessibilityShowsTheWarningThatAsksForIt) {
    test.permissions->accessibility = false;
    // The fake changed after the monitor had been built along with the platform, so the monitor is
    // told to look again before the menu is filled.
    test.permissionsMonitor.refresh();
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    QMenu& menu = *controller.mainMenu();
    Q_EMIT menu.aboutToShow();
    QAction* warning = findAction(menu, QStringLiteral("⚠️ Accessibility permission missing…"));
    ASSERT_NE(warning, nullptr);
    warning->trigger();
    // One click does two things, once each: it asks the system for the permission and opens the
    // system's settings.
    EXPECT_EQ(test.permissions->accessibilityRequests, 1);
    EXPECT_EQ(test.permissions->settingsOpened, 1);
}

// Walks the three states of a binding: never set, set to something else, and cleared.
TEST_F(StatusItemControllerTest, UndoLayoutShowsTheShortcutInForce) {
    const ShortcutBinding undo{QStringLiteral("layouts.undo"), 90, QStringLiteral("Undo"),
                               Shortcut{29, 0x1000 | 0x800}};
    // Makes the binding known without setting a shortcut for it, so the fallback is the one in
    // force. The action is empty because nothing here presses it.
    test.shortcuts.remember(undo, [] {});
    SnappingFeature& snapping = features.snapping();
    EXPECT_EQ(snapping.menuState().undoLayoutShortcut, undo.fallback.display());
    const Shortcut rebound{32, 0x1000 | 0x200};
    test.shortcuts.set(rebound, undo);
    EXPECT_EQ(snapping.menuState().undoLayoutShortcut, rebound.display());
    // Clearing differs from never having set: the fallback does not come back, and the menu shows
    // no shortcut.
    test.shortcuts.set(std::nullopt, undo);
    EXPECT_FALSE(snapping.menuState().undoLayoutShortcut.has_value());
}

} // namespace
} // namespace kuvo
