// The command bar module against fakes: its list of commands, the applications it offers, the panel's
// keys and sizes, and when a chosen command runs.

#include "App/FeatureManager.h"
#include "Fakes/InterfaceLanguage.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "Features/CommandBar/CommandBarPanelController.h"
#include "Features/CommandBar/QueryInputView.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "KuvoKit/KeyablePanel.h"
#include "Support/Localization.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Drives the command bar through a whole FeatureManager built on fake platform services and reads
// back what its panel lists, shows and runs. Opening the bar hands its application scan to a
// background hook that the fixture turns into a queue, so a test decides when, or whether, the
// found applications reach the panel. Keys go to the panel's input field, the query filters the
// results, and Return closes the panel before the chosen command runs. That delay is measured on a
// fake scheduler that the tests advance by hand, while the fake window list records which windows
// were activated.
QStringList idsOf(const std::vector<Command>& commands) {
    QStringList ids;
    for (const Command& command : commands)
        ids << command.id;
    return ids;
}

QStringList titlesOf(const std::vector<Command>& commands) {
    QStringList titles;
    for (const Command& command : commands)
        titles << command.title;
    return titles;
}

// The reference points into the vector passed in, so a list made on the spot serves only within
// the same full expression; keep the list in a variable to use the command longer.
const Command& byId(const std::vector<Command>& commands, const QString& id) {
    const auto found =
        std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.id == id; });
    EXPECT_NE(found, commands.end()) << id.toStdString();
    return *found;
}

// Each test gets a fresh platform and feature set, with the interface in English and xmessage as
// the window in front. The constructor body runs after the members are built, so the hooks it
// installs reach features that already exist.
struct CommandBarTest : ::testing::Test {
    // One queued scan: the work itself and the callback that takes its result. Keeping both lets a
    // test deliver the result late, twice or not at all.
    struct Job {
        CommandBarFeature::Scan scan;
        CommandBarFeature::ScanDone done;
    };

    CommandBarTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        // Takes over the showing of toasts and keeps just their text, so a test can compare
        // messages without a screen.
        test.toast.setNotchPresenter([this](const QString& text, const QString&, double, auto) {
            toasts << text;
            return true;
        });
        // Nothing runs here: the scan waits in jobs, where its index is the order in which scans
        // were asked for.
        bar().setBackground([this](CommandBarFeature::Scan scan, CommandBarFeature::ScanDone done) {
            jobs.push_back({std::move(scan), std::move(done)});
        });
        // The two windows differ in their owner. The second carries this process's own pid, which
        // makes it one of the program's own windows, while xmessage belongs to another process and
        // can be given the focus back.
        test.windows->add({xmessage, 4242, QStringLiteral("xmessage"), QRectF(0, 0, 200, 100), false});
        test.windows->add({settingsWindow, QCoreApplication::applicationPid(), QStringLiteral("Settings"),
                           QRectF(0, 0, 600, 400), false});
        test.windows->setActive(xmessage);
    }
    // Drops the forced language, which is global state and would otherwise carry over into the
    // next test in the process.
    ~CommandBarTest() override { Localization::setCurrentForTesting(std::nullopt); }

    CommandBarFeature& bar() { return features.commandBar(); }
    CommandBarPanelController& panel() { return bar().panel(); }
    void allModules(bool on) {
        for (BaseFeature* module : std::initializer_list<BaseFeature*>{
                 &features.keepAwake(), &features.tools(), &features.clipboard(), &features.sound()})
            module->setEnabled(on);
    }
    // Runs the scan and its callback at once on the calling thread. The job stays in the queue, so
    // the same index can be finished again to imitate a repeated answer; an index that was not
    // queued throws from at().
    void finishScan(std::size_t index) { jobs.at(index).done(jobs.at(index).scan()); }
    void type(const QString& text) { QTest::keyClicks(panel().input(), text); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(panel().input(), key, modifiers);
    }
    int panelHeight() { return panel().panel()->height(); }

    static constexpr WindowId xmessage = 11;
    static constexpr WindowId settingsWindow = 12;
    // The platform has to come before features, which is built from its context; members are
    // destroyed in reverse, so features also goes first.
    TestPlatform test;
    FeatureManager features{test.context};
    std::vector<Job> jobs;
    QStringList toasts;
};

// The expected list fixes the order as well as the content: keep awake, tools, clipboard, sound,
// then settings. The settings command belongs to no module that can be switched off here, so it is
// what remains when the four are off.
TEST_F(CommandBarTest, ListsTheOwnCommandsOfTheModulesThatAreOn) {
    allModules(true);
    EXPECT_EQ(idsOf(bar().kuvoCommands()),
              (QStringList{"awake.toggle", "tools.capture", "tools.scrollCapture", "tools.ocr", "tools.color",
                           "tools.mic", "tools.lock", "tools.desktop", "tools.dim", "tools.undim",
                           "clipboard.panel", "clipboard.plain", "clipboard.cleanurl", "sound.mixer",
                           "sound.cycle", "settings"}));
    allModules(false);
    const auto alone = bar().kuvoCommands();
    ASSERT_EQ(idsOf(alone), QStringList{"settings"});
    EXPECT_EQ(alone[0].title, "Kuvo Control settings");
    EXPECT_EQ(alone[0].subtitle, "Settings");
    // The group's name closes the keywords, as it does with the "Tools" that ends those of
    // tools.capture, so a search for the group can find its commands.
    EXPECT_TRUE(alone[0].keywords.endsWith(" Settings"));
}

TEST_F(CommandBarTest, TitlesFollowStateAndSubtitlesTheShortcuts) {
    allModules(true);
    KeepAwakeFeature& awake = features.keepAwake();
    EXPECT_EQ(byId(bar().kuvoCommands(), "awake.toggle").title, "Keep the computer awake");
    awake.activate();
    ASSERT_TRUE(awake.isActive());
    // The list is a snapshot: it is taken after activate() so that its title shows the running
    // session, and later changes are checked on a newly built list.
    const auto commands = bar().kuvoCommands();
    EXPECT_EQ(byId(commands, "awake.toggle").title, "Let the computer sleep");
    // Running it ends the session by hand: nothing is recorded.
    byId(commands, "awake.toggle").run();
    EXPECT_FALSE(awake.isActive());
    EXPECT_FALSE(awake.lastEnding().has_value());

    const QString history = byId(commands, "clipboard.panel").subtitle;
    // With nothing stored for the binding, its fallback shortcut is the one in force.
    EXPECT_EQ(history, "Clipboard \u00B7 " + ClipboardFeature::historyShortcut().fallback.display());
    EXPECT_EQ(byId(commands, "clipboard.cleanurl").subtitle, "Clipboard");
    EXPECT_EQ(byId(commands, "tools.capture").keywords,
              "captura pantallazo screenshot zona area recorte Tools");
    // Storing nullopt is not the same as storing nothing: it means cleared, so the fallback does
    // not come back and the subtitle shrinks to the group.
    test.shortcuts.set(std::nullopt, ClipboardFeature::historyShortcut());
    EXPECT_EQ(byId(bar().kuvoCommands(), "clipboard.panel").subtitle, "Clipboard");

    // The sound commands name their shortcuts too, and lose them with the shortcut.
    EXPECT_EQ(byId(commands, "sound.mixer").subtitle,
              "Sound \u00B7 " + SoundFeature::mixerShortcut().fallback.display());
    EXPECT_EQ(byId(commands, "sound.cycle").subtitle,
              "Sound \u00B7 " + SoundFeature::cycleOutputShortcut().fallback.display());
    test.shortcuts.set(std::nullopt, SoundFeature::mixerShortcut());
    EXPECT_EQ(byId(bar().kuvoCommands(), "sound.mixer").subtitle, "Sound");
}

// Every own command's subtitle: its group, and the shortcut of its binding while the store has one.
TEST_F(CommandBarTest, EverySubtitleIsItsGroupAndItsShortcut) {
    // A key that no binding has fails the test through ADD_FAILURE, because the null pointer alone
    // would look like a command that has no shortcut by design.
    const auto tools = [](const char* key) -> const ShortcutBinding* {
        for (const ShortcutBinding& binding : ToolsFeature::shortcuts())
            if (binding.key == QLatin1String(key)) return &binding;
        ADD_FAILURE() << "no tools binding " << key;
        return nullptr;
    };
    struct Row {
        const char* id;
        const char* group;
        const ShortcutBinding* binding;
    };
    // Ids and binding keys mostly agree, but tools.dim goes with tools.dimDown and tools.undim
    // with tools.dimUp. A null binding marks a command whose subtitle is its group in both passes.
    const Row rows[] = {
        {"awake.toggle", "Keep awake", nullptr},
        {"tools.capture", "Tools", tools("tools.capture")},
        {"tools.scrollCapture", "Tools", tools("tools.scrollCapture")},
        {"tools.ocr", "Tools", tools("tools.ocr")},
        {"tools.color", "Tools", tools("tools.color")},
        {"tools.mic", "Tools", tools("tools.mic")},
        {"tools.lock", "Tools", tools("tools.lock")},
        {"tools.desktop", "Tools", nullptr},
        {"tools.dim", "Tools", tools("tools.dimDown")},
        {"tools.undim", "Tools", tools("tools.dimUp")},
        {"clipboard.panel", "Clipboard", &ClipboardFeature::historyShortcut()},
        {"clipboard.plain", "Clipboard", &ClipboardFeature::plainShortcut()},
        {"clipboard.cleanurl", "Clipboard", nullptr},
        {"sound.mixer", "Sound", &SoundFeature::mixerShortcut()},
        {"sound.cycle", "Sound", &SoundFeature::cycleOutputShortcut()},
        {"settings", "Settings", nullptr},
    };
    allModules(true);
    // The first pass sees the shortcuts as they come and clears them at its end, so the second
    // pass meets an emptied store; swapping the values would break the expectations.
    for (const bool cleared : {false, true}) {
        const auto commands = bar().kuvoCommands();
        // Rows are looked up by id, so a new command would go unnoticed without this count; 16
        // rows must meet 16 commands.
        ASSERT_EQ(commands.size(), std::size(rows));
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.id) + (cleared ? " (cleared)" : ""));
            QString expected = QString::fromUtf8(row.group);
            if (row.binding && !cleared) {
                const auto shortcut = test.shortcuts.shortcut(*row.binding);
                ASSERT_TRUE(shortcut);
                expected += QStringLiteral(" \u00B7 ") + shortcut->display();
            }
            EXPECT_EQ(byId(commands, QString::fromUtf8(row.id)).subtitle, expected);
        }
        // A binding the user cleared leaves the group alone.
        for (const Row& row : rows)
            if (row.binding) test.shortcuts.set(std::nullopt, *row.binding);
    }
}

// A row names its shortcut's keys as the shortcut boxes do, in the interface's language.
TEST(CommandBarLanguage, SubtitlesNameTheKeysInTheInterfaceLanguage) {
    struct Case {
        AppLanguage language;
        const char* mixer;
        const char* history;
    };
    for (const Case& c :
         {Case{AppLanguage::english, "Sound · Ctrl+Alt+Return", "Clipboard · Super+Space"},
          Case{AppLanguage::spanish, "Sonido · Ctrl+Alt+Intro", "Portapapeles · Super+Espacio"},
          Case{AppLanguage::portuguese, "Som · Ctrl+Alt+Enter", "Área de transferência · Super+Espaço"}}) {
        // Set before the platform and the features, so the language is in force while they are
        // built and until they are gone.
        const InterfaceLanguage language(c.language);
        TestPlatform test;
        FeatureManager features{test.context};
        features.sound().setEnabled(true);
        features.clipboard().setEnabled(true);
        // Both shortcuts are set explicitly, so the expected texts do not depend on the fallbacks.
        // Code 36 with control and option reads "Ctrl+Alt+Return" in English and "Ctrl+Alt+Intro"
        // in Spanish.
        test.shortcuts.set(Shortcut{36, Shortcut::control | Shortcut::option}, SoundFeature::mixerShortcut());
        test.shortcuts.set(Shortcut{49, Shortcut::command}, ClipboardFeature::historyShortcut());
        const auto commands = features.commandBar().kuvoCommands();
        EXPECT_EQ(byId(commands, "sound.mixer").subtitle, QString::fromUtf8(c.mixer));
        EXPECT_EQ(byId(commands, "clipboard.panel").subtitle, QString::fromUtf8(c.history));
    }
}

TEST_F(CommandBarTest, OffersTheFileManagerFirstAndEachNameOnce) {
    auto& apps = *test.applications;
    // Two entries share the name "Twin" under different ids and paths. The offered list keeps
    // twin-a, the earlier one here, and drops twin-b.
    apps.entries = {{"org.zed.Files", "Files", {}, "/usr/share/applications/org.zed.Files.desktop"},
                    {"alpha", "Alpha", {}, "/usr/share/applications/alpha.desktop"},
                    {"twin-a", "Twin", {}, "/home/u/.local/share/applications/twin-a.desktop"},
                    {"twin-b", "Twin", {}, "/usr/share/applications/twin-b.desktop"}};
    // The file manager is recognised as the default application for folders; that puts "Files"
    // ahead of "Alpha", against the alphabet.
    apps.defaults.insert("inode/directory", "org.zed.Files");
    const auto offered = CommandBarFeature::applications(apps);
    QStringList ids;
    for (const auto& entry : offered)
        ids << entry.id;
    EXPECT_EQ(ids, (QStringList{"org.zed.Files", "alpha", "twin-a"}));

    bar().toggle();
    finishScan(0);
    const auto& all = panel().all();
    // An application's command id is "app:" followed by the path of its desktop file, while the
    // entry's own id goes into the keywords and so can be searched for.
    const Command& files = byId(all, "app:/usr/share/applications/org.zed.Files.desktop");
    EXPECT_EQ(files.title, "Files");
    EXPECT_EQ(files.subtitle, "Open the app");
    EXPECT_EQ(files.keywords, "org.zed.Files abrir open launch app");
    // Applications show only when searched for.
    for (const Command& command : panel().results())
        EXPECT_FALSE(command.isApplication()) << command.id.toStdString();
    type("twin");
    EXPECT_EQ(titlesOf(panel().results()), QStringList{"Twin"});
}

// An earlier opening's scan that ends late adds nothing, and no id is ever listed twice.
TEST_F(CommandBarTest, ALateScanOfAnEarlierOpeningAddsNothing) {
    // Three toggles open, close and open again. Closing asks for no scan, so two jobs are queued:
    // index 0 belongs to the opening that is over and index 1 to the current one.
    test.applications->entries = {{"alpha", "Alpha", {}, "/a/alpha.desktop"},
                                  {"beta", "Beta", {}, "/a/beta.desktop"}};
    bar().toggle();
    bar().toggle();
    EXPECT_FALSE(panel().shown());
    bar().toggle();
    ASSERT_EQ(jobs.size(), 2u);
    const auto applications = [this] { return idsOf(panel().all()).filter(QStringLiteral("app:")); };
    finishScan(0);
    EXPECT_TRUE(applications().isEmpty());
    // The second delivery brings the same two applications again, and the list must still hold
    // each id once.
    finishScan(1);
    finishScan(1);
    EXPECT_EQ(applications(), (QStringList{"app:/a/alpha.desktop", "app:/a/beta.desktop"}));
    // Closed before the scan ends: nothing is added.
    bar().toggle();
    finishScan(1);
    EXPECT_FALSE(panel().shown());
}

// Return closes the panel and activates the window that was in front before it. The command
// follows 60 ms later on the fake clock, so that what it does meets that window and not the panel.
TEST_F(CommandBarTest, AChoiceRunsOnceFocusIsBack) {
    int runs = 0;
    bar().toggle();
    finishScan(0);
    panel().append({{"app:/x.desktop", "Xeyes", "Open the app", "app.fill", "xeyes", [&runs] { ++runs; }}});
    type("xeyes");
    key(Qt::Key_Return);
    EXPECT_FALSE(panel().shown());
    EXPECT_EQ(test.windows->activations, std::vector<WindowId>{xmessage});
    EXPECT_EQ(runs, 0);
    test.scheduler->advance(60ms);
    EXPECT_EQ(runs, 1);
    // A further second lets later timers go off too, which must not run the command again.
    test.scheduler->advance(1s);
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandBarTest, OverItsOwnWindowAChoiceWaitsForAnActivationOrTheLimit) {
    int runs = 0;
    // The scan is left unfinished on purpose: append() supplies the one command needed, and the
    // bar accepts a choice while applications are still outstanding.
    const auto choose = [&] {
        bar().toggle();
        panel().append({{"app:/x.desktop", "Xeyes", "", "app.fill", "", [&runs] { ++runs; }}});
        type("xeyes");
        key(Qt::Key_Return);
    };
    test.windows->setActive(settingsWindow);
    choose();
    // Our own window is never activated again, and while it stays in front the action waits.
    EXPECT_TRUE(test.windows->activations.empty());
    test.scheduler->advance(60ms);
    EXPECT_EQ(runs, 0);
    // After the first 60 ms the wait lasts up to 300 ms more: at 60 + 299 = 359 ms nothing has
    // run, and the next millisecond, 360, reaches the limit.
    test.scheduler->advance(299ms);
    EXPECT_EQ(runs, 0);
    test.scheduler->advance(1ms);
    EXPECT_EQ(runs, 1);

    // An activation before the limit runs it at once, and only once.
    choose();
    test.scheduler->advance(60ms);
    // The clock stands still here, so the second run can come only from the change of active
    // window. The second that follows passes the limit and must add nothing.
    test.windows->setActive(xmessage);
    EXPECT_EQ(runs, 2);
    test.scheduler->advance(1s);
    EXPECT_EQ(runs, 2);
}

// Both ways of closing drop the choice but differ in focus. Escape gives it back to xmessage,
// whereas losing it activates nothing, since another window has already taken it and would be
// robbed of it.
TEST_F(CommandBarTest, EscapeAndFocusLossCloseWithoutRunning) {
    int runs = 0;
    bar().toggle();
    panel().append({{"app:/x.desktop", "Xeyes", "", "app.fill", "", [&runs] { ++runs; }}});
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel().shown());
    EXPECT_EQ(test.windows->activations, std::vector<WindowId>{xmessage});

    bar().toggle();
    // The activation goes first so that the panel has a focus to lose when the deactivation
    // arrives.
    QEvent activate(QEvent::WindowActivate);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(panel().panel(), &activate);
    QCoreApplication::sendEvent(panel().panel(), &deactivate);
    EXPECT_FALSE(panel().shown());
    EXPECT_EQ(test.windows->activations.size(), 1u);
    test.scheduler->advance(1s);
    EXPECT_EQ(runs, 0);
}

// The panel is resized with every change of the results while its top left corner stays put, so
// the search field does not move under the user's typing. The second text adds to the first:
// "clipqqq" matches nothing and leaves the height of the no-match line.
TEST_F(CommandBarTest, HeightFollowsTheResults) {
    allModules(true);
    bar().toggle();
    EXPECT_EQ(panelHeight(), 438);
    const int top = panel().panel()->y();
    const int left = panel().panel()->x();
    type("clip");
    EXPECT_EQ(titlesOf(panel().results()), (QStringList{"Clipboard history", "Paste as plain text",
                                                        "Strip tracking from the copied link"}));
    EXPECT_EQ(panelHeight(), 208);
    type("qqq");
    EXPECT_TRUE(panel().results().empty());
    EXPECT_EQ(panelHeight(), 106);
    EXPECT_EQ(panel().panel()->y(), top);
    EXPECT_EQ(panel().panel()->x(), left);
}

// The search field edits as any line edit does; the arrows up and down, Return, Escape and Tab stay the
// panel's.
TEST_F(CommandBarTest, KeysEditTheQueryAsInALineEdit) {
    allModules(true);
    bar().toggle();
    // The list for an empty query, kept to show later that clearing the text brings back the same
    // commands in the same order.
    const auto own = idsOf(panel().results());
    type("mum");
    EXPECT_NE(idsOf(panel().results()), own);
    key(Qt::Key_Down);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(panel().input()->selectedText(), "mum") << "Ctrl+A selects the query";
    type("xterm");
    EXPECT_EQ(panel().query(), "xterm") << "typing replaces the selection";
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    EXPECT_EQ(panel().query(), "");
    EXPECT_EQ(idsOf(panel().results()), own);
    EXPECT_EQ(panel().selection(), 0);

    // The cursor walks back from the end to just after "a", so Backspace takes the "a" and leaves
    // "bc". Shift+Left from the end then selects "c", which the typed "x" replaces, giving "bx".
    type("abc");
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Backspace);
    EXPECT_EQ(panel().query(), "bc");
    key(Qt::Key_End);
    key(Qt::Key_Left, Qt::ShiftModifier);
    type("x");
    EXPECT_EQ(panel().query(), "bx");
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    EXPECT_EQ(panel().query(), "x");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(panel().query(), "bx") << "Ctrl+Z undoes";
    key(Qt::Key_End);
    type(" word");
    key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(panel().query(), "bx ") << "Ctrl+Backspace deletes a word";
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);

    // The selection stops at both ends instead of wrapping. With 16 commands, twenty presses of
    // Down end on index 15; wrapping would have ended on 4.
    key(Qt::Key_Up);
    EXPECT_EQ(panel().selection(), 0);
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(panel().selection(), 15);
    // Tab keeps the focus in the field; Ctrl and Super combinations type nothing.
    key(Qt::Key_Tab);
    key(Qt::Key_Q, Qt::ControlModifier);
    key(Qt::Key_A, Qt::MetaModifier);
    EXPECT_EQ(panel().query(), "");
    EXPECT_TRUE(panel().shown());

    // Outer white space is stripped before the text goes in, so three pastes by three different
    // key combinations join into one word without gaps.
    test.pasteboard->copyText(QStringLiteral("   word\n"));
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(panel().query(), "wordwordword");
    // A paste lands at the cursor, over the selection.
    key(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    test.pasteboard->copyText(QStringLiteral("x"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panel().query(), "x");
    // A paste of megabytes is capped.
    test.pasteboard->copyText(QString(4 << 20, QLatin1Char('x')) + QChar(0x7));
    // The limit holds for the whole query and not just for the pasted piece: the "x" already there
    // counts towards it.
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panel().query().size(), CommandBarPanelController::queryLimit);
}

// The clipboard's owner answers when it will: the panel goes on meanwhile, and a late answer lands only
// in the opening that asked for it.
TEST_F(CommandBarTest, PasteWaitsOnNoOwnerAndALateAnswerReachesOnlyItsOwnOpening) {
    bar().toggle();
    ASSERT_TRUE(panel().shown());
    // From here a paste request stays open until answerReads(), like a clipboard owner that is
    // slow to reply.
    test.pasteboard->holdReads = true;
    test.pasteboard->copyText(QStringLiteral("word"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panel().query(), "");
    type("a");
    EXPECT_EQ(panel().query(), "a");
    // The answer lands at the cursor's place when it arrives, not where it was at the key press:
    // "a" was typed in between, so the result is "aword".
    test.pasteboard->answerReads();
    EXPECT_EQ(panel().query(), "aword");

    // The request is made in one opening and answered in the next, whose query starts empty and
    // must stay so.
    key(Qt::Key_V, Qt::ControlModifier);
    bar().toggle();
    bar().toggle();
    ASSERT_TRUE(panel().shown());
    test.pasteboard->answerReads();
    EXPECT_EQ(panel().query(), "");
}

TEST_F(CommandBarTest, HoldingReturnRunsOnceAndAnEmptyListCloses) {
    int runs = 0;
    // Replaces the handler that would carry out the choice, so the test counts what the panel
    // hands over.
    panel().onRun = [&runs](const Command&) { ++runs; };
    bar().toggle();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The last argument marks the event as an automatic repeat, which is how a held key differs
    // from a second press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(panel().input(), &press);
    QCoreApplication::sendEvent(panel().input(), &repeat);
    QCoreApplication::sendEvent(panel().input(), &repeat);
    EXPECT_EQ(runs, 1);
    type("zzzz");
    // With no row to choose, Return just closes the panel and gives the focus back to xmessage.
    key(Qt::Key_Return);
    EXPECT_FALSE(panel().shown());
    EXPECT_EQ(test.windows->activations, std::vector<WindowId>{xmessage});
}

// Text still being composed is kept apart from the query as marked text. It becomes part of the
// query, and filters, once the input method commits it.
TEST_F(CommandBarTest, CompositionShowsButDoesNotFilterUntilCommitted) {
    allModules(true);
    bar().toggle();
    const auto own = idsOf(panel().results());
    QInputMethodEvent composing(QStringLiteral("mi"), {});
    QCoreApplication::sendEvent(panel().input(), &composing);
    EXPECT_EQ(panel().marked(), "mi");
    EXPECT_EQ(idsOf(panel().results()), own);
    // Delete belongs to the input method while it composes.
    key(Qt::Key_Backspace);
    EXPECT_EQ(panel().marked(), "mi");
    // An event with a commit string and no composing text ends the composition: "mi" disappears
    // and "mic" enters the query in one step.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("mic"));
    QCoreApplication::sendEvent(panel().input(), &commit);
    EXPECT_EQ(panel().marked(), "");
    EXPECT_EQ(panel().query(), "mic");
    EXPECT_EQ(panel().results().front().id, "tools.mic");
    // A new composition is left open so that Escape has something to discard; closing must not
    // leave "mi" for the next opening.
    QCoreApplication::sendEvent(panel().input(), &composing);
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel().shown());
    EXPECT_EQ(panel().marked(), "");
}

TEST_F(CommandBarTest, AnApplicationThatDoesNotStartSaysSo) {
    test.applications->entries = {{"broken", "Broken", {}, "/a/broken.desktop"}};
    test.applications->launchSucceeds = false;
    bar().toggle();
    finishScan(0);
    // Runs the command directly, without choosing it in the panel, so neither the focus nor the
    // scheduler plays a part.
    byId(panel().all(), "app:/a/broken.desktop").run();
    // The failure is reported through the event loop, so pending events are handled before the
    // toast is looked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts, QStringList{"Couldn't open Broken"});
}

// Pressing goes through the fake hot keys, so it also proves that enabling the module registers
// the shortcut. The two activations at the end belong to the two closings, one by the second press
// and one by switching the module off with the panel open.
TEST_F(CommandBarTest, TheShortcutTogglesWhileTheModuleIsOn) {
    bar().setEnabled(true);
    const auto pressed = [this] { test.hotKeys->press(49, Shortcut::option); };
    pressed();
    EXPECT_TRUE(panel().shown());
    pressed();
    EXPECT_FALSE(panel().shown());
    pressed();
    bar().setEnabled(false);
    EXPECT_FALSE(panel().shown());
    EXPECT_EQ(test.windows->activations, (std::vector<WindowId>{xmessage, xmessage}));
}

} // namespace
} // namespace kuvo
