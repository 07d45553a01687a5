#include "App/BaseFeature.h"
#include "App/FeatureManager.h"
#include "Fakes/TestPlatform.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoToggle.h"
#include "UI/AppearanceRow.h"
#include "UI/HomePage.h"
#include "UI/KuvoModuleHeader.h"
#include "UI/LoginItem.h"
#include "UI/ModuleIconsSection.h"
#include "UI/PermissionRow.h"
#include "UI/SettingRow.h"
#include "UI/SettingsNavigation.h"
#include "UI/SettingsPage.h"
#include "UI/SettingsPageFactory.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

class FakeLoginItem : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    std::optional<QString> setEnabled(bool on) override {
        if (failure) return failure;
        enabled = on;
        return std::nullopt;
    }
    bool enabled = false;
    std::optional<QString> failure;
};

struct PageFixture : ::testing::Test {
    TestPlatform test;
    FeatureManager manager{test.context};
    SettingsNavigation navigation{&test.defaults};
    FakeLoginItem login;

    SettingsPageContext context() {
        SettingsPageContext result{manager, test.defaults, navigation};
        result.loginItem = &login;
        return result;
    }
};

TEST(SettingsPage, CatalogueOrderRawValuesAndFeaturePages) {
    QStringList raws;
    for (const SettingsPage page : SettingsPages::allCases)
        raws << SettingsPages::rawValue(page);
    EXPECT_EQ(raws, QStringList({"home", "keepAwake", "switcher", "notch", "snapping", "clipboard", "tools",
                                 "sound", "performance", "commandBar", "about"}));
    EXPECT_FALSE(SettingsPages::fromRaw("commandbar"));
    EXPECT_EQ(SettingsPages::title(SettingsPage::keepAwake), QStringLiteral("Keep awake"));
    EXPECT_EQ(SettingsPages::forFeature("keepawake"), SettingsPage::keepAwake);
    EXPECT_FALSE(SettingsPages::forFeature("commandbar"));
    EXPECT_EQ(SettingsPages::color(SettingsPage::notch), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
}

TEST_F(PageFixture, HomeModuleSwitchesStoreAndFollowTheModule) {
    HomePage page(context());
    BaseFeature& keepAwake = *manager.all().front();
    std::vector<KuvoToggle*> toggles;
    for (KuvoToggle* toggle : page.findChildren<KuvoToggle*>())
        if (toggle->accessibleName() == keepAwake.displayName()) toggles.push_back(toggle);
    ASSERT_GE(toggles.size(), 1u);
    KuvoToggle* toggle = toggles.front();
    const bool was = keepAwake.isEnabled();
    toggle->click();
    EXPECT_EQ(keepAwake.isEnabled(), !was);
    EXPECT_EQ(test.defaults.boolean(BaseFeature::enabledKey(keepAwake.featureID())), !was);
    keepAwake.setEnabled(was);
    EXPECT_EQ(toggle->isChecked(), was);
}

TEST_F(PageFixture, HomeShowsTheAccessibilityWarningOnlyWhileMissing) {
    auto granted = context();
    EXPECT_TRUE(HomePage(granted).findChildren<PermissionRow*>().isEmpty());
    auto missing = context();
    missing.accessibilityGranted = false;
    HomePage page(missing);
    ASSERT_EQ(page.findChildren<PermissionRow*>().size(), 1);
}

TEST_F(PageFixture, LoginSwitchShowsTheRealStateAndTheFailure) {
    HomePage page(context());
    page.setLogin(true);
    EXPECT_TRUE(login.enabled);
    EXPECT_TRUE(page.loginToggle()->toggle()->isChecked());
    login.failure = QStringLiteral("disk full");
    page.setLogin(false);
    EXPECT_TRUE(page.loginToggle()->toggle()->isChecked());
    EXPECT_EQ(page.loginToggle()->label()->subtitle()->text(),
              QStringLiteral("Couldn't change it: disk full"));
    login.failure.reset();
    page.setLogin(false);
    EXPECT_FALSE(page.loginToggle()->toggle()->isChecked());
    EXPECT_EQ(page.loginToggle()->label()->subtitle()->text(),
              QStringLiteral("So the modules are always available."));
}

TEST_F(PageFixture, AppearanceRowStoresAndAppliesAtOnce) {
    const QPalette before = QApplication::palette();
    test.defaults.set(KuvoAppearances::defaultsKey, "Dark");
    AppearanceRow row(test.defaults, KuvoLanguage::es);
    EXPECT_EQ(row.label()->title()->text(), QStringLiteral("Apariencia"));
    EXPECT_EQ(row.picker()->selection(), QVariant(QStringLiteral("system")));
    row.picker()->choose(QStringLiteral("dark"));
    EXPECT_EQ(test.defaults.string(KuvoAppearances::defaultsKey), QStringLiteral("dark"));
    EXPECT_TRUE(kuvoIsDark(QApplication::palette()));
    test.defaults.set(KuvoAppearances::defaultsKey, "light");
    EXPECT_EQ(row.picker()->selection(), QVariant(QStringLiteral("light")));
    QApplication::setPalette(before);
}

TEST_F(PageFixture, ModuleIconsListsFiveModulesAndGreysOutSwitchedOffOnes) {
    for (BaseFeature* feature : manager.all())
        feature->setEnabled(true);
    manager.all()[4]->setEnabled(false); // clipboard
    ModuleIconsSection section(manager, test.defaults);
    QStringList titles;
    for (SettingRow* row : section.moduleRows())
        titles << row->label()->title()->text();
    EXPECT_EQ(titles, QStringList({"Keep awake", "Clipboard history", "Tools", "Sound", "Window shortcuts"}));
    SettingRow* clipboard = section.moduleRows()[1];
    EXPECT_FALSE(clipboard->control()->isEnabled());
    EXPECT_FALSE(clipboard->label()->subtitle()->isHidden());
    EXPECT_TRUE(section.moduleRows()[0]->label()->subtitle()->isHidden());
    static_cast<KuvoToggle*>(section.moduleRows()[0]->control())->click();
    EXPECT_EQ(test.defaults.boolean(ModuleIconsSection::iconKey("keepawake")), true);
}

TEST_F(PageFixture, UnbuiltModulePagesShowTheHeaderWhoseSwitchDrivesTheModule) {
    QWidget* page = SettingsPageFactory::build(SettingsPage::clipboard, context());
    std::unique_ptr<QWidget> owner(page);
    const auto headers = page->findChildren<KuvoModuleHeader*>();
    ASSERT_EQ(headers.size(), 1);
    BaseFeature& clipboard = *manager.all()[4];
    const bool was = clipboard.isEnabled();
    headers.front()->toggle()->click();
    EXPECT_EQ(clipboard.isEnabled(), !was);
    clipboard.setEnabled(was);
    EXPECT_EQ(headers.front()->toggle()->isChecked(), was);
}

TEST_F(PageFixture, DrawnEnabledPagesNeitherStartNorStoreModules) {
    for (BaseFeature* feature : manager.all()) {
        feature->setEnabled(true);
        feature->setEnabled(false);
    }
    const std::string before = test.defaults.object(BaseFeature::enabledKey("clipboard"))->dump();
    auto drawn = context();
    drawn.drawEnabled = true;
    std::unique_ptr<QWidget> page(SettingsPageFactory::build(SettingsPage::clipboard, drawn));
    HomePage home(drawn);
    for (KuvoToggle* toggle : home.findChildren<KuvoToggle*>())
        toggle->click();
    for (BaseFeature* feature : manager.all())
        EXPECT_FALSE(feature->isEnabled()) << qPrintable(feature->featureID());
    EXPECT_EQ(test.defaults.object(BaseFeature::enabledKey("clipboard"))->dump(), before);
    EXPECT_TRUE(page->findChildren<KuvoModuleHeader*>().front()->toggle()->isChecked());
}

} // namespace
} // namespace kuvo
