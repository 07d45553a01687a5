#include "App/ApplicationLaunchSteps.h"

#include "App/AppContext.h"
#include "App/FeatureManager.h"
#include "App/SettingsWindowController.h"
#include "App/Snapshots.h"
#include "App/StatusItemController.h"
#include "App/UpdaterController.h"
#include "KuvoKit/KuvoAppearance.h"
#include "Platform/Platform.h"
#include "Support/CacheCleaner.h"
#include "Support/Defaults.h"
#include "Support/Notifier.h"
#include "Support/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTimer>

namespace kuvo {

Q_LOGGING_CATEGORY(lcSteps, "com.kelvorand.kuvo.control.launch")

ApplicationLaunchSteps::ApplicationLaunchSteps(AppContext& context, QStringList arguments)
    : context_(context), arguments_(std::move(arguments)) {}

ApplicationLaunchSteps::~ApplicationLaunchSteps() {
    statusItem_.reset();
    if (cacheCleaner_ && CacheCleaner::shared() == cacheCleaner_.get()) CacheCleaner::setShared(nullptr);
    if (notifier_ && Notifier::shared() == notifier_.get()) Notifier::setShared(nullptr);
}

void ApplicationLaunchSteps::applyAppearance() {
    if (context_.platform.desktopLook)
        KuvoAppearances::follow(*context_.platform.desktopLook, context_.defaults);
    KuvoAppearances::applyStored(context_.defaults);
}

void ApplicationLaunchSteps::installNotificationPresenter() {
    // The desktop shows banners itself, also while we are in front; what is left is the shared notifier.
    if (Notifier::shared() != nullptr) return;
    notifier_ = std::make_unique<Notifier>(*context_.platform.notifications);
    Notifier::setShared(notifier_.get());
}

void ApplicationLaunchSteps::createStatusItem(FeatureManager& features) {
    statusItem_ = std::make_unique<StatusItemController>(context_, features);
}

bool ApplicationLaunchSteps::runSnapshotsIfRequested() {
    FeatureManager* features = FeatureManager::shared();
    if (!features) return false;
    if (Snapshots::request(arguments_)) cacheCleaner();
    return Snapshots::runIfRequested(arguments_, *features, context_.defaults,
                                     [] { QCoreApplication::quit(); });
}

void ApplicationLaunchSteps::startUpdater() {
    // Without a feed address built in, nothing about updates runs.
    UpdaterController* updater = UpdaterController::shared();
    if (updater != nullptr && updater->isConfigured() && updater->automaticChecks()) updater->checkNow();
}

CacheCleaner& ApplicationLaunchSteps::cacheCleaner() {
    if (!cacheCleaner_) {
        cacheCleaner_ = std::make_unique<CacheCleaner>(
            CacheCleaner::Setup{*context_.platform.clock,
                                *context_.platform.scheduler,
                                context_.defaults,
                                Paths::cacheFolder(),
                                Paths::programFiles(),
                                [] {
                                    const UpdaterController* updater = UpdaterController::shared();
                                    return updater != nullptr && updater->updateInProgress();
                                },
                                {}});
        CacheCleaner::setShared(cacheCleaner_.get());
    }
    return *cacheCleaner_;
}

void ApplicationLaunchSteps::scheduleCacheCleaning() {
    cacheCleaner().schedule();
}

void ApplicationLaunchSteps::applyPerformancePlacement() {}

void ApplicationLaunchSteps::startAlerts() {}

void ApplicationLaunchSteps::recordBatteryToday() {}

void ApplicationLaunchSteps::showWhatsNew() {}

void ApplicationLaunchSteps::openSettings() {
    SettingsWindowController::shared().show();
}

void ApplicationLaunchSteps::showWelcome(std::function<void()>) {}

} // namespace kuvo
