/*
 * Forwards launch steps to the subsystems that AppServices hands out, and keeps no state of its
 * own beyond that reference and the launch arguments. buildModules() has to come before
 * runSnapshotsIfRequested(), which reads the feature manager and returns false while there is
 * none. Steps that reach a window, the status item or the menu bar stats through a pointer do
 * nothing when it is null. A picture run takes the process over and ends it by quitting the
 * application from its finishing callback.
 */
#include "App/ApplicationLaunchSteps.h"

#include "App/AppServices.h"
#include "App/FeatureManager.h"
#include "App/NotchSnapshots.h"
#include "App/SettingsWindowController.h"
#include "App/Snapshots.h"
#include "App/StatusItemController.h"
#include "Features/Performance/MenuBarStats.h"
#include "Features/Performance/PerformanceServices.h"
#include "Features/Windows/SnappingFeature.h"
#include "KuvoKit/KuvoAppearance.h"
#include "Platform/Platform.h"
#include "Support/CacheCleaner.h"
#include "Support/UpdaterController.h"
#include "UI/WelcomeWindowController.h"
#include "UI/WhatsNewWindowController.h"

#include <QCoreApplication>
#include <QDir>

namespace kuvo {

ApplicationLaunchSteps::ApplicationLaunchSteps(AppServices& services, QStringList arguments)
    : services_(services), arguments_(std::move(arguments)) {}

void ApplicationLaunchSteps::applyAppearance() {
    // Following the desktop needs a platform that offers a desktop look; the stored choice below
    // is applied with or without one.
    if (services_.platform().desktopLook)
        KuvoAppearances::follow(*services_.platform().desktopLook, services_.defaults());
    KuvoAppearances::applyStored(services_.defaults());
}

void ApplicationLaunchSteps::installNotificationPresenter() {
    // The desktop shows banners itself, also while we are in front; the notifier is the root's.
}

FeatureManager& ApplicationLaunchSteps::buildModules() {
    return services_.buildFeatures();
}

void ApplicationLaunchSteps::createStatusItem() {
    services_.buildStatusItem();
}

bool ApplicationLaunchSteps::runSnapshotsIfRequested() {
    const FeatureManager* features = services_.features();
    if (!features) return false;
    // Notch pictures are handled here because they need the live services and modules; other
    // picture runs go through Snapshots::runIfRequested() below.
    if (const auto asked = Snapshots::request(arguments_); asked && asked->run == Snapshots::Run::notch) {
        // A relative folder is resolved against the working directory once, here, so the later
        // steps that save files work with a fixed path.
        const QString folder = QDir(asked->folder).absolutePath();
        QDir().mkpath(folder);
        // The menu picture reads the saved layouts; a picture run never writes the user's files.
        features->snapping().layoutStore(true);
        Platform& platform = services_.platform();
        NotchSnapshots::Services notch(*platform.scheduler, *platform.clock, *platform.powerSources);
        notch.keepAwake = &features->keepAwake();
        notch.sound = &features->sound();
        notch.workspace = platform.workspace.get();
        notch.sharing = platform.sharing->isAvailable();
        notch.performance = &services_.performance();
        notch.features = features->all();
        // Without a status item the filler stays empty, and the picture run then ends after the
        // mascot gallery with no menu picture.
        if (StatusItemController* status = services_.statusItem())
            notch.fillMenu = [status](QMenu& menu) { status->fillMenu(menu); };
        NotchSnapshots::render(NotchSnapshots::options(arguments_, folder), std::move(notch),
                               [] { QCoreApplication::quit(); });
        // Rendering is still under way at this point: it goes on in timed steps, so the event loop
        // has to run until the callback quits it.
        return true;
    }
    // The page callback captures this object, which therefore has to live for as long as the
    // callback can be called.
    return Snapshots::runIfRequested(
        arguments_, features->all(), services_.defaults(), &services_.cacheCleaner(),
        [] { QCoreApplication::quit(); }, [this](SettingsPage page) { return services_.ownPage(page); });
}

void ApplicationLaunchSteps::startUpdater() {
    // Without a feed address built in, nothing about updates runs.
    services_.updater().start();
}

void ApplicationLaunchSteps::scheduleCacheCleaning() {
    services_.cacheCleaner().schedule();
}

void ApplicationLaunchSteps::applyPerformancePlacement() {
    if (MenuBarStats* stats = services_.menuBarStats()) stats->apply();
}

void ApplicationLaunchSteps::startAlerts() {
    services_.performance().alerts().start();
}

void ApplicationLaunchSteps::recordBatteryToday() {
    services_.performance().batteryHistory().recordToday();
}

void ApplicationLaunchSteps::showWhatsNew() {
    if (WhatsNewWindowController* window = services_.whatsNew()) window->showAfterUpdate();
}

void ApplicationLaunchSteps::openSettings() {
    if (SettingsWindowController* window = services_.settingsWindow()) window->show();
}

void ApplicationLaunchSteps::showWelcome(std::function<void()> onFinish) {
    if (WelcomeWindowController* welcome = services_.welcome()) welcome->show(std::move(onFinish));
}

} // namespace kuvo
