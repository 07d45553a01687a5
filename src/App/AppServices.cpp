/*
 * Wires the program's services together by passing each one references or raw pointers to those
 * built before it, then publishing most of them through static `setShared` accessors. The
 * constructor brings up the services and the context; `buildFeatures` adds the modules and
 * windows, and `buildStatusItem` the tray icon on top of them. Callbacks that need a window look
 * it up through its member when they run, since the windows come later than the services. Because
 * nothing passed around carries ownership, the order of building and its reverse in the destructor
 * are what keep those references valid.
 */
#include "App/AppServices.h"

#include "App/FeatureManager.h"
#include "App/SettingsWindowController.h"
#include "App/StatusItemController.h"
#include "Core/BaseFeature.h"
#include "Core/FeatureContext.h"
#include "Core/SettingsNavigation.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Features/Performance/MenuBarStats.h"
#include "Features/Performance/PerformancePage.h"
#include "Features/Performance/PerformanceServices.h"
#include "Features/Performance/PerformanceTab.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/PilwickSettings.h"
#include "KuvoKit/Symbols.h"
#include "Platform/Paths.h"
#include "Platform/Platform.h"
#include "Support/CacheCleaner.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/Localization.h"
#include "Support/ModuleIcons.h"
#include "Support/Notifier.h"
#include "Support/PermissionsMonitor.h"
#include "Support/ShortcutStore.h"
#include "Support/Toast.h"
#include "Support/UpdaterController.h"
#include "Support/UrlCache.h"
#include "UI/WelcomeFlow.h"
#include "UI/WelcomeWindowController.h"
#include "UI/WhatsNewWindowController.h"

#include <QRandomGenerator>
#include <QSystemTrayIcon>

namespace kuvo {

AppServices::AppServices(std::unique_ptr<Defaults> defaults,
                         const std::function<std::unique_ptr<Platform>()>& makePlatform)
    : defaults_(std::move(defaults)) {
    // Published before `makePlatform` runs, so code in it can already reach the settings through
    // the standard accessor.
    Defaults::setStandard(defaults_.get());
    // Resolved here, on the main thread, before any worker may ask for a text.
    Localization::current();
    platform_ = makePlatform();
    Platform& platform = *platform_;
    shortcuts_ = std::make_unique<ShortcutStore>(*defaults_);
    ShortcutStore::setShared(shortcuts_.get());
    hotKeys_ = std::make_unique<HotKeyCenter>(*platform.hotKeys, *shortcuts_);
    HotKeyCenter::setShared(hotKeys_.get());
    // The random source is handed in as a function giving a number from 0 up to, but not
    // including, 1.
    kit_ = std::make_unique<KuvoKitServices>(
        KuvoKitServices{*platform.clock, *platform.scheduler, *platform.applications,
                        [] { return QRandomGenerator::global()->generateDouble(); }});
    KuvoKitServices::setShared(kit_.get());
    toast_ = std::make_unique<Toast>(*platform.scheduler, *platform.clock, *platform.displays, *defaults_);
    // Set before the toast is shared, so whoever reaches it through the accessor finds the painter
    // in place.
    toast_->setSymbolPainter(&Symbols::paint);
    Toast::setShared(toast_.get());
    notifier_ = std::make_unique<Notifier>(*platform.notifications);
    Notifier::setShared(notifier_.get());
    pilwick_ = std::make_unique<PilwickSettings>(*defaults_);
    PilwickSettings::setShared(pilwick_.get());
    // The timer gets plain pointers to the sounds, the notifier and the toast, so it has to be
    // destroyed before all three, as the destructor does.
    timer_ = std::make_unique<NotchTimer>(*defaults_, *platform.clock, *platform.scheduler,
                                          platform.eventSounds.get(), notifier_.get(), toast_.get());
    NotchTimer::setShared(timer_.get());
    moduleIcons_ = std::make_unique<ModuleIcons>(*defaults_);
    ModuleIcons::setShared(moduleIcons_.get());
    permissions_ = std::make_unique<PermissionsMonitor>(*platform.permissions, *platform.scheduler);
    PermissionsMonitor::setShared(permissions_.get());
    updater_ = std::make_unique<UpdaterController>(*platform.updates, *platform.clock, *platform.scheduler,
                                                   *defaults_, UpdaterController::builtInFeed(),
                                                   QStringLiteral(KUVO_VERSION));
    UpdaterController::setShared(updater_.get());
    // The callback keeps a raw pointer to the updater, which is built before the cleaner and
    // destroyed after it.
    cacheCleaner_ = std::make_unique<CacheCleaner>(
        CacheCleaner::Setup{*platform.clock,
                            *platform.scheduler,
                            *defaults_,
                            Paths::cacheFolder(),
                            Paths::programFiles(),
                            [updater = updater_.get()] { return updater->updateInProgress(); },
                            {}});
    CacheCleaner::setShared(cacheCleaner_.get());
    urlCache_ = std::make_unique<UrlCache>(cacheCleaner_->folder());
    UrlCache::setShared(urlCache_.get());
    // The two services need each other: the cache takes its folder from the cleaner, so the
    // cleaner can get the function that empties the cache only once both exist.
    cacheCleaner_->setEmptyDownloads(urlCache_->emptier());
    performance_ = std::make_unique<PerformanceServices>(PerformanceServices::Dependencies{
        *platform.clock, *platform.scheduler, *defaults_, *platform.powerSources, *notifier_,
        Paths::systemRoot().toStdString(), Paths::home().toStdString(),
        TopProcesses::windowApplicationNames(*platform.windows)});
    // These two accessors point at objects inside `performance_`, not at members of this class, so
    // both must be cleared before `performance_` goes.
    BatteryHistoryRecorder::setShared(&performance_->batteryHistory());
    AlertsMonitor::setShared(&performance_->alerts());
    agents_ =
        std::make_unique<AgentMonitor>(*platform.scheduler, *platform.clock, *defaults_, *platform.windows);
    AgentMonitor::setShared(agents_.get());
    context_ = std::make_unique<FeatureContext>(FeatureContext{platform, *defaults_, *shortcuts_, *hotKeys_,
                                                               *toast_, *notifier_, *permissions_,
                                                               [this](std::optional<SettingsPage> page) {
                                                                   // Empty until `buildFeatures` has run, and again
                                                                   // during teardown; a request to open the settings
                                                                   // then does nothing.
                                                                   if (settingsWindow_)
                                                                       settingsWindow_->show(page);
                                                               }});
}

// Members would be destroyed in this same order without the explicit resets, but the accessors
// would then keep pointing at dead objects. Each accessor is cleared just before its object is
// destroyed, so code running in that destructor finds null rather than an object half gone. A new
// service needs its pair of lines at the place mirroring its construction.
AppServices::~AppServices() {
    // The tray icon goes first: it holds the context, the icons and the updater, and its callback
    // uses `whatsNew_` unchecked.
    statusItem_.reset();
    whatsNew_.reset();
    welcome_.reset();
    settingsWindow_.reset();
    navigation_.reset();
    MenuBarStats::setShared(nullptr);
    menuBarStats_.reset();
    FeatureManager::setShared(nullptr);
    features_.reset();
    // The modules were built on the context, so it outlives them.
    context_.reset();
    AgentMonitor::setShared(nullptr);
    agents_.reset();
    AlertsMonitor::setShared(nullptr);
    BatteryHistoryRecorder::setShared(nullptr);
    performance_.reset();
    UrlCache::setShared(nullptr);
    urlCache_.reset();
    CacheCleaner::setShared(nullptr);
    cacheCleaner_.reset();
    UpdaterController::setShared(nullptr);
    updater_.reset();
    PermissionsMonitor::setShared(nullptr);
    permissions_.reset();
    ModuleIcons::setShared(nullptr);
    moduleIcons_.reset();
    NotchTimer::setShared(nullptr);
    timer_.reset();
    PilwickSettings::setShared(nullptr);
    pilwick_.reset();
    Notifier::setShared(nullptr);
    notifier_.reset();
    Toast::setShared(nullptr);
    toast_.reset();
    KuvoKitServices::setShared(nullptr);
    kit_.reset();
    HotKeyCenter::setShared(nullptr);
    hotKeys_.reset();
    ShortcutStore::setShared(nullptr);
    shortcuts_.reset();
    // The services above were given references to parts of the platform, so it goes after them;
    // the defaults, which exist before it, go last.
    platform_.reset();
    Defaults::setStandard(nullptr);
    defaults_.reset();
}

FeatureManager& AppServices::buildFeatures() {
    // Makes repeated calls cheap and keeps references from earlier calls valid; `buildStatusItem`
    // relies on it.
    if (features_) return *features_;
    features_ = std::make_unique<FeatureManager>(*context_);
    FeatureManager::setShared(features_.get());
    // Filled in after the manager exists because the function walks its modules. It captures raw
    // pointers and sits in the context, which outlives the modules, so it may be called only while
    // `features_` is alive.
    context_->notchTabs = [features = features_.get(), performance = performance_.get()] {
        std::vector<NotchTabContent> tabs;
        for (BaseFeature* feature : features->all())
            for (NotchTabContent& tab : feature->notchTabs())
                tabs.push_back(std::move(tab));
        // Added after the loop, so the performance tab follows the tabs of every module.
        tabs.push_back(PerformanceTab::notchTab(*performance));
        return tabs;
    };
    // This reference is captured by two callbacks below and belongs to the notch module, so
    // `menuBarStats_` has to be destroyed before `features_`.
    NotchSettings& notch = features_->notch().settings();
    menuBarStats_ = std::make_unique<MenuBarStats>(
        MenuBarStats::Services{*defaults_, performance_->makeStats(), platform_->desktopLook.get(),
                               [this] {
                                   if (settingsWindow_) settingsWindow_->show();
                               },
                               [&notch] { return notch.enabledTabs().contains(NotchTab::performance); },
                               [&notch](bool on) {
                                   // Works on a copy and stores the whole set back, so the other
                                   // tabs stay as they are; switching on a tab already in the set
                                   // changes nothing in it.
                                   std::set<NotchTab> tabs = notch.enabledTabs();
                                   if (on)
                                       tabs.insert(NotchTab::performance);
                                   else
                                       tabs.erase(NotchTab::performance);
                                   notch.setEnabledTabs(std::move(tabs));
                               },
                               [] { return QSystemTrayIcon::isSystemTrayAvailable(); }});
    MenuBarStats::setShared(menuBarStats_.get());
    navigation_ = std::make_unique<SettingsNavigation>(defaults_.get());
    // The window takes this over by move below, so every field must be filled in before that.
    SettingsPageContext pages{features_->all(), *defaults_, *navigation_};
    pages.loginItems = platform_->loginItems.get();
    pages.updater = updater_.get();
    pages.cache = cacheCleaner_.get();
    pages.moduleIcons = moduleIcons_.get();
    pages.ownPage = [this](SettingsPage page) { return ownPage(page); };
    settingsWindow_ = std::make_unique<SettingsWindowController>(std::move(pages), permissions_.get());
    settingsWindow_->setTranslucent(platform_->displays->compositing());
    welcome_ = std::make_unique<WelcomeWindowController>(
        *platform_->displays, permissions_.get(), Localization::current(), platform_->floatingPanels.get());
    whatsNew_ = std::make_unique<WhatsNewWindowController>(
        WhatsNewWindowController::Source{Localization::current(), Brand::version()});
    // The introduction hangs from the top of the screen, always on top: the window opens below it.
    settingsWindow_->setKeepClearOf([this]() -> std::optional<QRect> {
        // The null check matters at teardown too, where `welcome_` is destroyed before the
        // settings window that holds this callback.
        if (!welcome_ || !welcome_->isShowing() || !welcome_->panel()) return std::nullopt;
        return welcome_->panel()->frameGeometry();
    });
    settingsWindow_->setReviewIntroduction(
        [this] { WelcomeFlow::review(*defaults_, *welcome_, [this] { settingsWindow_->show(); }); });
    return *features_;
}

QWidget* AppServices::ownPage(SettingsPage page) {
    if (page != SettingsPage::performance) return nullptr;
    // `menuBarStats_` is passed as it stands, null before `buildFeatures`; the settings window
    // that asks for pages through this method is built after it.
    return PerformancePage::make(*performance_, *defaults_, notifier_.get(), menuBarStats_.get());
}

StatusItemController& AppServices::buildStatusItem() {
    if (!statusItem_) {
        // Calling `buildFeatures` here lets the tray icon be asked for first, and also guarantees
        // that `whatsNew_` exists by the time the callback below can run.
        statusItem_ = std::make_unique<StatusItemController>(*context_, buildFeatures().all(), *moduleIcons_,
                                                             *updater_);
        statusItem_->setShowWhatsNew([this] { return whatsNew_->showCurrent(true); });
    }
    return *statusItem_;
}

} // namespace kuvo
