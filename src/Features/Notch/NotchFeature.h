#pragma once

#include "Core/BaseFeature.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/HeadphonesWatcher.h"
#include "Features/Notch/NotchSettings.h"
#include "Features/Notch/NotchViewSources.h"
#include "Features/Notch/PeekInfo.h"
#include "Features/Notch/Pilwick/PilwickSessionWatch.h"
#include "Features/Notch/SystemAlertsWatcher.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Platform/Scheduler.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

struct DisplayInfo;
struct FeatureContext;
struct NotchPanelServices;
class AgentMonitor;
class AirDropPresenter;
class BatteryMonitor;
class KeepAwakeFeature;
class MouseEventHub;
class NotchHaptics;
class NotchWindowController;
class PlayerDirectory;
class ShelfPreview;
class ShelfStore;
class SoundFeature;
class SystemHUD;
struct TrayContext;

// The "notch" module: one notch panel per chosen screen, rebuilt when the screens change, every notch
// setting pushed to the live panels, and the notice sources that are not per panel.
class NotchFeature : public BaseFeature {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds screenChangeDelay{300};
    static constexpr std::chrono::milliseconds retryDelay{1000};
    // A rebuild that finds no screen tries again this many times, then waits for the next trigger.
    static constexpr int retries = 5;

    NotchFeature(FeatureContext& context, KeepAwakeFeature& keepAwake, SoundFeature& sound,
                 QObject* parent = nullptr);
    ~NotchFeature() override;
    KeepAwakeFeature& keepAwake() const { return keepAwake_; }
    SoundFeature& sound() const { return sound_; }
    // Every notch setting, read (and old tab lists carried over) at construction.
    NotchSettings& settings() { return settings_; }

    // One per selected screen, the primary panel first; empty while stopped.
    const std::vector<std::unique_ptr<NotchWindowController>>& controllers() const { return controllers_; }
    // The panel of the screen under the pointer, else the first; none without panels.
    NotchWindowController* activeController() const;
    // How many rebuilds ran since construction.
    int rebuildCount() const { return rebuilds_; }
    bool rebuildPending() const { return pendingRebuild_ && pendingRebuild_->isPending(); }

    // Shows the sample headphones card on the active panel, with its battery levels 1.3 s later.
    void previewHeadphones();
    // What the platform can do for the page's controls: a tick on opening, closing the desktop's own
    // banner for headphones.
    bool canTick() const;
    bool canCloseSystemBanner() const;
    static constexpr std::chrono::milliseconds previewUpdateDelay{1300};
    // The agent monitor whose notices show under the notch; none, no agent notices.
    void setAgentMonitor(AgentMonitor* monitor);
    AgentMonitor* agentMonitor() const;
    PlayerDirectory* players() const { return music_.get(); }

    // The volume and brightness keys.
    SystemHUD& hud() { return *hud_; }
    static constexpr double hudPeekSeconds = 1.5;

    HeadphonesWatcher& headphones() { return headphones_; }
    SystemAlertsWatcher& alerts() { return alerts_; }
    CalendarBridge& calendar() { return calendar_; }
    // The tray's own store (the shared one unless the picture renderer put another there).
    ShelfStore& shelf() { return *shelf_; }

    void start() override;
    void stop() override;
    void statusMenuWillOpen() override;
    void statusMenuDidClose() override;
    // Plays the mascot's arrival on the active panel for the first new session of `sessions`, when the
    // mascot settings grant one; every call first updates which sessions were seen.
    void sessionsChanged(const std::vector<AgentSession>& sessions);
    // The settings page's "Preview": the arrival as a session of this program would play it.
    void previewArrival();

    // The program's countdown, shown in the menu, beside the tray icon and in the timer tab; none
    // leaves all three without it. The composition root's one unless a test hands another in.
    NotchTimer* timer() const { return timer_.data(); }
    void setTimer(NotchTimer* timer);
    // The "Timer" header, the time left with its phase, and pause or resume and stop.
    StatusMenuEntries timerEntries();
    // The "Pilwick" submenu: where the mascot lives and when it flies in.
    StatusMenuEntries pilwickEntries();
    // The countdown's block above the modules list while one is set; the mascot's submenu under it.
    std::vector<StatusMenuSection> statusMenuSections() override;
    QWidget* makeSettingsPage(const SettingsPageContext& context) override;
    // The time left beside the tray icon while a countdown is set, before the keep-awake time.
    StatusItemBadge statusItemBadge() const override;

private:
    void rebuild(int attempt);
    void scheduleRebuild(std::chrono::milliseconds delay, int attempt);
    std::vector<DisplayInfo> selectedScreens() const;
    void closeAll();
    void switchChanged(NotchSwitch which);
    void enabledTabsChanged();
    void tabOrderChanged();
    void updateHeadphonesWatcher();
    void updateCalendar();
    void updateAlerts();
    void updateAgents();
    void activated();
    void updateHUD();
    // Shows `info` on the active panel; false without one.
    bool presentOnActive(const PeekInfo& info, double duration, bool ask);
    bool presentToast(const QString& text, const QString& symbol, double duration,
                      std::optional<QColor> tint);

    FeatureContext& context_;
    KeepAwakeFeature& keepAwake_;
    SoundFeature& sound_;
    NotchSettings settings_;
    HeadphonesWatcher headphones_;
    SystemAlertsWatcher alerts_;
    CalendarBridge calendar_;
    std::unique_ptr<MouseEventHub> hub_;
    std::unique_ptr<PlayerDirectory> music_;
    std::unique_ptr<ShelfStore> shelf_;
    std::unique_ptr<AirDropPresenter> airDrop_;
    std::unique_ptr<ShelfPreview> preview_;
    std::unique_ptr<TrayContext> tray_;
    std::unique_ptr<NotchPanelServices> services_;
    std::unique_ptr<NotchHaptics> haptics_;
    std::unique_ptr<BatteryMonitor> battery_;
    std::unique_ptr<SystemHUD> hud_;
    QPointer<AgentMonitor> agents_;
    // New agent sessions fly the mascot in; the sessions there when the watch began never do.
    PilwickSessionWatch sessionWatch_;
    QMetaObject::Connection arrivalObserver_;
    QPointer<NotchTimer> timer_;
    QMetaObject::Connection timerObserver_;
    ScheduledHandle previewWork_;
    NotchPanelContent content_;
    std::vector<std::unique_ptr<NotchWindowController>> controllers_;
    // The panel that showed the last headphones card; later updates of that card go to it.
    QPointer<NotchWindowController> headphonesController_;
    ScheduledHandle pendingRebuild_;
    QMetaObject::Connection screenObserver_;
    QMetaObject::Connection activationObserver_;
    bool menuOpen_ = false;
    int rebuilds_ = 0;
};

} // namespace kuvo
