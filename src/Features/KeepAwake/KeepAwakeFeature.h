#pragma once

#include "Core/BaseFeature.h"
#include "Features/KeepAwake/KeepAwakeEnding.h"
#include "Platform/PowerAssertions.h"
#include "Platform/Scheduler.h"
#include "Support/Defaults.h"

#include <chrono>
#include <memory>
#include <optional>

namespace kuvo {

struct FeatureContext;
class BatteryMonitor;
struct BatteryState;
class Clock;
class Displays;
class Notifier;
class Toast;

// The keep-awake settings, declared once.
namespace KeepAwakeSettings {
inline constexpr Setting<bool> displayOn{"keepawake.displayOn", true};
inline constexpr Setting<bool> menuBarTime{"keepawake.menuBarTime", true};
inline constexpr Setting<bool> notify{"keepawake.notify", true};
inline constexpr Setting<bool> stopLowBattery{"keepawake.stopLowBattery", true};
inline constexpr Setting<int> lowBatteryThreshold{"keepawake.lowBatteryThreshold", 20};
inline constexpr Setting<bool> triggerCharger{"keepawake.trigger.charger", false};
inline constexpr Setting<bool> triggerDisplay{"keepawake.trigger.display", false};
} // namespace KeepAwakeSettings

// The "keepawake" module: holds the machine awake while a session runs, indefinitely or for a time, and
// by itself while the charger or an external display is connected; on battery it warns once and stops at
// the chosen threshold. An ending the user did not ask for is recorded and, for the timer and the
// battery, announced. Everything runs on the main thread.
class KeepAwakeFeature : public BaseFeature {
    Q_OBJECT
public:
    using Time = std::chrono::system_clock::time_point;

    static constexpr const char* systemAssertionName = "Kuvo Control: mantener despierto";
    static constexpr const char* displayAssertionName = "Kuvo Control: pantalla encendida";

    explicit KeepAwakeFeature(FeatureContext& context, QObject* parent = nullptr);
    ~KeepAwakeFeature() override;

    // Starts a session, timed when `seconds` is given, once the system grants its assertion; returns at
    // once. The running session, if any, ends silently, but only once the new one holds its assertion;
    // when it cannot, the running one goes on and the user is told. A stop before the answer calls it off.
    void activate(std::optional<double> seconds = std::nullopt);
    // Ends the running session, if any, recording and announcing it as the reason calls for.
    void deactivate(KeepAwakeEndReason reason);
    // Forgets the last ending, stored record included.
    void clearEnding();
    void stop() override;
    // Quitting ends a running session, recorded as such.
    void prepareForQuit() override;

    QWidget* makeSettingsPage(const SettingsPageContext& context) override;
    // The session's block heads the main menu while the module is on; its own icon's menu always has it.
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
    // While a session runs: "on" in the program icon's description, and the time left beside it when
    // the session has an end and the user wants it shown.
    StatusItemBadge statusItemBadge() const override;
    // A full cup while a session runs.
    ModuleItemLook ownItemLook() const override;
    // Starting or ending a session, titled by the state at the moment the bar opens.
    std::vector<Command> commands() override;

    bool isActive() const { return systemAssertion_ != nullptr; }
    const std::optional<Time>& deadline() const { return deadline_; }
    const std::optional<KeepAwakeEnding>& lastEnding() const { return lastEnding_; }
    bool holdsDisplayAssertion() const { return displayAssertion_ != nullptr; }
    BatteryMonitor& battery() const { return *battery_; }
    Clock& clock() const { return clock_; }

    bool keepDisplayOn() const { return keepDisplayOn_; }
    bool showRemainingInMenuBar() const { return showRemainingInMenuBar_; }
    bool notifyOnEnd() const { return notifyOnEnd_; }
    bool stopOnLowBattery() const { return stopOnLowBattery_; }
    int lowBatteryThreshold() const { return lowBatteryThreshold_; }
    bool awakeWhilePluggedIn() const { return awakeWhilePluggedIn_; }
    bool awakeWithExternalDisplay() const { return awakeWithExternalDisplay_; }

    // Each setter stores its value, changed or not.
    void setKeepDisplayOn(bool on);
    void setShowRemainingInMenuBar(bool on);
    void setNotifyOnEnd(bool on);
    void setStopOnLowBattery(bool on);
    void setLowBatteryThreshold(int percent);
    void setAwakeWhilePluggedIn(bool on);
    void setAwakeWithExternalDisplay(bool on);

Q_SIGNALS:
    void activeChanged(bool active);
    void deadlineChanged();
    void lastEndingChanged();
    void settingsChanged();

private:
    void requestSession(std::optional<double> seconds, bool byTrigger);
    void beginSession(PowerAssertionHandle assertion, std::optional<double> seconds, bool byTrigger);
    void loadEnding();
    void record(const KeepAwakeEnding& ending);
    void setLastEnding(std::optional<KeepAwakeEnding> ending);
    void setDeadline(std::optional<Time> deadline);
    void applyDisplayAssertion();
    void checkBattery(const BatteryState& state);
    void warnLowBattery(int level);
    bool triggerConditionHolds() const;
    void evaluateTriggers();
    void notify(KeepAwakeEndReason reason);
    void releaseSession();

    PowerAssertions& assertions_;
    Clock& clock_;
    Scheduler& scheduler_;
    Displays& displays_;
    Toast& toast_;
    Notifier& notifier_;
    std::unique_ptr<BatteryMonitor> battery_;

    std::optional<Time> deadline_;
    std::optional<KeepAwakeEnding> lastEnding_;
    bool warnedLowBattery_ = false;
    bool showRemainingInMenuBar_;
    bool notifyOnEnd_;
    bool stopOnLowBattery_;
    int lowBatteryThreshold_;
    bool awakeWhilePluggedIn_;
    bool awakeWithExternalDisplay_;
    bool triggerSession_ = false;
    bool triggerArmed_ = true;
    bool keepDisplayOn_;
    bool starting_ = false;
    bool startingByTrigger_ = false;
    bool displayPending_ = false;
    quint64 startRequest_ = 0;
    quint64 session_ = 0;
    PowerAssertionHandle systemAssertion_;
    PowerAssertionHandle displayAssertion_;
    ScheduledHandle timer_;
};

} // namespace kuvo
