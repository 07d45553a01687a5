#pragma once

#include "App/LaunchSteps.h"

#include <QStringList>

namespace kuvo {

class AppServices;

// The launch steps of the running application, carried out on the composition root's services. Steps
// whose subsystem is not built yet do nothing, so the launch order is already the final one.
class ApplicationLaunchSteps : public LaunchSteps {
public:
    ApplicationLaunchSteps(AppServices& services, QStringList arguments);

    void applyAppearance() override;
    void installNotificationPresenter() override;
    FeatureManager& buildModules() override;
    void createStatusItem() override;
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
    AppServices& services_;
    const QStringList arguments_;
};

} // namespace kuvo
