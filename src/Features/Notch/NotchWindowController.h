#pragma once

#include "Features/Media/MediaBridge.h"
#include "Features/Notch/MouseEventHub.h"
#include "Features/Notch/NotchGeometry.h"
#include "Features/Notch/NotchPanelServices.h"
#include "Features/Notch/NotchTab.h"
#include "Features/Notch/NotchViewSources.h"
#include "Features/Notch/PeekInfo.h"
#include "Features/Notch/TabDrag.h"
#include "Platform/PointerEvents.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kuvo {

class AgentMonitor;
class BatteryMonitor;
class CalendarBridge;
class NotchModel;
class NotchPanel;
class NotchPeekRow;
class PilwickDock;
class PilwickFlight;
struct BatteryState;
struct CalendarEvent;
struct DisplayInfo;
struct HeadphonesInfo;
struct SystemAlert;

// The notch panel of one screen: it follows the pointer through the hub, opens after a short hover,
// closes when the pointer leaves, hides while a full-screen window covers its screen or the status menu
// is open, and comes to rest at the low level. What it shows is driven by writing its model inside the
// view's animations. Every delayed action is held here and goes with the controller.
class NotchWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds leaveBodyDelay{100};
    static constexpr std::chrono::milliseconds leaveShapeDelay{120};
    static constexpr std::chrono::milliseconds contentDelay{140};
    static constexpr std::chrono::milliseconds watchdogInterval{1000};
    // Zones touching the top of the screen reach this far above it, so a pointer pressed against the
    // top edge is inside.
    static constexpr double topReach = 60;

    NotchWindowController(NotchPanelServices& services, const DisplayInfo& screen, CalendarBridge& calendar,
                          const NotchPanelContent& content = {}, QObject* parent = nullptr);
    ~NotchWindowController() override;

    NotchModel& model() const { return *model_; }
    NotchPanel& panel() const { return *panel_; }
    MediaBridge& media() { return media_; }
    // This panel's own battery monitor; none without power sources.
    BatteryMonitor* battery() const { return battery_.get(); }
    CalendarBridge& calendar() const { return calendar_; }
    const NotchGeometry& geometry() const { return geometry_; }
    QRectF screenFrame() const { return geometry_.screenFrame; }

    void close();
    void setHiddenForMenu(bool hidden);
    void refreshVisibility();
    // The current desktop changed: close without animation, block hovering until the pointer moves and
    // check full screen again a little later.
    void activeSpaceChanged();

    void expandNow();
    void collapseNow();

    // Notices under the closed notch. A notice for an open panel or one hidden for full screen is dropped,
    // never queued; a newer one replaces the one on show and gets its full duration.
    static constexpr std::chrono::milliseconds morphTrimDelay{350};
    static constexpr std::chrono::milliseconds peekRestDelay{300};
    static constexpr std::chrono::milliseconds chargerDelay{1000};
    static constexpr double calendarReminderSeconds = 6;
    static constexpr double chargerNoticeSeconds = 3.2;
    static constexpr double trackNoticeSeconds = 3.2;
    // The notice of a new track.
    static PeekInfo trackPeek(const NowPlayingInfo& track);
    // Whether a source that asks first may show a notice now.
    bool canPresentPeek() const;
    void presentPeek(const PeekInfo& info, double duration);
    void hidePeek();
    double peekWidth(const PeekInfo& info) const;
    // The panel frame for the model's present notice width.
    QRectF peekFrame() const;
    bool peekPending() const { return peekWork_ && peekWork_->isPending(); }
    void showAgentNotice(const SystemAlert& alert, bool openAgentsTab);
    void showCalendarReminder(const CalendarEvent& event);
    // Every battery state of the panel's screen; a plug-in after a known unplug gives the charger notice.
    void batteryChanged(const BatteryState& state);
    bool chargerPending() const { return chargerWork_ && chargerWork_->isPending(); }

    // The headphones card: the panel opens into it and leaves 3.2 s later, 2.2 s after an update.
    static constexpr double cardSeconds = 3.2;
    static constexpr double cardUpdateSeconds = 2.2;
    // How long the desktop's own "connected" banner is looked for after a card shows.
    static constexpr double bannerSeconds = 7;
    void presentHeadphones(const HeadphonesInfo& info);
    void updateHeadphones(const HeadphonesInfo& info);
    bool cardDismissPending() const { return deviceWork_ && deviceWork_->isPending(); }
    // Where the pointer keeps the panel open when the card leaves: the body grown by 6, and 60 more above.
    QRectF cardPointerZone() const;

    bool hiddenForFullscreen() const { return hiddenForFullscreen_; }
    bool hiddenForMenu() const { return hiddenForMenu_; }
    bool expandPending() const { return expandWork_ && expandWork_->isPending(); }
    bool collapsePending() const { return collapseWork_ && collapseWork_->isPending(); }
    // Open, or opening on the next turn with the open frame already set: a notice's or a rest's frame
    // would then be left under the open shape.
    bool openOrOpening() const;
    bool hasClickMonitor() const { return clickMonitor_.has_value(); }
    bool forwardsClicks() const { return forwarding_; }
    bool hasWatchdog() const { return watchdog_ != nullptr; }
    bool isSubscribed() const { return mouseSubscription_.has_value(); }
    bool expandBlockedUntilMouseMoves() const { return expandBlockedUntilMouseMoves_; }

    // Set by the module.
    bool hideInFullscreen = true;
    bool sneakPeekEnabled = true;
    bool chargerPeekEnabled = true;
    bool hideSystemBanner = true;
    // Where this panel's track changes go; without it, the panel shows them itself.
    std::function<void(const NowPlayingInfo&)> onTrackChange;
    std::function<void()> onExpand;
    std::function<void(const NotchTabOrder&)> onReorder;
    // Gives the charger notice when it falls due: the module reads the battery report then and shows
    // it as a toast unless the charger is out again.
    std::function<void()> chargerNotice;
    void setEnabledTabs(const std::set<NotchTab>& tabs);
    void setTabOrder(const NotchTabOrder& order);
    void setShowCoffee(bool show);
    void setShowSettings(bool show);
    void setShowBattery(bool show);
    // The media watch rule: watch the players while closed, shown and wanted.
    void applyMediaWatch();

    // The mascot's dock beside the closed notch: shown by the presence setting while the panel is closed,
    // without a notice or card and not hidden, in the mood of the agent sessions.
    static constexpr std::chrono::milliseconds pilwickDoneDelay{8000};
    PilwickDock* dock() const { return dock_.get(); }
    void updatePilwick();
    // A new agent session's arrival from this notch: the mascot flies its loop and lands in the dock
    // when the dock shows, else back into the notch, and the notice "Claude Code" names the project.
    // Dropped while the panel is open or hidden.
    static constexpr double arrivalNoticeSeconds = 2.6;
    void playPilwickArrival(const QString& project);
    PilwickFlight* flight() const { return flight_.get(); }

    // Installed on the panel's window: keyboard focus from a click in the open panel, and the tab
    // dragging of its top strip while the panel is open and may take other programs' input.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void subscribe();
    void unsubscribe();
    void moved(PointerEventType type, MouseEventHub::Source source);
    void mouseMoved(bool dragging);
    void updateHover(QPointF screenPoint);
    bool isDraggingFiles() const;
    void scheduleExpand();
    void hoverChanged(bool hovering);
    void open();
    void applyRestingState();
    void setBlack(bool black);
    void lowerWhenIdle();
    void orderFront();
    void showPeekNow(const PeekInfo& info, double width, bool replacing);
    void scheduleHeadphonesDismiss(double seconds);
    void dismissHeadphones();
    bool frontmostIsFullscreen(const QRectF& screen) const;
    void collapseForSpaceChange();
    void scheduleVisibilityRecheck();
    void cancelVisibilityRechecks();
    void installClickMonitor();
    void removeClickMonitor();
    void removeOpenGuards();
    void startWatchdog();
    void hostContent(const NotchPanelContent& content);
    // The tab dragging of the open panel's top strip; true when the event is consumed.
    bool handleTabDrag(TabDrag::Phase phase, QPointF windowPoint);
    bool isIdle() const;
    void observePilwick();

    NotchPanelServices& services_;
    CalendarBridge& calendar_;
    const NotchGeometry geometry_;
    std::unique_ptr<NotchModel> model_;
    std::unique_ptr<NotchPanel> panel_;
    MediaBridge media_;
    std::unique_ptr<BatteryMonitor> battery_;
    ScheduledHandle expandWork_;
    ScheduledHandle collapseWork_;
    ScheduledHandle peekWork_;
    ScheduledHandle openWork_;
    ScheduledHandle contentWork_;
    ScheduledHandle restWork_;
    ScheduledHandle watchdog_;
    ScheduledHandle peekShowWork_;
    ScheduledHandle chargerWork_;
    ScheduledHandle deviceWork_;
    // The trim after a morph and the rest after a hide look at the model again when they run; the
    // latest of each is the one that counts.
    ScheduledHandle trimWork_;
    ScheduledHandle peekRestWork_;
    std::optional<bool> wasPluggedIn_;
    NotchPeekRow* peekRow_ = nullptr;
    std::vector<ScheduledHandle> visibilityRechecks_;
    std::optional<PointerEvents::MonitorId> clickMonitor_;
    bool forwarding_ = false;
    std::optional<MouseEventHub::Token> mouseSubscription_;
    bool hiddenForFullscreen_ = false;
    bool hiddenForMenu_ = false;
    bool expandBlockedUntilMouseMoves_ = false;
    std::int64_t dragBaseline_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastVisibilityCheck_;
    TabDrag tabDrag_;
    QPointer<AgentMonitor> agents_;
    std::unique_ptr<PilwickDock> dock_;
    std::unique_ptr<PilwickFlight> flight_;
    ScheduledHandle pilwickDoneWork_;
    bool closed_ = false;
};

} // namespace kuvo
