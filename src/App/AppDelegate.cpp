/*
 * Runs a launch as one fixed sequence, with `LaunchSteps` doing the work and the decisions kept
 * here. The first decision is whether another copy already holds the single instance: if so, this
 * process asks it to reopen, passes `quit_` to the hand-over and builds no module. Otherwise the
 * modules are built and started, then the after-update and first-run windows are considered. The
 * quit path reads `handedOver_` and `features_` to learn which way the launch went.
 */
#include "App/AppDelegate.h"

#include "App/FeatureManager.h"
#include "App/LaunchSteps.h"
#include "App/RetiredMenuBarHider.h"
#include "Core/BaseFeature.h"
#include "Core/FeatureContext.h"
#include "Platform/Platform.h"
#include "Support/Localization.h"
#include "UI/WelcomeFlow.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcLaunch, "com.kelvorand.kuvo.control.launch")

AppDelegate::AppDelegate(FeatureContext& context, LaunchSteps& steps, LaunchOptions options,
                         std::function<void()> quit, QObject* parent)
    : QObject(parent), context_(context), steps_(steps), options_(std::move(options)),
      quit_(std::move(quit)) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::hasArgument(const QString& argument) const {
    return options_.arguments.contains(argument);
}

void AppDelegate::applicationDidFinishLaunching() {
    Defaults& defaults = context_.defaults;
    if (handOverToRunningCopy()) return;

    steps_.applyAppearance();
    steps_.installNotificationPresenter();
    RetiredMenuBarHider::cleanUp(defaults);

    features_ = &steps_.buildModules();
    steps_.createStatusItem();
    // A snapshot run ends here, before the updater, the enabled modules or the first-run flags are
    // touched. `features_` is already set, so quitting still calls `prepareForQuit`.
    if (steps_.runSnapshotsIfRequested()) return;

    steps_.startUpdater();
    steps_.scheduleCacheCleaning();
    startHeartbeatIfAsked();
    steps_.applyPerformancePlacement();
    features_->startEnabled();
    steps_.startAlerts();
    steps_.recordBatteryToday();
    showWhatsNewIfUpdated();
    askForAccessibilityIfNeeded();

    // `handOverToRunningCopy` has read this mark earlier in the same launch, so it can be removed
    // only now. With it set the welcome is skipped and its own flag stays unset, so an unseen
    // introduction is still due at the next start.
    if (defaults.value(Localization::reopenSettingsAfterRelaunch)) {
        defaults.remove(QString::fromUtf8(Localization::reopenSettingsAfterRelaunch.key));
        steps_.openSettings();
    } else if (!defaults.value(WelcomeFlow::didFinishOnboarding)) {
        // Stored before the flow shows, so quitting during it does not bring it back.
        defaults.setValue(WelcomeFlow::didFinishOnboarding, true);
        steps_.showWelcome([this] { steps_.openSettings(); });
    }
}

bool AppDelegate::handOverToRunningCopy() {
    SingleInstance& instance = *context_.platform.singleInstance;
    if (!instance.isAvailable()) return false;
    if (hasArgument(QStringLiteral("--snapshots")) || hasArgument(QStringLiteral("--settings-snapshots")))
        return false;
    // After a language change the old copy may still be quitting (it waits for clipboard writes); handing
    // over to it would leave no copy running.
    if (context_.defaults.value(Localization::reopenSettingsAfterRelaunch) && instance.otherCopyRunning())
        instance.waitUntilReleased(relaunchReleaseBound);
    // `claim` can fail although no other copy was seen a moment earlier; that case falls through
    // to the hand-over too.
    if (!instance.otherCopyRunning() && instance.claim()) {
        connect(&instance, &SingleInstance::reopenRequested, this,
                &AppDelegate::applicationShouldHandleReopen);
        return false;
    }
    qCInfo(lcLaunch) << "otra copia ya está en marcha; se le pide reabrir";
    handedOver_ = true;
    handOver_ = std::make_unique<HandOver>(instance, *context_.platform.scheduler);
    handOver_->reopen(handOverTimeout, quit_);
    return true;
}

void AppDelegate::applicationShouldHandleReopen() {
    steps_.openSettings();
}

void AppDelegate::applicationWillTerminate() {
    if (handedOver_ || !features_) return;
    features_->prepareForQuit();
}

void AppDelegate::startHeartbeatIfAsked() {
    if (!options_.heartbeat) return;
    heartbeat_ = std::make_unique<Heartbeat>(*context_.platform.clock, *context_.platform.scheduler);
    heartbeat_->start();
}

void AppDelegate::showWhatsNewIfUpdated() {
    Defaults& defaults = context_.defaults;
    // Only a text is a version: a number or a flag under the key counts as no version seen.
    const auto stored = defaults.object(QString::fromUtf8(lastVersionSeen.key));
    // With "1.4" stored and "1.5" running, the window comes 1200 ms later; with nothing stored, as
    // on a first start, none comes.
    if (stored && stored->is_string() && !stored->get<std::string>().empty() &&
        QString::fromStdString(stored->get<std::string>()) != options_.version)
        whatsNew_ = context_.platform.scheduler->after(whatsNewDelay, [this] { steps_.showWhatsNew(); });
    // Stored at once rather than when the window shows, so quitting within the delay does not
    // bring it back.
    defaults.setValue(lastVersionSeen, options_.version);
}

void AppDelegate::askForAccessibilityIfNeeded() {
    for (BaseFeature* feature : features_->all()) {
        // The first enabled module that needs the permission settles the matter: the loop ends
        // there, so a launch asks at most once.
        if (!feature->isEnabled() || !feature->needsAccessibility()) continue;
        Permissions& permissions = *context_.platform.permissions;
        if (!permissions.accessibilityGranted()) permissions.requestAccessibility();
        return;
    }
}

} // namespace kuvo
