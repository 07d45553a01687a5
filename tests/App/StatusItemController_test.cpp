#include "App/FeatureManager.h"
#include "App/ModuleIcons.h"
#include "App/StatusItemController.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Support/Localization.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

struct StatusItemControllerTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    QAction* find(const QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    TestPlatform test;
    FeatureManager features{test.context};
};

TEST_F(StatusItemControllerTest, ModuleIconsStoreOnlyAvailableIdsAndStartFromTheStoredChoice) {
    test.defaults.set(ModuleIcons::key(QStringLiteral("sound")), true);
    ModuleIcons icons(test.defaults);
    EXPECT_EQ(icons.enabled(), QSet<QString>{QStringLiteral("sound")});
    icons.set(QStringLiteral("switcher"), true);
    EXPECT_FALSE(test.defaults.contains(ModuleIcons::key(QStringLiteral("switcher"))));
    EXPECT_EQ(icons.enabled().size(), 1);
}

TEST_F(StatusItemControllerTest, SwitchingAModuleIconAddsAndRemovesItsTrayIcon) {
    test.defaults.set(ModuleIcons::key(QStringLiteral("tools")), true);
    StatusItemController controller(test.context, features);
    EXPECT_EQ(controller.moduleItemIds(), QStringList{QStringLiteral("tools")});
    ModuleIcons& icons = *ModuleIcons::shared();

    icons.set(QStringLiteral("sound"), true);
    QSystemTrayIcon* sound = controller.moduleItem(QStringLiteral("sound"));
    ASSERT_NE(sound, nullptr);
    icons.set(QStringLiteral("sound"), true); // already there: no second icon
    EXPECT_EQ(controller.moduleItem(QStringLiteral("sound")), sound);
    EXPECT_EQ(controller.moduleItemIds(), (QStringList{QStringLiteral("tools"), QStringLiteral("sound")}));
    EXPECT_TRUE(test.defaults.boolean(ModuleIcons::key(QStringLiteral("sound"))).value_or(false));

    icons.set(QStringLiteral("tools"), false);
    EXPECT_EQ(controller.moduleItemIds(), QStringList{QStringLiteral("sound")});
    EXPECT_FALSE(test.defaults.boolean(ModuleIcons::key(QStringLiteral("tools"))).value_or(true));

    // A module's menu is its section and Settings…, rebuilt when it opens.
    QMenu* menu = sound->contextMenu();
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    EXPECT_NE(find(*menu, QStringLiteral("Mute the output")), nullptr);
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Settings…"));
    Q_EMIT menu->aboutToHide();
}

TEST_F(StatusItemControllerTest, MainMenuIsRebuiltAtEveryOpeningAndActsOnTheModules) {
    StatusItemController controller(test.context, features);
    QMenu& menu = *controller.mainMenu();
    EXPECT_TRUE(menu.actions().isEmpty()); // never filled before it opens
    Q_EMIT menu.aboutToShow();
    QAction* modules = find(menu, QStringLiteral("Modules"));
    ASSERT_NE(modules, nullptr);
    QAction* clipboard = nullptr;
    for (QAction* action : modules->menu()->actions())
        if (action->data().isNull() && action->text() == features.clipboard().displayName())
            clipboard = action;
    ASSERT_NE(clipboard, nullptr);
    const bool wasOn = features.clipboard().isEnabled();
    clipboard->trigger();
    EXPECT_EQ(features.clipboard().isEnabled(), !wasOn);
    Q_EMIT menu.aboutToHide();

    Q_EMIT menu.aboutToShow();
    EXPECT_EQ(find(menu, QStringLiteral("Clipboard history…")) != nullptr, !wasOn);
    Q_EMIT menu.aboutToHide();
}

TEST_F(StatusItemControllerTest, MissingAccessibilityShowsTheWarningThatAsksForIt) {
    test.permissions->accessibility = false;
    StatusItemController controller(test.context, features);
    QMenu& menu = *controller.mainMenu();
    Q_EMIT menu.aboutToShow();
    QAction* warning = find(menu, QStringLiteral("⚠️ Accessibility permission missing…"));
    ASSERT_NE(warning, nullptr);
    warning->trigger();
    EXPECT_EQ(test.permissions->accessibilityRequests, 1);
    EXPECT_EQ(test.permissions->settingsOpened, 1);
}

TEST_F(StatusItemControllerTest, UndoLayoutShowsTheShortcutInForce) {
    const ShortcutBinding undo{QStringLiteral("layouts.undo"), 90, QStringLiteral("Undo"),
                               Shortcut{29, 0x1000 | 0x800}};
    test.shortcuts.remember(undo, [] {});
    StatusItemController controller(test.context, features);
    EXPECT_EQ(controller.menuState().undoLayoutShortcut, undo.fallback.display());
    const Shortcut rebound{32, 0x1000 | 0x200};
    test.shortcuts.set(rebound, undo);
    EXPECT_EQ(controller.menuState().undoLayoutShortcut, rebound.display());
    test.shortcuts.set(std::nullopt, undo);
    EXPECT_FALSE(controller.menuState().undoLayoutShortcut.has_value());
}

} // namespace
} // namespace kuvo
