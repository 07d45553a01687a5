// The status-menu blocks of the modules whose work is still to come: what each shows for a given state.

#include "App/FeatureManager.h"
#include "Fakes/MenuLines.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/Windows/SnappingFeature.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

struct ModuleMenusTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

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
    EXPECT_EQ(lines(tools.menuEntries({true, false})),
              (QStringList{"# Tools", "Capture an area…", "Scrolling capture…", "Copy text from the screen…",
                           "[x] Mute the microphone", "Lock the keyboard for 30 s (to clean it)",
                           "[ ] Hide desktop icons"}));
    EXPECT_EQ(lines(tools.ownStatusMenu()).front(), QStringLiteral("---"));
    tools.setEnabled(false);
    EXPECT_TRUE(tools.statusMenuSections().empty());
}

TEST_F(ModuleMenusTest, SoundListsTheDevicesWithTheCurrentOneChecked) {
    SoundFeature::MenuState state;
    state.outputName = QStringLiteral("Speakers");
    state.inputName = QStringLiteral("Mic");
    state.outputDevices = {{7, QStringLiteral("Speakers")}, {9, QStringLiteral("Headphones")}};
    state.output = 7;
    EXPECT_EQ(lines(features.sound().menuEntries(state)),
              (QStringList{"# Sound", "> Output: Speakers", "> Input: Mic", "[ ] Mute the output"}));
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Output: Speakers"))),
              (QStringList{"[x] Speakers", "[ ] Headphones"}));
    EXPECT_TRUE(menuLines(*findSubmenu(menu, QStringLiteral("Input: Mic"))).isEmpty());
}

TEST_F(ModuleMenusTest, LayoutsShowTheUndoShortcutInForce) {
    SnappingFeature& snapping = features.snapping();
    SnappingFeature::MenuState state;
    lines(snapping.menuEntries(state));
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Window layouts"))),
              QStringList{"Save the current layout…"});

    state.layouts = {{QStringLiteral("Work"), QStringLiteral("Ctrl+Alt+1")},
                     {QStringLiteral("Cleared"), std::nullopt}};
    state.canUndoLayout = true;
    state.undoLayoutShortcut = QStringLiteral("Ctrl+Shift+U"); // rebound from its default
    lines(snapping.menuEntries(state));
    EXPECT_EQ(menuLines(*findSubmenu(menu, QStringLiteral("Window layouts"))),
              (QStringList{"Work   Ctrl+Alt+1", "Cleared", "---", "Undo the last layout   Ctrl+Shift+U",
                           "Save the current layout…"}));
    ASSERT_EQ(snapping.statusMenuSections().size(), 1u);
    EXPECT_EQ(snapping.statusMenuSections()[0].band, StatusMenuSection::Band::arrangement);
}

TEST_F(ModuleMenusTest, TheCountdownShowsItsTimeAndPhase) {
    NotchFeature& notch = features.notch();
    EXPECT_TRUE(notch.statusMenuSections().empty()) << "no countdown set";
    const auto paused =
        lines(notch.timerEntries({190, false, QStringLiteral("03:10"), QStringLiteral("Timer")}));
    EXPECT_EQ(paused, (QStringList{"# Timer", "⏱ 03:10 · Timer (off)", "Resume", "Stop the timer"}));
    EXPECT_EQ(lines(notch.timerEntries({190, true, QStringLiteral("03:10"), QStringLiteral("Timer")})).at(2),
              QStringLiteral("Pause"));
}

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
