// The modules' status-menu blocks: what each shows for a given state, and what the working ones do.

#include "App/FeatureManager.h"
#include "Fakes/MenuLines.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/Windows/SnappingFeature.h"
#include "KuvoKit/PilwickSettings.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The expected lines are English text, so the language is pinned for each test and released
// afterwards. The platform fakes are declared before the features built on their context, and so
// outlive them.
struct ModuleMenusTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Renders the entries into the shared menu and returns them as text: "#" is a heading, ">" a
    // submenu, "[x]" a checked entry and "(off)" a disabled one. The menu is cleared first, so
    // findAction and findSubmenu see only the latest rendering, and actions found earlier must not
    // be used after another call.
    QStringList lines(const StatusMenuEntries& entries) {
        menu.clear();
        StatusMenuBuilder::append(menu, entries);
        return menuLines(menu);
    }

    TestPlatform test;
    FeatureManager features{test.context};
    QMenu menu;
};

TEST_F(ModuleMenusTest, ToolsShowTheMicrophoneAndDesktopIconStates) {
    ToolsFeature& tools = features.tools();
    // The two flags after the name are output and input, so this device is a microphone only.
    FakeAudioSystem::Device mic{{7, QStringLiteral("Mic"), false, true}, QStringLiteral("mic")};
    mic.muted = true;
    test.audio->add(mic);
    // The output comes first, then the input; 0 stands for no default.
    test.audio->setDefaults(0u, 7u);
    // The scrolling capture is not offered until it does its work.
    EXPECT_EQ(lines(tools.menuEntries()),
              (QStringList{"# Tools", "Capture an area…", "Scrolling capture…", "Copy text from the screen…",
                           "[x] Mute the microphone", "Lock the keyboard for 30 s (to clean it)",
                           "[ ] Hide desktop icons"}));
    // A desktop without a setting for its icons: no entry for them.
    test.desktopIcons->available = false;
    EXPECT_EQ(lines(tools.menuEntries()).back(), QStringLiteral("Lock the keyboard for 30 s (to clean it)"));
    // The module's own menu starts with a separator, whereas menuEntries starts with the heading.
    EXPECT_EQ(lines(tools.ownStatusMenu()).front(), QStringLiteral("---"));
    // A disabled module gives no sections at all, rather than greyed entries.
    tools.setEnabled(false);
    EXPECT_TRUE(tools.statusMenuSections().empty());
}

TEST_F(ModuleMenusTest, SoundShowsTheServersDevicesAndSetsTheDefaultsAndMute) {
    FakeAudioSystem& audio = *test.audio;
    SoundFeature& sound = features.sound();
    // No server, or one without devices: the names read "—" and nothing is offered.
    EXPECT_EQ(lines(sound.statusMenuSections().at(0).entries),
              (QStringList{"# Sound", "> Output: — (off)", "> Input: — (off)", "[ ] Mute the output (off)"}));

    audio.add({{7, QStringLiteral("Speakers"), true, false}, QStringLiteral("a")});
    audio.add({{9, QStringLiteral("Headphones"), true, false}, QStringLiteral("b")});
    audio.add({{12, QStringLiteral("Mic"), false, true}, QStringLiteral("c")});
    audio.setDefaults(7, 0); // the server has no default input
    // The devices are on the server before the start, so the next menu already names them.
    sound.start();
    EXPECT_EQ(lines(sound.statusMenuSections().at(0).entries),
              (QStringList{"# Sound", "> Output: Speakers", "> Input: —", "[ ] Mute the output"}));
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Output: Speakers"))),
              (QStringList{"[x] Speakers", "[ ] Headphones"}));
    // The microphone is offered but unchecked, because the server has no default input yet.
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Input: —"))), QStringList{"[ ] Mic"});

    findSubmenu(menu, QStringLiteral("Output: Speakers"))->actions().at(1)->trigger();
    findSubmenu(menu, QStringLiteral("Input: —"))->actions().at(0)->trigger();
    // This entry was built while device 7 was the default, yet it mutes 9: the target is looked up
    // when the entry is triggered, after the new output was chosen two lines above.
    findAction(menu, QStringLiteral("Mute the output"))->trigger();
    // The argument picks the direction: false for the output, true for the input.
    EXPECT_EQ(audio.defaultDevice(false), 9u);
    EXPECT_EQ(audio.defaultDevice(true), 12u);
    EXPECT_TRUE(audio.isMuted(9)) << "the default output once the choice was read back";
    EXPECT_FALSE(audio.isMuted(7));

    // The next opening shows the new state; the mute entry follows the device's real mute.
    audio.changeFromOutside(9, [](FakeAudioSystem::Device& d) { d.muted = false; });
    EXPECT_EQ(lines(sound.ownStatusMenu()),
              (QStringList{"---", "# Sound", "> Output: Headphones", "> Input: Mic", "[ ] Mute the output"}));
    audio.changeFromOutside(9, [](FakeAudioSystem::Device& d) { d.muted = true; });
    EXPECT_EQ(lines(sound.ownStatusMenu()),
              (QStringList{"---", "# Sound", "> Output: Headphones", "> Input: Mic", "[x] Mute the output"}));
    // The entry is a toggle, so triggering it while checked unmutes the device.
    findAction(menu, QStringLiteral("Mute the output"))->trigger();
    EXPECT_FALSE(audio.isMuted(9));
}

TEST_F(ModuleMenusTest, LayoutsShowTheUndoShortcutInForce) {
    SnappingFeature& snapping = features.snapping();
    SnappingFeature::MenuState state;
    // Called only to fill the menu; the submenu is read on the next line. A default state has no
    // layouts and nothing to undo, which leaves the save entry alone, without a separator.
    lines(snapping.menuEntries(state));
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Window layouts"))),
              QStringList{"Save the current layout…"});

    // A layout without a shortcut shows its name alone, with no padding after it.
    state.layouts = {{QStringLiteral("Work"), QStringLiteral("Ctrl+Alt+1")},
                     {QStringLiteral("Cleared"), std::nullopt}};
    state.canUndoLayout = true;
    // The menu shows the text handed over in the state, so a rebound shortcut appears as it is.
    state.undoLayoutShortcut = QStringLiteral("Ctrl+Shift+U"); // rebound from its default
    lines(snapping.menuEntries(state));
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Window layouts"))),
              (QStringList{"Work   Ctrl+Alt+1", "Cleared", "---", "Undo the last layout   Ctrl+Shift+U",
                           "Save the current layout…"}));
    // An assertion rather than an expectation, since the next line indexes the first section.
    ASSERT_EQ(snapping.statusMenuSections().size(), 1u);
    EXPECT_EQ(snapping.statusMenuSections()[0].band, StatusMenuSection::Band::arrangement);
}

TEST_F(ModuleMenusTest, TheCountdownShowsItsTimeAndPhase) {
    NotchFeature& notch = features.notch();
    // The timer runs on the fixture's fakes but lives only in this test, while the feature keeps a
    // pointer to it. It must be detached at the end, because the features are destroyed later.
    NotchTimer timer{test.defaults, *test.clock, *test.scheduler, nullptr, nullptr, nullptr};
    notch.setTimer(&timer);
    // Sections are reduced to their bands, so the test can tell whether a session block is present
    // and whether it comes first.
    const auto sessions = [&notch] {
        QStringList bands;
        for (const StatusMenuSection& section : notch.statusMenuSections())
            bands << (section.band == StatusMenuSection::Band::session ? "session" : "other");
        return bands;
    };
    EXPECT_FALSE(sessions().contains(QStringLiteral("session"))) << "no countdown set";
    EXPECT_TRUE(notch.statusItemBadge().title.isEmpty());

    // Four minutes less 50 s leaves 190 s, shown as 03:10. Time does not advance again in this
    // test, so the same figure is expected after resuming.
    timer.start(4, NotchTimer::Mode::simple);
    test.scheduler->advance(std::chrono::seconds(50));
    timer.pause();
    EXPECT_EQ(lines(notch.timerEntries()),
              (QStringList{"# Timer", "03:10 · Timer (off)", "Resume", "Stop the timer"}));
    EXPECT_EQ(notch.statusItemBadge().title, QStringLiteral("03:10 · paused"));
    EXPECT_GT(notch.statusItemBadge().priority, 0) << "before the keep-awake time";
    EXPECT_EQ(sessions().front(), QStringLiteral("session"));
    findAction(menu, QStringLiteral("Resume"))->trigger();
    EXPECT_TRUE(timer.running());
    // Pause and Resume share the third place in the list; which one stands there depends on
    // whether the timer runs.
    EXPECT_EQ(lines(notch.timerEntries()).at(2), QStringLiteral("Pause"));
    EXPECT_EQ(notch.statusItemBadge().title, QStringLiteral("03:10"));
    findAction(menu, QStringLiteral("Pause"))->trigger();
    EXPECT_FALSE(timer.running());
    // Pausing changed the entries, so the menu is rendered again before the next look-up.
    lines(notch.timerEntries());
    findAction(menu, QStringLiteral("Stop the timer"))->trigger();
    EXPECT_EQ(timer.total(), 0);
    // Stopping clears the countdown, and the whole block goes with it, heading included.
    EXPECT_TRUE(notch.timerEntries().empty());
    // Detached before the local timer goes out of scope.
    notch.setTimer(nullptr);
}

TEST_F(ModuleMenusTest, ThePilwickRowsStorePresenceAndArrival) {
    NotchFeature& notch = features.notch();
    PilwickSettings settings(test.defaults);
    // The menu rows read and write the shared settings, so these must be in place before the first
    // rendering and removed before the local object dies.
    PilwickSettings::setShared(&settings);
    // Renders anew on each call, so every reading shows the settings as they stand at that moment.
    const auto submenu = [this, &notch] {
        lines(notch.pilwickEntries());
        return menuLines(*findSubmenu(menu, QStringLiteral("Pilwick")));
    };
    // Nothing has been stored yet, so the checked rows are the defaults of the two settings.
    EXPECT_EQ(submenu(),
              (QStringList{"# Where he lives", "[ ] Always beside the notch", "[x] While Claude Code is open",
                           "[ ] Only in notices", "[ ] Off", "---", "# Flying arrival",
                           "[ ] Every new session", "[x] Only the first of the day", "[ ] Never"}));
    findAction(*findSubmenu(menu, QStringLiteral("Pilwick")), QStringLiteral("Always beside the notch"))
        ->trigger();
    EXPECT_EQ(settings.presence(), PilwickPresence::always);
    // The choice is also written to the stored defaults under its key, as text, and not just kept
    // in the settings object.
    EXPECT_EQ(test.defaults.string(QStringLiteral("pilwick.presence")), QStringLiteral("always"));
    lines(notch.pilwickEntries());
    findAction(*findSubmenu(menu, QStringLiteral("Pilwick")), QStringLiteral("Never"))->trigger();
    EXPECT_EQ(test.defaults.string(QStringLiteral("pilwick.arrival")), QStringLiteral("never"));

    // With the mascot off, when it arrives cannot be chosen.
    settings.setPresence(PilwickPresence::off);
    // The first six rows are the presence heading, its four choices and the separator, so mid(6)
    // starts at the arrival heading. The stored choice stays checked though it is disabled, so it
    // is not lost while the mascot is off.
    EXPECT_EQ(submenu().mid(6), (QStringList{"# Flying arrival", "[ ] Every new session (off)",
                                             "[ ] Only the first of the day (off)", "[x] Never (off)"}));
    PilwickSettings::setShared(nullptr);
}

// Both menus switch the same paused state but word the entry differently, so each look-up must use
// the text of the menu rendered last. Pausing from the first shows as checked in the second, and
// unchecking it there resumes.
TEST_F(ModuleMenusTest, ClipboardPausesFromEitherMenu) {
    ClipboardFeature& clipboard = features.clipboard();
    ASSERT_EQ(clipboard.statusMenuSections().size(), 1u);
    EXPECT_EQ(lines(clipboard.statusMenuSections()[0].entries),
              (QStringList{"Clipboard history…", "[ ] Pause the clipboard history"}));
    findAction(menu, QStringLiteral("Pause the clipboard history"))->trigger();
    EXPECT_TRUE(clipboard.paused());
    EXPECT_EQ(lines(clipboard.ownStatusMenu()), (QStringList{"Clipboard history…", "[x] Pause the history"}));
    findAction(menu, QStringLiteral("Pause the history"))->trigger();
    EXPECT_FALSE(clipboard.paused());
}

} // namespace
} // namespace kuvo
