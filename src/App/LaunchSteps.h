#pragma once

#include <functional>

namespace kuvo {

class FeatureManager;

// What the launch asks of the other parts of the application, one call per step, so the order of the
// launch stays in one place and can be checked against a recording double.
class LaunchSteps {
public:
    virtual ~LaunchSteps() = default;
    virtual void applyAppearance() = 0;
    virtual void installNotificationPresenter() = 0;
    // Builds the modules without starting any; the launch keeps the manager for its later steps.
    virtual FeatureManager& buildModules() = 0;
    virtual void createStatusItem() = 0;
    // True when a snapshot option takes the process over; nothing else is started then.
    virtual bool runSnapshotsIfRequested() = 0;
    virtual void startUpdater() = 0;
    virtual void scheduleCacheCleaning() = 0;
    virtual void applyPerformancePlacement() = 0;
    virtual void startAlerts() = 0;
    virtual void recordBatteryToday() = 0;
    virtual void showWhatsNew() = 0;
    virtual void openSettings() = 0;
    virtual void showWelcome(std::function<void()> onFinish) = 0;
};

} // namespace kuvo
