/*
 * Checks the text, order and effect of the tray menus as the builder makes them, without a
 * controller. Modules hand over blocks and entries, the shell state adds updates and the
 * accessibility warning, and the builder turns it all into a QMenu that the tests flatten into
 * lines. Clicks take one of two paths: an entry with its own closure acts on the module directly,
 * while commands for the shell arrive at a recorder. A single menu is cleared and refilled within
 * a test, so an action has to be looked up again after each build.
 */
#include "App/FeatureManager.h"
#include "App/StatusMenuBuilder.h"
#include "Fakes/MenuLines.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/Windows/SnappingFeature.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Band = StatusMenuSection::Band;

// Stands in for the shell: it notes each command with its argument and carries none of them out. A
// triggered module entry therefore leaves the module as it was.
struct Recorder : StatusMenuActions {
    std::vector<std::pair<StatusMenuCommand, QVariant>> calls;
    void perform(StatusMenuCommand command, const QVariant& argument) override {
        calls.emplace_back(command, argument);
    }
};

// A module that contributes the blocks it is given.
class BlockModule : public BaseFeature {
public:
    // The sections are what the main menu collects from a module; own entries are optional and
    // default to none.
    BlockModule(Defaults& defaults, const char* id, std::vector<StatusMenuSection> sections,
                StatusMenuEntries own = {})
        : BaseFeature(defaults, QString::fromUtf8(id), id, QStringLiteral("star"), "A probe.", true),
          sections_(std::move(sections)), own_(std::move(own)) {}
    // Hands out a copy, so the module gives the same blocks however often a menu is built.
    std::vector<StatusMenuSection> statusMenuSections() override { return sections_; }
    StatusMenuEntries ownStatusMenu() override { return own_; }

private:
    std::vector<StatusMenuSection> sections_;
    StatusMenuEntries own_;
};

// The closure does nothing but is still a callable one. An empty function would make the entry
// come out disabled and add "(off)" to its line.
StatusMenuSection block(Band band, const char* line) {
    return {band, {StatusMenuEntry::command(QString::fromUtf8(line), [] {})}};
}

// Without an update feed "Check for Updates…" is listed but offers nothing.
const QStringList kTailEnglish{
    QStringLiteral("What's new…"),        QStringLiteral("---"),
    QStringLiteral("Settings…"),          QStringLiteral("Check for Updates… (off)"),
    QStringLiteral("About Kuvo Control"), QStringLiteral("---"),
    QStringLiteral("Quit Kuvo Control")};

// Pins the language and the clock, as both end up in the menu texts.
struct StatusMenuBuilderTest : ::testing::Test {
    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        // 10:15 local time, a quarter past the hour, so that the list of clock times has a next
        // full hour to start from: 11:00.
        test.clock->setNow(std::chrono::system_clock::time_point(
            std::chrono::seconds(QDateTime(QDate(2026, 3, 2), QTime(10, 15)).toSecsSinceEpoch())));
    }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Only keep awake's block: the other modules' blocks have tests of their own.
    void onlyKeepAwake() {
        // Goes by address, so keep awake itself is left as it is and each test decides its state.
        for (BaseFeature* module : features.all())
            if (module != &features.keepAwake()) module->setEnabled(false);
    }
    // The default shell has no update feed, no waiting version and no missing permission, which
    // gives the plainest menu.
    QStringList mainMenu(StatusMenuBuilder::Shell shell = {}) {
        menu.clear();
        // The builder is a temporary and is gone when this statement ends, while the tests trigger
        // the menu's actions later. Those actions may refer to the modules and to the recorder,
        // but not to the builder.
        StatusMenuBuilder(features.all(), std::move(shell), actions, AppLanguage::english)
            .buildMainMenu(menu);
        // Each action becomes one line: "# " marks a header, "> " a submenu, "---" a separator,
        // "[x]" or "[ ]" an entry that can be ticked, and a trailing "(off)" one that is disabled.
        return menuLines(menu);
    }
    // Fills the same menu as mainMenu, so each call throws away what the other one built, along
    // with the actions found in it.
    QStringList moduleMenu(const char* id) {
        menu.clear();
        StatusMenuBuilder(features.all(), {}, actions, AppLanguage::english)
            .buildModuleMenu(menu, QString::fromUtf8(id));
        return menuLines(menu);
    }

    // The order of these members matters. The features are built from the platform's context, and
    // the menu comes last so that it is destroyed first, before the recorder and the modules its
    // actions may use.
    TestPlatform test;
    FeatureManager features{test.context};
    Recorder actions;
    QMenu menu;
};

// The expected menu is split in two because its halves vary separately: the head follows the
// module and its session, the tail follows the update state.
TEST_F(StatusMenuBuilderTest, MainMenuForEachKeepAwakeAndUpdateState) {
    struct Case {
        const char* name;
        bool keepAwakeEnabled;
        bool active;
        // Read only when the case is active, where no value means a session without an end.
        std::optional<double> deadlineIn; // seconds
        // Decides whether a version counts at all: with no feed configured, the waiting 1.4.0 is
        // ignored and the check entry stays disabled.
        bool updates;
        std::optional<QString> version;
        QStringList head;
        QStringList tail;
    };
    // With no session the block offers ways to start one. With a session running, a status line
    // and "Turn off" take their place.
    const QStringList idle{QStringLiteral("# Keep awake"),
                           QStringLiteral("Keep awake indefinitely"),
                           QStringLiteral("> Keep awake for"),
                           QStringLiteral("> Keep awake until…"),
                           QStringLiteral("---"),
                           QStringLiteral("> Modules"),
                           QStringLiteral("---")};
    const QStringList withUpdate{
        QStringLiteral("What's new…"),        QStringLiteral("---"),
        QStringLiteral("Settings…"),          QStringLiteral("Update to Version 1.4.0…"),
        QStringLiteral("About Kuvo Control"), QStringLiteral("---"),
        QStringLiteral("Quit Kuvo Control")};
    const QStringList checkOnly{QStringLiteral("What's new…"),        QStringLiteral("---"),
                                QStringLiteral("Settings…"),          QStringLiteral("Check for Updates…"),
                                QStringLiteral("About Kuvo Control"), QStringLiteral("---"),
                                QStringLiteral("Quit Kuvo Control")};
    // Two cases pin down how the time left is written: 20 s is less than a minute but reads 1m,
    // not 0m, and 85 * 60 = 5100 s reads 1h 25m.
    const Case cases[] = {
        {"module off",
         false,
         false,
         std::nullopt,
         false,
         std::nullopt,
         {QStringLiteral("> Modules"), QStringLiteral("---")},
         kTailEnglish},
        {"idle", true, false, std::nullopt, false, std::nullopt, idle, kTailEnglish},
        {"active without limit",
         true,
         true,
         std::nullopt,
         false,
         std::nullopt,
         {QStringLiteral("# Keep awake"), QStringLiteral("Active · no limit (off)"),
          QStringLiteral("Turn off"), QStringLiteral("---"), QStringLiteral("> Modules"),
          QStringLiteral("---")},
         kTailEnglish},
        {"timed, 20 s left shows a minute",
         true,
         true,
         20,
         false,
         std::nullopt,
         {QStringLiteral("# Keep awake"), QStringLiteral("Active · 1m left (off)"),
          QStringLiteral("Turn off"), QStringLiteral("---"), QStringLiteral("> Modules"),
          QStringLiteral("---")},
         kTailEnglish},
        {"timed, 85 min",
         true,
         true,
         85 * 60,
         false,
         std::nullopt,
         {QStringLiteral("# Keep awake"), QStringLiteral("Active · 1h 25m left (off)"),
          QStringLiteral("Turn off"), QStringLiteral("---"), QStringLiteral("> Modules"),
          QStringLiteral("---")},
         kTailEnglish},
        {"updates configured, nothing waiting", true, false, std::nullopt, true, std::nullopt, idle,
         checkOnly},
        {"update waiting", true, false, std::nullopt, true, QStringLiteral("1.4.0"), idle, withUpdate},
        {"a version without a feed shows nothing", true, false, std::nullopt, false, QStringLiteral("1.4.0"),
         idle, kTailEnglish},
    };
    // Done once before the loop: the cases switch only keep awake, so the other modules stay off
    // throughout.
    onlyKeepAwake();
    KeepAwakeFeature& keepAwake = features.keepAwake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keepAwake.setEnabled(c.keepAwakeEnabled);
        // The module is shared by all cases, so a session left by the previous one is ended first.
        // Otherwise the case after "timed, 85 min" would still show an active block.
        keepAwake.deactivate(KeepAwakeEndReason::manual);
        if (c.active) keepAwake.activate(c.deadlineIn);
        // Checked before the menu, so that a session that failed to start isn't taken for a wrong
        // menu text.
        ASSERT_EQ(keepAwake.isActive(), c.active);
        StatusMenuBuilder::Shell shell;
        shell.updatesConfigured = c.updates;
        shell.availableVersion = c.version;
        EXPECT_EQ(mainMenu(shell), c.head + c.tail);
    }
}

// Opens the three submenus that the main menu's lines show only by title, then clicks one entry in
// two of them.
TEST_F(StatusMenuBuilderTest, SubmenusOfDurationsClockTimesAndModules) {
    mainMenu();
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Keep awake for"))),
              (QStringList{"15 minutes", "30 minutes", "1 hour", "2 hours", "4 hours", "8 hours"}));
    const QStringList times = menuLines(*findSubmenu(menu, QStringLiteral("Keep awake until…")));
    // From 10:15 the next full hour is 11:00, and twelve hourly steps end at 22:00. The current
    // hour isn't offered, as it has already passed.
    ASSERT_EQ(times.size(), 12);
    EXPECT_EQ(times.front(), QStringLiteral("11:00"));
    EXPECT_EQ(times.back(), QStringLiteral("22:00"));
    // A module that is off stays in the list without its tick, since this is where it can be
    // switched on again. The menu is built anew to show the change.
    features.clipboard().setEnabled(false);
    mainMenu();
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Modules"))),
              (QStringList{"[x] Keep awake", "[x] Super+Tab by windows", "[x] Dynamic notch",
                           "[x] Window shortcuts", "[ ] Clipboard history", "[x] Tools", "[x] Sound",
                           "[ ] Command bar"}));

    // A duration starts a session of that length; a module entry asks the shell to switch it.
    findSubmenu(menu, QStringLiteral("Keep awake for"))->actions().at(2)->trigger();
    // Index 4 is the clipboard entry in the list above, just as index 2 in the line before was "1
    // hour".
    findSubmenu(menu, QStringLiteral("Modules"))->actions().at(4)->trigger();
    KeepAwakeFeature& keepAwake = features.keepAwake();
    ASSERT_TRUE(keepAwake.isActive());
    // Exact equality works because the test's clock stands still between the click and this line.
    EXPECT_EQ(keepAwake.deadline(), test.clock->now() + 1h);
    // One call from two clicks: the duration entry started its session on the module itself, and
    // only the module entry went through the shell.
    ASSERT_EQ(actions.calls.size(), 1u);
    EXPECT_EQ(actions.calls[0].first, StatusMenuCommand::toggleModule);
    // The argument is the module's id, not the name shown in the menu.
    EXPECT_EQ(actions.calls[0].second.toString(), QStringLiteral("clipboard"));
}

// The full menu with nearly every module contributing, to fix the order across modules: tools and
// sound after the clipboard, then window layouts, with the warning last before the fixed tail.
TEST_F(StatusMenuBuilderTest, TheModulesBlocksInTheirPlacesAndTheAccessibilityWarning) {
    features.keepAwake().setEnabled(false);
    // Paused is not the same as off: the block stays in the menu and its pause entry is ticked.
    features.clipboard().setPaused(true);
    StatusMenuBuilder::Shell shell;
    // The one shell field changed here; it adds the warning and the separator after it.
    shell.accessibilityGranted = false;
    // Commands whose work this build lacks, and a sound server without devices, offer nothing.
    const QStringList expected{"> Modules",
                               "---",
                               "Clipboard history…",
                               "[x] Pause the clipboard history",
                               "---",
                               "# Tools",
                               "Capture an area…",
                               "Scrolling capture…",
                               "Copy text from the screen…",
                               "[ ] Mute the microphone",
                               "Lock the keyboard for 30 s (to clean it)",
                               "[ ] Hide desktop icons",
                               "---",
                               "# Sound",
                               "> Output: — (off)",
                               "> Input: — (off)",
                               "[ ] Mute the output (off)",
                               "---",
                               "> Window layouts",
                               "---",
                               "⚠️ Accessibility permission missing…",
                               "---"};
    EXPECT_EQ(mainMenu(shell), expected + kTailEnglish);
    // The warning is a command for the shell, so the recorder gets the request and no permission
    // is asked for in this test.
    findAction(menu, QStringLiteral("⚠️ Accessibility permission missing…"))->trigger();
    ASSERT_EQ(actions.calls.size(), 1u);
    EXPECT_EQ(actions.calls[0].first, StatusMenuCommand::grantAccessibility);
}

// Uses made-up modules so that the order can come only from the bands and from the list handed to
// the builder.
TEST_F(StatusMenuBuilderTest, BlocksGoByBandThenListingOrderAndEmptyOnesLeaveNoTrace) {
    Defaults& defaults = test.defaults;
    // Gives its blocks in the opposite order from the one expected: "layouts" comes first here but
    // last in the menu, because its band decides and not its place in the module.
    BlockModule first(defaults, "first",
                      {block(Band::arrangement, "layouts"), block(Band::commands, "first")});
    // A block with a band but no entries. It must not leave two separators in a row, though its
    // module still appears in the Modules submenu.
    BlockModule empty(defaults, "empty", {{Band::commands, {}}});
    BlockModule second(defaults, "second",
                       {block(Band::commands, "second"), block(Band::session, "session")});
    // Trace: "session" comes first although the module listed last gives it, then the Modules
    // submenu, then "first" and "second" in listing order, then "layouts".
    StatusMenuBuilder({&first, &empty, &second}, {}, actions, AppLanguage::english).buildMainMenu(menu);
    EXPECT_EQ(menuLines(menu), (QStringList{"session", "---", "> Modules", "---", "first", "---", "second",
                                            "---", "layouts", "---"} +
                                kTailEnglish));
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Modules"))),
              (QStringList{"[x] first", "[x] empty", "[x] second"}));
}

// A module's own menu is separate from its block in the main menu, down to the wording: the
// clipboard's says "Pause the history" without naming the module again.
TEST_F(StatusMenuBuilderTest, ModuleMenusAreTheModulesOwnEntriesEndingInSettings) {
    features.sound().setEnabled(false); // built whether the module is on or not
    EXPECT_EQ(moduleMenu("sound"), (QStringList{"---", "# Sound", "> Output: — (off)", "> Input: — (off)",
                                                "[ ] Mute the output (off)", "---", "Settings…"}));
    // Triggered before the next moduleMenu call, because clearing the menu deletes the action.
    findAction(menu, QStringLiteral("Settings…"))->trigger();
    EXPECT_EQ(moduleMenu("clipboard"),
              (QStringList{"Clipboard history…", "[ ] Pause the history", "---", "Settings…"}));
    // A module with no entries of its own still gets a usable menu, with Settings as the way on.
    EXPECT_EQ(moduleMenu("switcher"), (QStringList{"---", "Settings…"}));
    findAction(menu, QStringLiteral("Settings…"))->trigger();
    // Each opens the settings as the main menu's does: on the page shown last, not the module's.
    ASSERT_EQ(actions.calls.size(), 2u);
    // Both clicks are looked at together. An invalid QVariant means no page was named, the same
    // empty argument the shell gets from the main menu's entry.
    for (const auto& [command, argument] : actions.calls) {
        EXPECT_EQ(command, StatusMenuCommand::showSettings);
        EXPECT_FALSE(argument.isValid());
    }
}

// Tests the static append on its own, with entries made by hand, so no module or shell state is
// involved.
TEST_F(StatusMenuBuilderTest, EntriesBecomeItemsWithTheirStateAndAction) {
    // Shared by two closures. Only the one inside the submenu is triggered, so the count must end
    // at 1.
    int runs = 0;
    // Ticked and disabled at once, to show that the two states don't displace each other: the line
    // reads "[x] Arrival (off)".
    StatusMenuEntry disabled = StatusMenuEntry::toggle(QStringLiteral("Arrival"), true, [&runs] { ++runs; });
    disabled.enabled = false;
    StatusMenuBuilder::append(
        menu,
        {StatusMenuEntry::header(QStringLiteral("Head")), StatusMenuEntry::note(QStringLiteral("Line")),
         StatusMenuEntry::separator(),
         StatusMenuEntry::submenu(QStringLiteral("More"),
                                  {StatusMenuEntry::command(QStringLiteral("Go"), [&runs] { ++runs; })}),
         disabled});
    EXPECT_EQ(menuLines(menu), (QStringList{"# Head", "Line (off)", "---", "> More", "[x] Arrival (off)"}));
    findSubmenu(menu, QStringLiteral("More"))->actions().at(0)->trigger();
    EXPECT_EQ(runs, 1);

    // A command with nothing to run is never offered, nor a submenu holding only such commands.
    menu.clear();
    // Three ways to have nothing to run: a command with an empty function, a submenu with no
    // entries, and a submenu whose entries are an unavailable command and a separator, neither of
    // which can be clicked.
    StatusMenuBuilder::append(menu,
                              {StatusMenuEntry::command(QStringLiteral("Inert"), {}),
                               StatusMenuEntry::submenu(QStringLiteral("Empty"), {}),
                               StatusMenuEntry::submenu(QStringLiteral("Later"),
                                                        {StatusMenuEntry::unavailable(QStringLiteral("Save")),
                                                         StatusMenuEntry::separator()})});
    // None of them is dropped: they stay visible but disabled, so the menu keeps its shape.
    EXPECT_EQ(menuLines(menu), (QStringList{"Inert (off)", "> Empty (off)", "> Later (off)"}));
}

// The language is passed in, so the Spanish and Portuguese titles come out although SetUp has
// pinned English.
TEST_F(StatusMenuBuilderTest, UpdateTitleFollowsTheKitLanguage) {
    EXPECT_EQ(StatusMenuBuilder::updateToVersionTitle("1.4.0", AppLanguage::spanish),
              QStringLiteral("Actualizar a la versión 1.4.0…"));
    EXPECT_EQ(StatusMenuBuilder::updateToVersionTitle("1.4.0", AppLanguage::portuguese),
              QStringLiteral("Atualizar para a versão 1.4.0…"));
    // The automatic setting gives the English title here, with English being the language pinned
    // for the test.
    EXPECT_EQ(StatusMenuBuilder::updateToVersionTitle("1.4.0", AppLanguage::automatic),
              QStringLiteral("Update to Version 1.4.0…"));
}

} // namespace
} // namespace kuvo
