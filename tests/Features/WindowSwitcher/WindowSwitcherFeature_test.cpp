// The switcher module: which keys open a session and which pass by, what the keys of a session do, how a
// session ends, the keyboard given back on every end, and the tap's retries.

#include "Fakes/TestPlatform.h"
#include "Features/WindowSwitcher/SwitcherPanelController.h"
#include "Features/WindowSwitcher/WindowSwitcherFeature.h"
#include "Platform/Shortcut.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

constexpr std::uint32_t super = Shortcut::command, shift = Shortcut::shift, alt = Shortcut::option,
                        ctrl = Shortcut::control;
// The session's commands are told apart by these codes, while typing goes by the text that comes
// with the key. A test that types may therefore pass a code that does not fit its text.
constexpr std::uint32_t tab = 48, escape = 53, returnKey = 36, w = 13, m = 46, q = 12, h = 4, backspace = 51,
                        down = 125;

// Runs the whole module on fakes. Window 3 is in front of 2 and 1, each from its own process, so a
// plain session lists 3, 2, 1 and starts on 2. Keys go in through the fake tap, and the outcome is
// read from the activations and from whether the keyboard is still held.
class WindowSwitcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        test.displays->setSingleScreen(1440, 900);
        for (WindowId id = 1; id <= 3; ++id)
            addWindow(id, QStringLiteral("Window %1").arg(id), 100 + static_cast<std::int64_t>(id));
        test.windows->setActive(3);
    }

    // The application id and name are built from the pid, so windows given different pids are
    // different applications. Hiding or quitting one then removes one window.
    void addWindow(WindowId id, const QString& title, std::int64_t pid, bool minimized = false) {
        WindowInfo info;
        info.id = id;
        info.pid = pid;
        info.title = title;
        info.applicationId = QStringLiteral("app%1").arg(pid);
        info.applicationName = QStringLiteral("App %1").arg(pid);
        info.minimized = minimized;
        test.windows->add(info);
    }

    // A key of the session, as the tap reports it while the keyboard is held.
    void key(std::uint32_t code, const QString& text = {}, std::uint32_t modifiers = super) {
        // Super is the default because a session lasts as long as its modifier is down, so the
        // keys pressed within it arrive with that modifier set.
        test.keyEvents->press(code, modifiers, text);
    }
    std::optional<WindowId> selected() const {
        const auto window = switcher.panel().selectedWindow();
        return window ? std::optional(window->id) : std::nullopt;
    }

    // Comes before the module so that it is destroyed after it: the module's destructor still
    // gives back the keyboard and the taken keys through this context.
    TestPlatform test;
    WindowSwitcherFeature switcher{test.context};
};

// After the start the panel is made ahead, off screen and hidden; nothing of that rehearsal stays for the
// first session, which shows on screen with its own windows.
TEST_F(WindowSwitcherTest, ThePanelIsMadeAheadAndTheFirstSessionShowsOnlyItsWindows) {
    switcher.start();
    // The panel is prepared from the event loop once start() has returned, so without this call
    // there would be no panel yet to check.
    QCoreApplication::processEvents(); // the start is done
    ASSERT_NE(switcher.panel().panel(), nullptr);
    EXPECT_FALSE(switcher.panel().panel()->isVisible());
    EXPECT_TRUE(switcher.panel().model().windows().empty());
    key(tab);
    ASSERT_TRUE(switcher.panel().isShown());
    EXPECT_EQ(switcher.panel().model().windows().size(), 3u);
    EXPECT_TRUE(switcher.panel().panel()->isVisible());
    // The rehearsal left the panel outside the screen, so the session must have moved it as well
    // as made it visible.
    EXPECT_TRUE(QRect(0, 0, 1440, 900).contains(switcher.panel().panel()->geometry()));
}

// Keys are taken as exact pairs of code and modifiers, so the variant with Shift needs an entry of
// its own. Changing the Alt+Tab setting while the module runs has to add or give back its two
// pairs at once, with no restart.
TEST_F(WindowSwitcherTest, TakesOnlyTheCombinationsItOpensOn) {
    switcher.start();
    using Taken = std::set<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(test.keyEvents->taken, (Taken{{tab, super}, {tab, super | shift}}));
    EXPECT_TRUE(switcher.tapInstalled());
    EXPECT_FALSE(switcher.retrying());
    switcher.setUseOptionTab(true);
    EXPECT_EQ(test.keyEvents->taken,
              (Taken{{tab, super}, {tab, super | shift}, {tab, alt}, {tab, alt | shift}}));
    switcher.setUseOptionTab(false);
    EXPECT_EQ(test.keyEvents->taken, (Taken{{tab, super}, {tab, super | shift}}));
    switcher.stop();
    EXPECT_TRUE(test.keyEvents->taken.empty());
}

TEST_F(WindowSwitcherTest, DispatchOpensOnSuperTabAndAllowedAltTabOnly) {
    struct Case {
        std::uint32_t modifiers;
        bool optionTab;
        bool opens;
        std::uint32_t sessionModifier;
        WindowId first;
    };
    switcher.start();
    // Window 3 is in front, so a forward session starts on the second window, 2.
    const std::vector<Case> cases{
        {super, false, true, super, 2},     {super | shift, false, true, super, 1},
        {super | alt, true, false, 0, 0},   {super | alt, false, false, 0, 0},
        {ctrl | super, false, false, 0, 0}, {ctrl | alt, true, false, 0, 0},
        {alt, false, false, 0, 0},          {alt, true, true, alt, 2},
        {alt | shift, true, true, alt, 1},  {0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        switcher.setUseOptionTab(c.optionTab);
        // The fake has to report the same modifiers as the key event. A session checks what is
        // held once it has the keyboard, and with nothing held it would commit at once and not
        // stay open.
        test.keyEvents->held = c.modifiers;
        // Calls the handler directly, so combinations the tap never takes reach it too. The result
        // has to be false for those, and no session or held keyboard may be left behind.
        EXPECT_EQ(switcher.handleKeyDown({tab, c.modifiers, QStringLiteral("\t")}), c.opens) << c.modifiers;
        EXPECT_EQ(switcher.sessionActive(), c.opens);
        EXPECT_EQ(test.keyEvents->keyboardHeld, c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(switcher.sessionModifier(), c.sessionModifier);
        EXPECT_EQ(selected(), c.first) << c.modifiers;
        // Ends the session without activating its choice. Window 3 so stays in front, and the next
        // case starts from the same order.
        switcher.endSession(false);
    }
    EXPECT_FALSE(switcher.handleKeyDown({down, super, {}})) << "other keys pass outside a session";
    switcher.stop();
    EXPECT_FALSE(switcher.handleKeyDown({tab, super, {}})) << "nothing opens once stopped";
}

// The first selection normally skips the window in front, as the user is already there. When our
// own window is in front it is not in the list, and skipping would pass over window 3, the one
// wanted.
TEST_F(WindowSwitcherTest, FirstSelectionFollowsWhoIsInFront) {
    addWindow(9, QStringLiteral("Settings"), QCoreApplication::applicationPid());
    test.windows->setActive(9);
    ASSERT_TRUE(switcher.beginSession(false));
    EXPECT_EQ(selected(), 3u) << "our own window is in front and never listed: the first is another's";
    switcher.endSession(false);

    // With one window listed there is no second to start on, so the selection has to fall back to
    // index 0.
    test.windows->remove(1), test.windows->remove(2);
    ASSERT_TRUE(switcher.beginSession(false));
    EXPECT_EQ(selected(), 3u) << "a single window is selected";
    switcher.endSession(false);

    // Our own window 9 is still open but never listed, so the list is empty. The keyboard must not
    // stay held when no session opens, or typing would reach no window.
    test.windows->remove(3);
    EXPECT_FALSE(switcher.beginSession(false)) << "no window, no session";
    EXPECT_FALSE(test.keyEvents->keyboardHeld);
}

TEST_F(WindowSwitcherTest, ReleasingTheSessionModifierCommits) {
    switcher.start();
    // The session opens on window 2, the next Tab moves to 1 and Shift+Tab goes back to 2, which
    // is what the release of Super then activates.
    test.keyEvents->press(tab, super);
    key(tab);
    test.keyEvents->changeModifiers(super | shift);
    key(tab, {}, super | shift); // back by one
    test.keyEvents->changeModifiers(super);
    EXPECT_TRUE(switcher.sessionActive()) << "Shift's release neither commits nor cancels";
    test.keyEvents->changeModifiers(0);
    EXPECT_FALSE(switcher.sessionActive());
    EXPECT_FALSE(test.keyEvents->keyboardHeld);
    EXPECT_EQ(test.windows->activations, (std::vector<WindowId>{2}));
    EXPECT_FALSE(switcher.panel().isShown());

    // An Alt+Tab session ignores Super and ends with Alt.
    switcher.setUseOptionTab(true);
    // Window 2 has just been activated, so it is now the one in front and the new session starts
    // on 3.
    test.keyEvents->press(tab, alt);
    test.keyEvents->changeModifiers(alt | super);
    test.keyEvents->changeModifiers(alt);
    EXPECT_TRUE(switcher.sessionActive());
    test.keyEvents->changeModifiers(0);
    EXPECT_EQ(test.windows->activations, (std::vector<WindowId>{2, 3}));
}

TEST_F(WindowSwitcherTest, AQuickTapCommitsAtOnce) {
    switcher.start();
    // The release happened before the module held the keyboard, so no event will report it.
    // Without asking what is held at that moment, the session would stay open waiting for a
    // release that never comes.
    test.keyEvents->heldOnceHolding = 0; // Super was up before the keyboard was held
    test.keyEvents->press(tab, super);
    EXPECT_FALSE(switcher.sessionActive());
    EXPECT_FALSE(test.keyEvents->keyboardHeld);
    EXPECT_EQ(test.windows->activations, (std::vector<WindowId>{2}));
}

TEST_F(WindowSwitcherTest, EscapeCancelsAndTheLaterReleaseDoesNothing) {
    switcher.start();
    test.keyEvents->press(tab, super);
    key(escape);
    EXPECT_FALSE(switcher.sessionActive());
    EXPECT_FALSE(test.keyEvents->keyboardHeld);
    // Super goes up after the session has ended. The release must not commit the cancelled choice,
    // so the module may not keep it.
    test.keyEvents->changeModifiers(0);
    EXPECT_TRUE(test.windows->activations.empty());

    // Escape activated nothing, so the order is unchanged and the new session starts on 2 again.
    // Return then commits while Super is still down.
    test.keyEvents->press(tab, super);
    key(returnKey);
    EXPECT_EQ(test.windows->activations, (std::vector<WindowId>{2})) << "Return commits";
}

TEST_F(WindowSwitcherTest, TypingNarrowsAndOnlyAlphanumericKeysCount) {
    switcher.start();
    test.keyEvents->press(tab, super);
    key(29, QStringLiteral("3")); // the 0 row's "3" key: code aside, its text counts
    // A comma is neither a letter, a digit nor a space, so the query stays at 3. That matches
    // Window 3 and App 103 and no other window.
    key(43, QStringLiteral(","));
    EXPECT_EQ(switcher.panel().model().filter(), QStringLiteral("3"));
    EXPECT_EQ(selected(), 3u);
    key(backspace);
    EXPECT_EQ(switcher.panel().model().windows().size(), 3u);
    EXPECT_TRUE(switcher.sessionActive());

    struct Case {
        QString text;
        std::optional<QString> typed;
    };
    // Letters outside ASCII count as well. The e with a combining accent is the harder case: the
    // accent alone is a mark and not a letter, yet it must stay with its base. Empty text gives no
    // value at all, not an empty string, so such a key never touches the query.
    for (const Case& c : {Case{"a", "a"}, Case{"7", "7"}, Case{" ", " "}, Case{"ж", "ж"}, Case{"é", "é"},
                          Case{"e\u0301", "e\u0301"}, Case{".", std::nullopt}, Case{"\t", std::nullopt},
                          Case{"", std::nullopt}})
        EXPECT_EQ(WindowSwitcherFeature::typedCharacters({std::nullopt, shift, c.text}), c.typed)
            << c.text.toStdString();
}

// Four windows of four applications, and four keys that each remove one. The session goes on while
// a window is left; the last removal ends it, and there is then nothing to activate.
TEST_F(WindowSwitcherTest, ActionKeysEndAnEmptiedSessionWithoutActivating) {
    addWindow(4, QStringLiteral("Window 4"), 104);
    test.windows->setActive(3);
    switcher.start();
    test.keyEvents->press(tab, super);
    key(m, QStringLiteral("m"));
    EXPECT_EQ(test.windows->minimizations, (std::vector<WindowId>{3}));
    EXPECT_EQ(switcher.panel().model().filter(), QString()) << "W, M, H and Q never reach the query";
    key(h, QStringLiteral("h"));
    key(w, QStringLiteral("w"));
    EXPECT_TRUE(switcher.sessionActive());
    // One window is left by now. Quitting its application empties the grid, so this key must also
    // give the keyboard back, without waiting for Super to go up.
    key(q, QStringLiteral("q"));
    EXPECT_FALSE(switcher.sessionActive());
    EXPECT_FALSE(test.keyEvents->keyboardHeld);
    EXPECT_TRUE(test.windows->activations.empty());
}

TEST_F(WindowSwitcherTest, AChosenMinimisedWindowIsBroughtBack) {
    addWindow(7, QStringLiteral("Away"), 107, true);
    switcher.start();
    // Going backwards wraps to the end of the list, and minimised windows are listed last, so
    // window 7 is selected at once.
    test.keyEvents->press(tab, super | shift); // the last: the minimised one
    ASSERT_EQ(selected(), 7u);
    test.keyEvents->changeModifiers(0);
    EXPECT_EQ(test.windows->activations, (std::vector<WindowId>{7}));
    EXPECT_FALSE(test.windows->window(7)->minimized);

    switcher.setIncludeMinimized(false);
    // The commit above restored the window, so it has to be minimised again before the setting can
    // leave it out.
    test.windows->minimize(7);
    test.keyEvents->press(tab, super | shift);
    EXPECT_NE(selected(), 7u);
    switcher.endSession(false);
}

TEST_F(WindowSwitcherTest, AClickOnACellCommits) {
    switcher.start();
    test.keyEvents->press(tab, super);
    // The third cell of 3, 2, 1 is window 1. The click ends the session while Super is still held.
    switcher.panel().click(2);
    EXPECT_FALSE(switcher.sessionActive());
    EXPECT_EQ(test.windows->activations, (std::vector<WindowId>{1}));
}

// While the keyboard is held no other program receives keys, so each way out has to release it: a
// refusal, a stop in mid-session and the destruction of the module.
TEST_F(WindowSwitcherTest, TheKeyboardIsGivenBackOnEveryEnd) {
    // Refused: no session, nothing shown.
    switcher.start();
    // Another program may already hold the keyboard. The session then has to be given up before
    // the panel appears, as a panel without keys could not be closed by them.
    test.keyEvents->keyboardRefused = true;
    test.keyEvents->press(tab, super);
    EXPECT_FALSE(switcher.sessionActive());
    EXPECT_FALSE(switcher.panel().isShown());
    test.keyEvents->keyboardRefused = false;

    // Stopping the module mid-session.
    test.keyEvents->press(tab, super);
    ASSERT_TRUE(test.keyEvents->keyboardHeld);
    // Stopping counts as a cancel: the session ends and the selected window is not activated.
    switcher.stop();
    EXPECT_FALSE(switcher.sessionActive());
    EXPECT_FALSE(test.keyEvents->keyboardHeld);
    EXPECT_FALSE(switcher.panel().isShown());
    EXPECT_TRUE(test.windows->activations.empty());
    EXPECT_TRUE(test.keyEvents->taken.empty()) << "Super+Tab goes back to the window manager";

    // The module going mid-session.
    auto other = std::make_unique<WindowSwitcherFeature>(test.context);
    other->start();
    test.keyEvents->press(tab, super);
    ASSERT_TRUE(test.keyEvents->keyboardHeld);
    // No stop() comes first: the destructor alone has to release both the keyboard and the taken
    // keys.
    other.reset();
    EXPECT_FALSE(test.keyEvents->keyboardHeld);
    EXPECT_TRUE(test.keyEvents->taken.empty());
}

TEST_F(WindowSwitcherTest, ARefusedCombinationIsRetriedEveryTwoAndAHalfSeconds) {
    // One of the two combinations is refused. The tap counts as installed when it has the full
    // set, so it stays uninstalled and goes on trying.
    test.keyEvents->refused = {{tab, super | shift}};
    switcher.start();
    EXPECT_FALSE(switcher.tapInstalled());
    EXPECT_TRUE(switcher.retrying());
    // This runs the first retry, which is still refused. The next is due at 5000, so clearing the
    // refusal changes nothing at 4999 and the last millisecond installs the tap.
    test.scheduler->advance(std::chrono::milliseconds(2500));
    EXPECT_FALSE(switcher.tapInstalled());
    test.keyEvents->refused.clear();
    test.scheduler->advance(std::chrono::milliseconds(2499));
    EXPECT_FALSE(switcher.tapInstalled());
    test.scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(switcher.tapInstalled());
    EXPECT_FALSE(switcher.retrying());

    // Without Accessibility nothing is taken until the grant is seen.
    switcher.stop();
    test.permissions->accessibility = false;
    // The module learns of the permission through the monitor, which has to look again before the
    // start, or the earlier grant would still stand.
    test.permissionsMonitor.refresh();
    switcher.start();
    EXPECT_TRUE(test.keyEvents->taken.empty());
    EXPECT_TRUE(switcher.retrying());
    test.permissions->accessibility = true;
    // The grant alone installs the tap. The scheduler is not advanced here, so no retry can have
    // done it.
    test.permissionsMonitor.refresh();
    EXPECT_TRUE(switcher.tapInstalled());
    // Stopping also has to end the retries, or a later one could take the keys back for a module
    // that is off.
    switcher.stop();
    EXPECT_FALSE(switcher.retrying());
}

TEST_F(WindowSwitcherTest, SettingsAreStoredAndReadByTheNextSession) {
    EXPECT_TRUE(switcher.includeMinimized());
    EXPECT_TRUE(switcher.showThumbnails());
    EXPECT_FALSE(switcher.useOptionTab());
    switcher.setShowThumbnails(false);
    switcher.setIncludeMinimized(false);
    switcher.setUseOptionTab(true);
    EXPECT_EQ(test.defaults.boolean(QStringLiteral("switcher.showThumbnails")), false);
    EXPECT_EQ(test.defaults.boolean(QStringLiteral("switcher.includeMinimized")), false);
    EXPECT_EQ(test.defaults.boolean(QStringLiteral("switcher.optionTab")), true);

    // The session is opened without start(), which shows that it reads the settings when it begins
    // and needs no tap. With previews off, no capture is requested either.
    ASSERT_TRUE(switcher.beginSession(false));
    EXPECT_FALSE(switcher.panel().model().showThumbnails);
    EXPECT_TRUE(test.screenCapture->requests.empty());
    switcher.endSession(false);
    switcher.setShowThumbnails(true);
    // The setting is on again, but previews need both the setting and the grant. The session still
    // opens, showing the grid without pictures.
    test.permissions->screenRecording = false;
    ASSERT_TRUE(switcher.beginSession(false));
    EXPECT_FALSE(switcher.panel().model().showThumbnails) << "previews want the screen-recording grant";
    switcher.endSession(false);
}

} // namespace
} // namespace kuvo
