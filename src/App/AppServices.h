#pragma once

#include "Core/FeatureContext.h"

#include <functional>
#include <memory>

class QWidget;

namespace kuvo {

struct KuvoKitServices;
struct Platform;
class AgentMonitor;
class CacheCleaner;
class UrlCache;
class Defaults;
class FeatureManager;
class HotKeyCenter;
class ModuleIcons;
class NotchTimer;
class PilwickSettings;
class Notifier;
class MenuBarStats;
class PerformanceServices;
class PermissionsMonitor;
class SettingsNavigation;
class SettingsWindowController;
class ShortcutStore;
class StatusItemController;
class Toast;
class UpdaterController;
class WelcomeWindowController;
class WhatsNewWindowController;

// The composition root. It builds every long-lived service in dependency order, owns it, sets the shared
// accessors the program's parts read, hands the modules their context, and takes everything down in the
// reverse order, clearing the accessors as it goes. It lives inside the application object's lifetime.
//
// The services come up at once; the modules and the windows on them only when the launch asks, so a copy
// that hands over to a running one never builds a module.
class AppServices {
public:
    // `makePlatform` runs once the defaults exist.
    AppServices(std::unique_ptr<Defaults> defaults,
                const std::function<std::unique_ptr<Platform>()>& makePlatform);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    FeatureContext& context() { return *context_; }
    Platform& platform() { return *platform_; }
    Defaults& defaults() { return *defaults_; }
    UpdaterController& updater() { return *updater_; }
    CacheCleaner& cacheCleaner() { return *cacheCleaner_; }
    PerformanceServices& performance() { return *performance_; }

    // The eight modules, then the settings, welcome and what's-new windows. Built once; later calls return
    // the same.
    FeatureManager& buildFeatures();
    // The tray icon and its menus, on the modules.
    StatusItemController& buildStatusItem();

    // The pages of the settings window that belong to no module; none for the others.
    QWidget* ownPage(SettingsPage page);

    // None until built.
    FeatureManager* features() const { return features_.get(); }
    SettingsWindowController* settingsWindow() const { return settingsWindow_.get(); }
    StatusItemController* statusItem() const { return statusItem_.get(); }
    MenuBarStats* menuBarStats() const { return menuBarStats_.get(); }
    WelcomeWindowController* welcome() const { return welcome_.get(); }
    WhatsNewWindowController* whatsNew() const { return whatsNew_.get(); }

private:
    // Declared in the order of building, so members also go in the reverse of it.
    std::unique_ptr<Defaults> defaults_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<ShortcutStore> shortcuts_;
    std::unique_ptr<HotKeyCenter> hotKeys_;
    std::unique_ptr<KuvoKitServices> kit_;
    std::unique_ptr<Toast> toast_;
    std::unique_ptr<Notifier> notifier_;
    std::unique_ptr<PilwickSettings> pilwick_;
    // The one countdown: the menu, the tray icon, the notch and the settings read it.
    std::unique_ptr<NotchTimer> timer_;
    std::unique_ptr<ModuleIcons> moduleIcons_;
    std::unique_ptr<PermissionsMonitor> permissions_;
    std::unique_ptr<UpdaterController> updater_;
    std::unique_ptr<CacheCleaner> cacheCleaner_;
    // Downloaded artwork on disk, in the folder the cleaner keeps small.
    std::unique_ptr<UrlCache> urlCache_;
    // The statistics readers, the battery history and the alert monitor.
    std::unique_ptr<PerformanceServices> performance_;
    // The coding agents' sessions and requests, shared by the notch's panels and its page.
    std::unique_ptr<AgentMonitor> agents_;
    // Services the modules are handed (the agent monitor, the alert monitor, the modules' stores) come
    // here, before the context that carries them.
    std::unique_ptr<FeatureContext> context_;
    std::unique_ptr<FeatureManager> features_;
    // Where the performance figures show: the notch's tab or a tray item of its own.
    std::unique_ptr<MenuBarStats> menuBarStats_;
    std::unique_ptr<SettingsNavigation> navigation_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<WelcomeWindowController> welcome_;
    std::unique_ptr<WhatsNewWindowController> whatsNew_;
    std::unique_ptr<StatusItemController> statusItem_;
};

} // namespace kuvo
