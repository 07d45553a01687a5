#include "App/StatusMenuBuilder.h"
#include "Support/Localization.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// One line per entry: "---" a separator, "# " a header, "[x] " / "[ ] " a checkable entry, "> " an entry
// with a submenu, " (off)" after an entry that cannot be chosen.
QStringList lines(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("---");
            continue;
        }
        QString line;
        if (action->property(StatusMenuBuilder::headerProperty).toBool()) {
            out << QStringLiteral("# ") + action->text();
            continue;
        }
        if (action->menu() != nullptr) line = QStringLiteral("> ");
        if (action->isCheckable())
            line += action->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        line += action->text();
        if (!action->isEnabled()) line += QStringLiteral(" (off)");
        out << line;
    }
    return out;
}

const QMenu* submenu(const QMenu& menu, const QString& title) {
    for (const QAction* action : menu.actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

struct Recorder : StatusMenuActions {
    std::vector<std::pair<StatusMenuCommand, QVariant>> calls;
    void perform(StatusMenuCommand command, const QVariant& argument) override {
        calls.emplace_back(command, argument);
    }
};

StatusMenuState baseState() {
    StatusMenuState state;
    state.now = QDateTime(QDate(2026, 3, 2), QTime(10, 15));
    state.modules = {{QStringLiteral("keepawake"), QStringLiteral("Keep awake"), true},
                     {QStringLiteral("clipboard"), QStringLiteral("Clipboard"), false}};
    return state;
}

const QStringList kTailEnglish{QStringLiteral("What's new…"), QStringLiteral("---"),
                               QStringLiteral("Settings…"),   QStringLiteral("About Kuvo Control"),
                               QStringLiteral("---"),         QStringLiteral("Quit Kuvo Control")};

struct StatusMenuBuilderTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }
    Recorder actions;
};

TEST_F(StatusMenuBuilderTest, MainMenuForEachKeepAwakeAndUpdateState) {
    struct Case {
        const char* name;
        bool keepAwakeEnabled;
        bool active;
        std::optional<qint64> deadlineIn; // seconds
        bool updates;
        std::optional<QString> version;
        QStringList head;
        QStringList tail;
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusMenuState state = baseState();
        state.keepAwakeEnabled = c.keepAwakeEnabled;
        state.keepAwakeActive = c.active;
        if (c.deadlineIn) state.keepAwakeDeadline = state.now.addSecs(*c.deadlineIn);
        state.updatesConfigured = c.updates;
        state.availableVersion = c.version;
        QMenu menu;
        StatusMenuBuilder(state, actions, AppLanguage::english).buildMainMenu(menu);
        EXPECT_EQ(lines(menu), c.head + c.tail);
    }
}

TEST_F(StatusMenuBuilderTest, SubmenusOfDurationsClockTimesAndModules) {
    StatusMenuState state = baseState();
    state.keepAwakeEnabled = true;
    QMenu menu;
    StatusMenuBuilder(state, actions, AppLanguage::english).buildMainMenu(menu);

    EXPECT_EQ(lines(*submenu(menu, QStringLiteral("Keep awake for"))),
              (QStringList{"15 minutes", "30 minutes", "1 hour", "2 hours", "4 hours", "8 hours"}));
    const QStringList times = lines(*submenu(menu, QStringLiteral("Keep awake until…")));
    ASSERT_EQ(times.size(), 12);
    EXPECT_EQ(times.front(), QStringLiteral("11:00"));
    EXPECT_EQ(times.back(), QStringLiteral("22:00"));
    EXPECT_EQ(lines(*submenu(menu, QStringLiteral("Modules"))),
              (QStringList{"[x] Keep awake", "[ ] Clipboard"}));

    submenu(menu, QStringLiteral("Keep awake for"))->actions().at(2)->trigger();
    submenu(menu, QStringLiteral("Modules"))->actions().at(1)->trigger();
    ASSERT_EQ(actions.calls.size(), 2u);
    EXPECT_EQ(actions.calls[0].first, StatusMenuCommand::keepAwakeOn);
    EXPECT_EQ(actions.calls[0].second.toInt(), 60);
    EXPECT_EQ(actions.calls[1].first, StatusMenuCommand::toggleFeature);
    EXPECT_EQ(actions.calls[1].second.toString(), QStringLiteral("clipboard"));
}

TEST_F(StatusMenuBuilderTest, ClockTimesStartAtTheNextFullHour) {
    const QDate day(2026, 3, 2);
    EXPECT_EQ(StatusMenuBuilder::clockTimes(QDateTime(day, QTime(10, 0, 0)))[0].time(), QTime(11, 0));
    EXPECT_EQ(StatusMenuBuilder::clockTimes(QDateTime(day, QTime(10, 59, 59)))[0].time(), QTime(11, 0));
    EXPECT_EQ(StatusMenuBuilder::clockTimes(QDateTime(day, QTime(23, 30)))[1].date(), day.addDays(1));
}

TEST_F(StatusMenuBuilderTest, ModuleSectionsAndTheAccessibilityWarning) {
    StatusMenuState state = baseState();
    state.clipboardEnabled = true;
    state.clipboardPaused = true;
    state.toolsEnabled = true;
    state.microphoneMuted = true;
    state.soundEnabled = true;
    state.outputName = QStringLiteral("Speakers");
    state.inputName = QStringLiteral("Mic");
    state.outputDevices = {{7, QStringLiteral("Speakers")}, {9, QStringLiteral("Headphones")}};
    state.output = 7;
    state.accessibilityGranted = false;
    QMenu menu;
    StatusMenuBuilder(state, actions, AppLanguage::english).buildMainMenu(menu);
    const QStringList expected{"> Modules",
                               "---",
                               "Clipboard history…",
                               "[x] Pause the clipboard history",
                               "---",
                               "# Tools",
                               "Capture an area…",
                               "Scrolling capture…",
                               "Copy text from the screen…",
                               "[x] Mute the microphone",
                               "Lock the keyboard for 30 s (to clean it)",
                               "[ ] Hide desktop icons",
                               "---",
                               "# Sound",
                               "> Output: Speakers",
                               "> Input: Mic",
                               "[ ] Mute the output",
                               "---",
                               "⚠️ Accessibility permission missing…",
                               "---"};
    EXPECT_EQ(lines(menu), expected + kTailEnglish);
    EXPECT_EQ(lines(*submenu(menu, QStringLiteral("Output: Speakers"))),
              (QStringList{"[x] Speakers", "[ ] Headphones"}));
}

TEST_F(StatusMenuBuilderTest, LayoutsShowTheUndoShortcutInForce) {
    StatusMenuState state = baseState();
    state.snappingEnabled = true;
    QMenu empty;
    StatusMenuBuilder(state, actions, AppLanguage::english).buildMainMenu(empty);
    EXPECT_EQ(lines(*submenu(empty, QStringLiteral("Window layouts"))),
              QStringList{"Save the current layout…"});

    state.layouts = {{QStringLiteral("Work"), QStringLiteral("⌃⌥1")},
                     {QStringLiteral("Cleared"), std::nullopt}};
    state.canUndoLayout = true;
    state.undoLayoutShortcut = QStringLiteral("⌃⇧U"); // rebound from its default
    QMenu menu;
    StatusMenuBuilder(state, actions, AppLanguage::english).buildMainMenu(menu);
    EXPECT_EQ(lines(*submenu(menu, QStringLiteral("Window layouts"))),
              (QStringList{"Work   ⌃⌥1", "Cleared", "---", "Undo the last layout   ⌃⇧U",
                           "Save the current layout…"}));
}

TEST_F(StatusMenuBuilderTest, ModuleMenusEndInSettings) {
    StatusMenuState state = baseState();
    state.soundEnabled = false; // built whether the module is on or not
    state.outputName = QStringLiteral("Speakers");
    state.inputName = QStringLiteral("Mic");
    QMenu sound;
    StatusMenuBuilder(state, actions, AppLanguage::english).buildModuleMenu(sound, QStringLiteral("sound"));
    EXPECT_EQ(lines(sound), (QStringList{"---", "# Sound", "> Output: Speakers", "> Input: Mic",
                                         "[ ] Mute the output", "---", "Settings…"}));
    QMenu clipboard;
    StatusMenuBuilder(state, actions, AppLanguage::english)
        .buildModuleMenu(clipboard, QStringLiteral("clipboard"));
    EXPECT_EQ(lines(clipboard),
              (QStringList{"Clipboard history…", "[ ] Pause the history", "---", "Settings…"}));
}

TEST_F(StatusMenuBuilderTest, UpdateTitleFollowsTheKitLanguage) {
    EXPECT_EQ(StatusMenuBuilder::updateToVersionTitle("1.4.0", AppLanguage::spanish),
              QStringLiteral("Actualizar a la versión 1.4.0…"));
    EXPECT_EQ(StatusMenuBuilder::updateToVersionTitle("1.4.0", AppLanguage::portuguese),
              QStringLiteral("Atualizar para a versão 1.4.0…"));
    EXPECT_EQ(StatusMenuBuilder::updateToVersionTitle("1.4.0", AppLanguage::automatic),
              QStringLiteral("Update to Version 1.4.0…"));
}

} // namespace
} // namespace kuvo
