#include "App/ApplicationLaunchSteps.h"

#include "App/StatusItemController.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTimer>

namespace kuvo {

Q_LOGGING_CATEGORY(lcSteps, "com.kelvorand.kuvo.control.launch")

ApplicationLaunchSteps::ApplicationLaunchSteps(AppContext& context, QStringList arguments)
    : context_(context), arguments_(std::move(arguments)) {}

ApplicationLaunchSteps::~ApplicationLaunchSteps() = default;

void ApplicationLaunchSteps::applyAppearance() {}

void ApplicationLaunchSteps::installNotificationPresenter() {}

void ApplicationLaunchSteps::createStatusItem(FeatureManager& features) {
    statusItem_ = std::make_unique<StatusItemController>(context_, features);
}

bool ApplicationLaunchSteps::runSnapshotsIfRequested() {
    for (const QString& option : {QStringLiteral("--settings-snapshots"), QStringLiteral("--snapshots")}) {
        const auto at = arguments_.indexOf(option);
        if (at < 0 || at + 1 >= arguments_.size()) continue;
        const QString folder = arguments_.at(at + 1);
        QDir().mkpath(folder);
        qCWarning(lcSteps).noquote() << "Kuvo Control: no hay nada que dibujar todavía en" << folder;
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return true;
    }
    return false;
}

void ApplicationLaunchSteps::startUpdater() {}

void ApplicationLaunchSteps::scheduleCacheCleaning() {}

void ApplicationLaunchSteps::applyPerformancePlacement() {}

void ApplicationLaunchSteps::startAlerts() {}

void ApplicationLaunchSteps::recordBatteryToday() {}

void ApplicationLaunchSteps::showWhatsNew() {}

void ApplicationLaunchSteps::openSettings() { qCInfo(lcSteps) << "reabrir: ventana de ajustes pedida"; }

void ApplicationLaunchSteps::showWelcome(std::function<void()>) {}

} // namespace kuvo
