#pragma once

#include "App/LaunchSteps.h"

#include <QStringList>
#include <memory>

namespace kuvo {

struct AppContext;
class CacheCleaner;
class Notifier;
class StatusItemController;

// The launch steps of the running application. Steps whose subsystem is not built yet log what they
// would do, so the launch order is already the final one.
class ApplicationLaunchSteps : public LaunchSteps {
public:
    ApplicationLaunchSteps(AppContext& context, QStringList arguments);
    ~ApplicationLaunchSteps() override;

    void applyAppearance() override;
    void installNotificationPresenter() override;
    void createStatusItem(FeatureManager& features) override;
    bool runSnapshotsIfRequested() override;
    void startUpdater() override;
    void scheduleCacheCleaning() override;
    void applyPerformancePlacement() override;
    void startAlerts() override;
    void recordBatteryToday() override;
    void showWhatsNew() override;
    void openSettings() override;
    void showWelcome(std::function<void()> onFinish) override;

private:
    // Made on first use: by the launch, or by a snapshot run that draws the home page.
    CacheCleaner& cacheCleaner();

    AppContext& context_;
    const QStringList arguments_;
    std::unique_ptr<Notifier> notifier_;
    std::unique_ptr<StatusItemController> statusItem_;
    std::unique_ptr<CacheCleaner> cacheCleaner_;
};

} // namespace kuvo
