#pragma once

#include "App/HandOver.h"
#include "App/Heartbeat.h"
#include "Support/Defaults.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace kuvo {

struct FeatureContext;
class FeatureManager;
class LaunchSteps;

// What the process was started with.
struct LaunchOptions {
    QStringList arguments;
    bool heartbeat = false; // VEZAZEZUDOD_HEARTBEAT present
    QString version;        // the running version, compared with the last one seen
};

// The application's start-up, reopen and quit. Runs on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    inline static const Setting<QString> lastVersionSeen{"app.lastVersionSeen", {}};

    static constexpr std::chrono::milliseconds handOverTimeout{3000};
    static constexpr std::chrono::milliseconds relaunchReleaseBound{5000};
    static constexpr std::chrono::milliseconds whatsNewDelay{1200};

    AppDelegate(FeatureContext& context, LaunchSteps& steps, LaunchOptions options,
                std::function<void()> quit, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; call once the event loop runs.
    void applicationDidFinishLaunching();
    // A second launch, or any other reopen request, opens the settings window.
    void applicationShouldHandleReopen();
    // Quit work: each module's, in listing order (keep awake ends its session, the clipboard store gets
    // its bounded time to finish writing).
    void applicationWillTerminate();

    bool handedOver() const { return handedOver_; }
    FeatureManager* features() const { return features_; }

private:
    bool handOverToRunningCopy();
    void startHeartbeatIfAsked();
    void showWhatsNewIfUpdated();
    void askForAccessibilityIfNeeded();
    bool hasArgument(const QString& argument) const;

    FeatureContext& context_;
    LaunchSteps& steps_;
    const LaunchOptions options_;
    std::function<void()> quit_;
    bool handedOver_ = false;
    std::unique_ptr<HandOver> handOver_;
    FeatureManager* features_ = nullptr; // built by the steps, kept by the composition root
    std::unique_ptr<Heartbeat> heartbeat_;
    ScheduledHandle whatsNew_;
};

} // namespace kuvo
