#include "App/AppServices.h"
#include "App/ApplicationLaunchSteps.h"
#include "App/FeatureManager.h"
#include "App/SettingsWindowController.h"
#include "App/StatusItemController.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/TestPlatform.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Performance/MenuBarStats.h"
#include "Features/Performance/PerformancePage.h"
#include "Features/Performance/PerformanceServices.h"
#include "KuvoKit/KuvoKitServices.h"
#include "Support/CacheCleaner.h"
#include "Support/ClosableWindow.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The shared accessors the root sets, in the order it builds their services.
std::vector<const void*> accessors() {
    return {ShortcutStore::shared(),      HotKeyCenter::shared(),
            KuvoKitServices::shared(),    Toast::shared(),
            Notifier::shared(),           ModuleIcons::shared(),
            PermissionsMonitor::shared(), UpdaterController::shared(),
            CacheCleaner::shared(),       BatteryHistoryRecorder::shared(),
            AlertsMonitor::shared()};
}

TEST(AppServices, SetsEveryAccessorWhileItLivesAndClearsThemAllWhenItGoes) {
    const Defaults* standard = nullptr;
    {
        AppServices services(std::make_unique<Defaults>(), [] { return TestPlatform::fakePlatform(); });
        standard = &Defaults::standard();
        EXPECT_EQ(standard, &services.defaults());
        for (const void* accessor : accessors())
            EXPECT_NE(accessor, nullptr);
        EXPECT_EQ(UpdaterController::shared(), &services.updater());
        EXPECT_EQ(&services.context().toast, Toast::shared());
        EXPECT_EQ(&services.context().defaults, &services.defaults());
        EXPECT_EQ(AlertsMonitor::shared(), &services.performance().alerts());

        // The launch starts the alert checks (the default rules are on) and asks for today's battery
        // reading, which a machine without a battery does not have.
        ApplicationLaunchSteps steps(services, {});
        steps.startAlerts();
        EXPECT_TRUE(services.performance().alerts().isChecking());
        steps.recordBatteryToday();
        EXPECT_EQ(services.performance().batteryHistory().recordedDay(), std::nullopt);
        auto& power = static_cast<FakePowerSources&>(*services.platform().powerSources);
        const int reads = power.reads;
        steps.recordBatteryToday();
        EXPECT_GT(power.reads, reads) << "a day without a reading is tried again";

        // No module before the launch asks for them: a copy that hands over builds none.
        EXPECT_EQ(services.features(), nullptr);
        EXPECT_EQ(FeatureManager::shared(), nullptr);
        StatusItemController& item = services.buildStatusItem();
        FeatureManager* features = services.features();
        ASSERT_NE(features, nullptr);
        EXPECT_EQ(&services.buildFeatures(), features) << "built once";
        EXPECT_EQ(&services.buildStatusItem(), &item);
        EXPECT_EQ(FeatureManager::shared(), features);

        // The modules' way to the settings window is the window the root built.
        SettingsWindowController* window = services.settingsWindow();
        ASSERT_NE(window, nullptr);
        window->window().setAttribute(Qt::WA_DontShowOnScreen);
        services.context().showSettings(SettingsPage::about);
        EXPECT_TRUE(window->window().isVisible());
        EXPECT_EQ(services.defaults().string("kuvo.settings.lastPane"), QStringLiteral("about"));
        window->window().close();
    }
    for (const void* accessor : accessors())
        EXPECT_EQ(accessor, nullptr);
    EXPECT_EQ(FeatureManager::shared(), nullptr);
    EXPECT_EQ(MenuBarStats::shared(), nullptr);
    EXPECT_NE(&Defaults::standard(), standard);
}

TEST(AppServices, TheLaunchAppliesTheStoredPlacementToTheNotchAndTheSettingsWindowDrawsThePage) {
    AppServices services(std::make_unique<Defaults>(), [] { return TestPlatform::fakePlatform(); });
    services.defaults().set(QStringLiteral("performance.placement"), "hidden");
    ApplicationLaunchSteps steps(services, {});
    steps.buildModules();
    ASSERT_EQ(MenuBarStats::shared(), services.menuBarStats());
    NotchSettings& notch = services.features()->notch().settings();
    ASSERT_TRUE(notch.enabledTabs().contains(NotchTab::performance));
    steps.applyPerformancePlacement();
    EXPECT_FALSE(notch.enabledTabs().contains(NotchTab::performance));
    EXPECT_EQ(services.menuBarStats()->item(), nullptr);
    EXPECT_FALSE(services.menuBarStats()->stats().isRunning());

    // The page that belongs to no module comes from the root; every other page is the modules' or the
    // shell's.
    const std::unique_ptr<QWidget> page(services.ownPage(SettingsPage::performance));
    EXPECT_NE(dynamic_cast<PerformancePage*>(page.get()), nullptr);
    EXPECT_EQ(services.ownPage(SettingsPage::sound), nullptr);
}

} // namespace
} // namespace kuvo
