// The paste keystroke waits for the window it is meant for, for our windows to let go of the keyboard and
// for held modifiers; when that does not come within its tries it types nothing.

#include "Features/Clipboard/PasteKeystroke.h"

#include "Fakes/FakeClock.h"
#include "Fakes/FakeKeyEvents.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeWindows.h"
#include "Platform/Shortcut.h"

#include <gtest/gtest.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

// Each test begins with window 7 listed and active and none of our windows focused. The tests move
// time themselves through the scheduler, so no test sleeps and each try happens at a known step.
class PasteKeystrokeTest : public ::testing::Test {
public:
    PasteKeystrokeTest() {
        windows.add({7, 100, QStringLiteral("Editor"), {}, false, {}, {}});
        windows.setActive(7);
    }
    void start(std::optional<WindowId> target = 7,
               PasteKeystroke::Keys pasteKeys = PasteKeystroke::Keys::controlV) {
        // The advance matches the delay given here, so the first try has already run when this
        // helper returns. Tests add later tries with retries().
        keystroke.start(50ms, target, pasteKeys, [this](bool typed) { outcome = typed; });
        scheduler.advance(50ms);
    }
    // Runs `n` more tries.
    void retries(int n) { scheduler.advance(PasteKeystroke::retryDelay * n); }

    // Members are built in this order and destroyed in reverse: the clock exists before the
    // scheduler takes its address, and the fakes outlive the keystroke that is built on them.
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeKeyEvents keys;
    FakeWindows windows;
    bool ourWindowFocused = false;
    PasteKeystroke keystroke{scheduler, keys, windows, [this] { return ourWindowFocused; }};
    // Stays empty until the callback runs, which keeps "still waiting" apart from "gave up"
    // (false).
    std::optional<bool> outcome;
};

const std::pair<std::uint32_t, std::uint32_t> ctrlV{9, Shortcut::control};

} // namespace

TEST_F(PasteKeystrokeTest, HeldModifiersHoldItBackUntilReleased) {
    for (const std::uint32_t held :
         {Shortcut::command, Shortcut::shift, Shortcut::option, Shortcut::control}) {
        // One fixture serves all four modifiers, so what the previous round sent and reported must
        // be cleared first.
        keys.sent.clear();
        outcome.reset();
        keys.held = held;
        start();
        retries(10);
        EXPECT_TRUE(keys.sent.empty());
        keys.held = 0;
        retries(1);
        EXPECT_EQ(keys.sent, std::vector{ctrlV}) << "held " << held;
        EXPECT_EQ(outcome, true);
        // A try left scheduled after the success would send a second keystroke within these forty
        // delays.
        retries(40);
        EXPECT_EQ(keys.sent.size(), 1u) << "once";
    }
}

TEST_F(PasteKeystrokeTest, NothingIsTypedWhenTheWaitRunsOut) {
    struct Case {
        const char* what;
        std::function<void(PasteKeystrokeTest&)> arrange;
        std::optional<WindowId> target = 7;
    };
    const std::vector<Case> cases{
        {"Super held past the last try", [](PasteKeystrokeTest& t) { t.keys.held = Shortcut::command; }},
        {"our window keeps the keyboard", [](PasteKeystrokeTest& t) { t.ourWindowFocused = true; }},
        {"another window is active", [](PasteKeystrokeTest& t) { t.windows.setActive(std::nullopt); }},
        {"no window was remembered", [](PasteKeystrokeTest&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        keys.sent.clear();
        keys.held = 0;
        ourWindowFocused = false;
        windows.setActive(7);
        outcome.reset();
        // Has to follow the resets above, which would otherwise undo what the case sets up.
        c.arrange(*this);
        start(c.target);
        // The first try was made in start(), so these are maxRetries further ones. The outcome
        // must then be false, not merely empty.
        retries(PasteKeystroke::maxRetries);
        EXPECT_TRUE(keys.sent.empty()) << c.what;
        EXPECT_EQ(outcome, false) << c.what;
    }
}

TEST_F(PasteKeystrokeTest, TheLastTryStillTypesWhenReady) {
    keys.held = Shortcut::shift;
    start();
    retries(PasteKeystroke::maxRetries - 1);
    // Released with one try left: the first and maxRetries - 1 more have found Shift held.
    keys.held = 0;
    retries(1);
    EXPECT_EQ(keys.sent, std::vector{ctrlV});
}

TEST_F(PasteKeystrokeTest, EachWindowGetsTheKeysThatPasteInIt) {
    using Keys = PasteKeystroke::Keys;
    struct Case {
        const char* applicationId;
        const char* wmClass;
        Keys keys;
        std::pair<std::uint32_t, std::uint32_t> sent;
    };
    // xterm binds no key to the clipboard: Shift+Insert pastes the primary selection.
    const std::vector<Case> cases{
        {"org.gnome.TextEditor", "gnome-text-editor", Keys::controlV, ctrlV},
        {"org.gnome.Terminal",
         "gnome-terminal-server",
         Keys::controlShiftV,
         {9, Shortcut::control | Shortcut::shift}},
        {"", "XTerm", Keys::shiftInsert, {114, Shortcut::shift}},
        {"xterm", "xterm", Keys::shiftInsert, {114, Shortcut::shift}},
        {"", "URxvt", Keys::shiftInsert, {114, Shortcut::shift}},
    };
    // The choice and the sending are checked apart: start() gets the expected keys from the table,
    // not the result of keysFor, so a wrong choice does not fail both checks. Rows with an empty
    // application id show that the window class alone can decide, in more than one letter case.
    for (const Case& c : cases) {
        EXPECT_EQ(
            PasteKeystroke::keysFor(QString::fromLatin1(c.applicationId), QString::fromLatin1(c.wmClass)),
            c.keys)
            << c.wmClass;
        keys.sent.clear();
        start(7, c.keys);
        EXPECT_EQ(keys.sent, std::vector{c.sent}) << c.wmClass;
    }
}
