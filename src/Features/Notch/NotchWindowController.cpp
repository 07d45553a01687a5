/*
 * Runs one screen's notch panel: decides when it opens, closes, shows a notice or a device card,
 * or goes away, and changes the model inside the view's animate. Delayed steps are scheduled works
 * held in members, and resetting a member drops its step. The window frame must grow before the
 * shape and shrink only after it, so openings and notices set the frame first and change the model
 * a turn later, while an animated closing waits before applyRestingState. Full screen, the status
 * menu and closed_ can each hold a step back. Screen coordinates start at the bottom left.
 */
#include "Features/Notch/NotchWindowController.h"

#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/KeepAwake/BatteryState.h"
#include "Features/Media/MediaTab.h"
#include "Features/Media/TrackProgress.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/Agenda/CalendarEvent.h"
#include "Features/Notch/Agenda/CalendarTab.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/Agents/AgentsTab.h"
#include "Features/Notch/Agents/Core/AgentSummary.h"
#include "Features/Notch/HeadphonesInfo.h"
#include "Features/Notch/NotchHaptics.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchPeekLayout.h"
#include "Features/Notch/NotchPeekRow.h"
#include "Features/Notch/NotchSettings.h"
#include "Features/Notch/NotchView.h"
#include "Features/Notch/Pilwick/PilwickDock.h"
#include "Features/Notch/Pilwick/PilwickFlight.h"
#include "Features/Notch/Pilwick/PilwickSessionWatch.h"
#include "Features/Notch/SystemAlert.h"
#include "Features/Notch/Timer/TimerTab.h"
#include "Features/Notch/Tray/TrayRouting.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoSpringCurve.h"
#include "KuvoKit/PilwickSettings.h"
#include "Platform/Clock.h"
#include "Platform/Displays.h"
#include "Platform/FloatingPanels.h"
#include "Platform/Permissions.h"
#include "Platform/Windows.h"
#include "Support/LocalizedText.h"
#include "Support/SystemBannerDismisser.h"
#include "Support/Text.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

namespace kuvo {

namespace {

using namespace std::chrono_literals;

// Half-open, origin bottom left.
bool notchControllerContains(const QRectF& rect, QPointF point) {
    return point.x() >= rect.x() && point.x() < rect.right() && point.y() >= rect.y() &&
           point.y() < rect.bottom();
}

QRectF notchControllerRaised(const QRectF& rect) {
    // With y growing upward, bottom() is the upper edge, so the zone reaches beyond the top of the
    // screen and a pointer pressed against that edge still falls inside.
    return rect.adjusted(0, 0, 0, NotchWindowController::topReach);
}

std::chrono::milliseconds notchControllerSeconds(double seconds) {
    // Rounds to the nearest millisecond: 0.3 becomes 300, 0.0004 becomes 0.
    return std::chrono::milliseconds(std::lround(seconds * 1000));
}

// Moves are left out, since the monitor using this mask reacts to presses only.
constexpr PointerEventMask kNotchControllerClicks =
    pointerEventBit(PointerEventType::leftMouseDown) | pointerEventBit(PointerEventType::rightMouseDown);

} // namespace

NotchWindowController::NotchWindowController(NotchPanelServices& services, const DisplayInfo& screen,
                                             CalendarBridge& calendar, const NotchPanelContent& content,
                                             QObject* parent)
    : QObject(parent), services_(services), calendar_(calendar), geometry_(NotchGeometry::measure(screen)),
      media_(services.music, services.scheduler, services.clock) {
    // What lies on the drag pasteboard now comes from an earlier drag, so its count is the first
    // baseline for isDraggingFiles.
    if (services_.dragPasteboardChangeCount) dragBaseline_ = services_.dragPasteboardChangeCount();
    model_ = std::make_unique<NotchModel>(geometry_.hasNotch, geometry_.notchSize, geometry_.expandedSize);
    panel_ =
        std::make_unique<NotchPanel>(*model_, services_.clock, services_.floating,
                                     services_.displays.primaryHeight(), services_.displays.compositing());
    panel_->setFrame(geometry_.collapsedFrame);
    // Has to exist before hostContent, which passes its pointer on to the view.
    if (content.power) battery_ = std::make_unique<BatteryMonitor>(*content.power);
    hostContent(content);
    panel_->orderFront();
    // Filtering the native window lets eventFilter see a press before any child widget does.
    panel_->windowHandle()->installEventFilter(this);
    peekRow_ = new NotchPeekRow(*model_, panel_->view());

    model_->onReorder = [this](const NotchTabOrder& order) {
        if (onReorder) onReorder(order);
    };
    model_->onHoverChange = [this](bool hovering) { hoverChanged(hovering); };
    model_->onExpandRequest = [this] { expandNow(); };
    model_->onCollapseRequest = [this] { collapseNow(); };
    media_.onTrackChange = [this](const NowPlayingInfo& track) {
        if (onTrackChange)
            onTrackChange(track);
        else
            presentPeek(trackPeek(track), trackNoticeSeconds);
    };
    subscribe();
    // The active window standing in for the front application: a new one, or its full-screen state.
    connect(&services_.windows, &Windows::activeWindowChanged, this,
            &NotchWindowController::refreshVisibility);
    connect(&services_.windows, &Windows::activeWindowFullScreenChanged, this,
            &NotchWindowController::refreshVisibility);
    connect(&services_.windows, &Windows::currentDesktopChanged, this,
            &NotchWindowController::activeSpaceChanged);
    // Full screen may already be in force when the panel is made, so this is settled before
    // applyMediaWatch reads the flag.
    refreshVisibility();
    applyMediaWatch();
    agents_ = content.agents;
    dock_ = std::make_unique<PilwickDock>(PilwickDock::Services{services_.scheduler, services_.clock,
                                                                services_.floating,
                                                                services_.displays.primaryHeight()},
                                          geometry_.collapsedFrame);
    Displays& displays = services_.displays;
    flight_ = std::make_unique<PilwickFlight>(PilwickFlight::Services{
        services_.scheduler, services_.clock, services_.floating, services_.displays.primaryHeight(),
        [&displays] { return displays.compositing(); }});
    observePilwick();
}

void NotchWindowController::observePilwick() {
    // Each of these signals can change whether the dock shows or its mood; full-screen and menu
    // changes call updatePilwick directly.
    for (const auto signal :
         {&NotchModel::expandedChanged, &NotchModel::peekChanged, &NotchModel::deviceCardChanged})
        connect(model_.get(), signal, this, &NotchWindowController::updatePilwick);
    if (agents_)
        for (const auto signal : {&AgentMonitor::sessionsChanged, &AgentMonitor::pendingChanged,
                                  &AgentMonitor::connectionChanged})
            connect(agents_.data(), signal, this, &NotchWindowController::updatePilwick);
    if (PilwickSettings* settings = PilwickSettings::shared())
        connect(settings, &PilwickSettings::presenceChanged, this, &NotchWindowController::updatePilwick);
    // The signals report later changes only, so the present state is applied once by hand.
    updatePilwick();
}

void NotchWindowController::playPilwickArrival(const QString& project) {
    if (closed_ || !dock_ || !flight_ || hiddenForFullscreen_ || hiddenForMenu_ || model_->expanded()) return;
    const QPointF start = geometry_.collapsedFrame.center();
    // Decided at the start and captured: with the dock showing the flight ends there, otherwise it
    // ends where it began and a notice follows.
    const bool lands = dock_->model().shown();
    // The flight belongs to this controller and takes its completion with it, so `this` outlives it.
    flight_->play(geometry_.screenFrame, start, lands ? dock_->landingPoint() : start, lands ? 14.0 : 8.0,
                  [this, lands, project] {
                      if (closed_) return;
                      if (lands) {
                          dock_->land();
                          return;
                      }
                      const auto marked = AgentSummary::mark(project.toStdString(), false);
                      // The agent's name, never translated.
                      presentPeek(PeekInfo{QStringLiteral("sparkles"), QStringLiteral("Claude Code"),
                                           QString::fromStdString(marked.text), std::nullopt, std::nullopt,
                                           PilwickMood::happy, false},
                                  arrivalNoticeSeconds);
                  });
}

void NotchWindowController::updatePilwick() {
    // dock_ is still null when the constructor first calls refreshVisibility, which can lead here.
    if (closed_ || !dock_) return;
    // A disconnected monitor counts as having no sessions, even if its list still holds some.
    const bool hasSessions = agents_ && agents_->isConnected() && !agents_->sessions().empty();
    const PilwickPresence presence = PilwickSettings::sharedPresence();
    const bool wanted =
        presence == PilwickPresence::always || (presence == PilwickPresence::withSessions && hasSessions);
    // The dock gives way to whatever the notch itself shows, and stays away while full screen or
    // the menu hides the panel.
    const bool visible = wanted && !model_->expanded() && !model_->peek() && !model_->deviceCard() &&
                         !hiddenForFullscreen_ && !hiddenForMenu_;
    const double now = std::chrono::duration<double>(services_.clock.now().time_since_epoch()).count();
    const PilwickMood mood =
        agents_ ? PilwickMoods::summarizing(agents_->sessions(), !agents_->pending().empty(), now)
                : PilwickMood::idle;
    dock_->update(visible, mood);
    // Dropped on every pass, so a burst of session signals leaves one wake-up at most. The wake-up
    // runs this method again and sets another while the mood is still done.
    pilwickDoneWork_.reset();
    // A finished session's cheer gives way by itself.
    if (mood == PilwickMood::done)
        pilwickDoneWork_ = services_.scheduler.after(pilwickDoneDelay, [this] {
            pilwickDoneWork_.reset();
            updatePilwick();
        });
}

NotchWindowController::~NotchWindowController() {
    // An owner may have closed the panel already; the second call then does nothing.
    close();
}

void NotchWindowController::hostContent(const NotchPanelContent& content) {
    NotchViewSources sources{content.keepAwake, battery_.get(),       content.agents,
                             content.sound,     content.showSettings, {}};
    // The notch's own tabs follow this panel's sources.
    sources.tabs.push_back({NotchTabs::rawValue(NotchTab::media), [this](QWidget* parent) -> QWidget* {
                                return new MediaTab(media_, services_.clock, services_.scheduler, parent);
                            }});
    sources.tabs.push_back({NotchTabs::rawValue(NotchTab::calendar), [this](QWidget* parent) -> QWidget* {
                                return new CalendarTab(calendar_, calendar_.clock, parent);
                            }});
    if (AgentMonitor* agents = content.agents)
        sources.tabs.push_back(
            {NotchTabs::rawValue(NotchTab::agents), [this, agents](QWidget* parent) -> QWidget* {
                 return new AgentsTab(
                     *agents, services_.clock, [this] { collapseNow(); },
                     [this] {
                         // Read whenever it is asked, so a changed setting counts at the next
                         // question; anything but "off" means yes.
                         return services_.defaults.string(QStringLiteral("pilwick.presence")) !=
                                QStringLiteral("off");
                     },
                     parent);
             }});
    if (services_.tray) {
        // The tab and the drop target come as a pair: without a tray service there is neither.
        sources.tabs.push_back(TrayRouting::tab(*model_, *services_.tray));
        TrayRouting::acceptDrops(*model_, panel_->view(), *services_.tray);
    }
    if (NotchTimer* timer = content.timer)
        sources.tabs.push_back(
            {NotchTabs::rawValue(NotchTab::timer), [this, timer](QWidget* parent) -> QWidget* {
                 return new TimerTab(*timer, model_->hover(), parent);
             }});
    if (content.moduleTabs)
        for (NotchTabContent& tab : content.moduleTabs())
            sources.tabs.push_back(std::move(tab));
    // The view takes its sources once, so every tab has to be in the list by now.
    panel_->view().host(std::move(sources));
}

void NotchWindowController::subscribe() {
    // A second subscription would deliver each move twice and lose the first one's handle.
    if (mouseSubscription_) return;
    mouseSubscription_ = services_.hub.subscribe(
        [this](PointerEventType type, MouseEventHub::Source source) { moved(type, source); });
}

void NotchWindowController::unsubscribe() {
    // The status menu may have ended the subscription before close() gets here.
    if (!mouseSubscription_) return;
    services_.hub.unsubscribe(*mouseSubscription_);
    mouseSubscription_.reset();
}

void NotchWindowController::moved(PointerEventType type, MouseEventHub::Source source) {
    if (source == MouseEventHub::Source::local) {
        // A local event is a plain move whatever its type, so only global events can open the tray
        // by a file drag.
        mouseMoved(false);
    } else if (type == PointerEventType::leftMouseDown) {
        // A press may begin a drag: with the count noted now, a later difference means that
        // something was put on the pasteboard since.
        if (services_.dragPasteboardChangeCount) dragBaseline_ = services_.dragPasteboardChangeCount();
    } else {
        mouseMoved(type == PointerEventType::leftMouseDragged);
    }
}

void NotchWindowController::mouseMoved(bool dragging) {
    const QPointF p = services_.hub.location();
    if (hiddenForFullscreen_) {
        const auto now = services_.clock.monotonicNow();
        // While full screen hides the panel, only a pointer at the notch does anything: it asks
        // whether full screen has ended, with more than a second between checks because moves come
        // in quick succession.
        if (notchControllerContains(notchControllerRaised(geometry_.hoverZone), p) &&
            (!lastVisibilityCheck_ || now - *lastVisibilityCheck_ > 1s))
            refreshVisibility();
        return;
    }
    // A real move lifts the block that collapseForSpaceChange set.
    expandBlockedUntilMouseMoves_ = false;
    if (model_->expanded()) {
        updateHover(p);
        // A card goes by its own timer, so leaving it schedules no close.
        if (model_->deviceCard()) return;
        // The body gets a slack of 6 on each side. Coming back within the delay drops the pending
        // close, and further moves outside do not restart it.
        const QRectF body = notchControllerRaised(geometry_.bodyFrame.adjusted(-6, -6, 6, 6));
        if (notchControllerContains(body, p)) {
            collapseWork_.reset();
        } else if (!collapsePending()) {
            collapseWork_ = services_.scheduler.after(leaveBodyDelay, [this] {
                collapseWork_.reset();
                collapseNow();
            });
        }
        return;
    }
    if (notchControllerContains(notchControllerRaised(geometry_.hoverZone), p)) {
        // Dragged files open the panel at once and on the tray tab; a mere hover has to last for
        // the set delay.
        if (dragging && isDraggingFiles()) {
            if (model_->enabledTabs().contains(NotchTab::tray)) model_->setTab(NotchTab::tray);
            expandNow();
        } else {
            scheduleExpand();
        }
    } else {
        // Leaving the zone before the delay is over calls the opening off.
        expandWork_.reset();
    }
}

void NotchWindowController::updateHover(QPointF screenPoint) {
    // The frame's bottom() is its upper edge here: with y 900 and height 200, a pointer at y 1080
    // becomes local y 20.
    const QRectF frame = panel_->frame();
    // Into the view's coordinates: origin at the panel's top left.
    const QPointF local(screenPoint.x() - frame.x(), frame.bottom() - screenPoint.y());
    model_->hover().setPoint(local);
}

bool NotchWindowController::isDraggingFiles() const {
    if (!NotchSettings::read(services_.defaults, NotchSwitch::openTrayOnDrag)) return false;
    if (!model_->enabledTabs().contains(NotchTab::tray)) return false;
    if (!services_.dragPasteboardChangeCount || !services_.dragPasteboardHasFiles) return false;
    // The changed count rules out files left from an earlier drag; the second test rules out a
    // drag of something other than files.
    return services_.dragPasteboardChangeCount() != dragBaseline_ && services_.dragPasteboardHasFiles();
}

void NotchWindowController::scheduleExpand() {
    // A wait already running is kept, so the delay counts from the first move into the zone and
    // not from the latest.
    if (model_->expanded() || expandPending() || hiddenForFullscreen_ || expandBlockedUntilMouseMoves_)
        return;
    const double delay = NotchSettings::hoverDelay(services_.defaults);
    expandWork_ = services_.scheduler.after(notchControllerSeconds(delay), [this] {
        expandWork_.reset();
        // The pointer can have left during the delay without a move being handled here, so its
        // place is checked again.
        if (notchControllerContains(notchControllerRaised(geometry_.hoverZone), services_.hub.location()))
            expandNow();
    });
}

void NotchWindowController::hoverChanged(bool hovering) {
    if (hovering) {
        scheduleExpand();
        return;
    }
    // A close already pending stands, whichever method set it; mouseMoved drops it once the
    // pointer is back over the body.
    if (model_->expanded() && !collapsePending() && !model_->deviceCard())
        collapseWork_ = services_.scheduler.after(leaveShapeDelay, [this] {
            collapseWork_.reset();
            collapseNow();
        });
}

void NotchWindowController::expandNow() {
    collapseWork_.reset();
    expandWork_.reset();
    if (model_->expanded() || hiddenForFullscreen_) return;
    // A rest step left from an earlier close would clear the device card that presentHeadphones
    // may just have set for this opening.
    restWork_.reset();
    peekRestWork_.reset();
    panel_->setAcceptsKey(true);
    panel_->setLevel(FloatingPanels::raisedLevel);
    orderFront();
    // The notice's own steps go before the notice does, so neither can bring it back or hide it
    // between here and open().
    peekWork_.reset();
    peekShowWork_.reset();
    panel_->view().animate(std::nullopt, [&] { model_->setPeek(std::nullopt); });
    setBlack(true);
    // The window takes its full size while the shape is still small, so the growing shape is not
    // clipped.
    panel_->setFrame(geometry_.expandedFrame);
    orderFront();
    // The frame change is laid out before the opening animation starts.
    openWork_ = services_.scheduler.after(0ms, [this] {
        openWork_.reset();
        open();
    });
    // Polling takes the place of watching for as long as the panel is open; collapseNow swaps them
    // back.
    media_.stopWatching();
    media_.startPolling();
    if (battery_) battery_->refresh();
    if (onExpand) onExpand();
    if (!clickMonitor_) installClickMonitor();
    // Whether eventFilter handles tab drags is settled by the permission as it stands at this
    // opening.
    forwarding_ = services_.permissions.accessibilityGranted();
    startWatchdog();
}

void NotchWindowController::open() {
    if (model_->expanded()) return;
    panel_->view().animate(KuvoMotion::notchOpen, [&] { model_->setExpanded(true); });
    if (services_.haptics) services_.haptics->play();
    // Only the change of the counter matters: jellyChanged makes the view play the wobble from its
    // start.
    if (NotchSettings::read(services_.defaults, NotchSwitch::elastic) && !KuvoMotion::reduceMotion())
        model_->setJelly(model_->jelly() + 1);
    // The contents wait while the shape grows. Closing drops this work, so they cannot appear in a
    // shrinking shape.
    contentWork_ = services_.scheduler.after(contentDelay, [this] {
        contentWork_.reset();
        if (!model_->expanded()) return;
        panel_->view().animate(KuvoTimedCurve{250ms, KuvoEasing::easeOut},
                               [&] { model_->setShowContent(true); });
    });
}

void NotchWindowController::collapseNow() {
    collapseWork_.reset();
    // At rest or during a notice there is nothing to close, so a late timer ends here.
    if (!model_->expanded()) return;
    contentWork_.reset();
    panel_->view().animate(KuvoTimedCurve{100ms, KuvoEasing::easeInOut},
                           [&] { model_->setShowContent(false); });
    panel_->view().animate(KuvoMotion::notchClose, [&] { model_->setExpanded(false); });
    // At rest once the closing spring has settled.
    restWork_ = services_.scheduler.after(
        notchControllerSeconds(KuvoSpringCurve::settleSeconds(KuvoMotion::notchClose)), [this] {
            restWork_.reset();
            if (model_->expanded()) return;
            // The card stays in the model until the closing has settled, and meanwhile
            // canPresentPeek and isIdle both answer false.
            model_->setDeviceCard(std::nullopt);
            applyRestingState();
        });
    // Without a point no control stays lit while the panel is closed.
    model_->hover().setPoint(std::nullopt);
    media_.stopPolling();
    removeOpenGuards();
    applyMediaWatch();
}

void NotchWindowController::removeOpenGuards() {
    // Undoes the guards that expandNow set up. Each way of closing passes here; otherwise the
    // click monitor and the watchdog would go on for a closed panel.
    removeClickMonitor();
    forwarding_ = false;
    // A drag cut off by the closing must not carry on at the next opening.
    tabDrag_ = TabDrag();
    watchdog_.reset();
}

bool NotchWindowController::isIdle() const {
    return !model_->expanded() && !model_->peek() && !model_->deviceCard();
}

void NotchWindowController::applyRestingState() {
    // Delayed works call this, and by then the panel may be opening or another notice may show:
    // both keep their frame and level.
    if (openOrOpening() || model_->peek()) return;
    panel_->setFrame(geometry_.collapsedFrame);
    if (model_->blackVisible()) panel_->view().animate(std::nullopt, [&] { model_->setBlackVisible(false); });
    panel_->setAcceptsKey(false);
    if (panel_->isActiveWindow()) {
        // Ordering out drops the keyboard focus.
        panel_->orderOut();
        // It was ordered out only to give up the focus, so it returns at once unless full screen
        // or the menu keeps it away.
        if (!hiddenForFullscreen_ && !hiddenForMenu_) orderFront();
    }
    // A notice that ended while the status menu is open leaves an idle panel: away until it closes.
    if (hiddenForMenu_ && isIdle()) panel_->orderOut();
    lowerWhenIdle();
}

void NotchWindowController::setBlack(bool black) {
    if (model_->blackVisible() == black) return;
    // Black means that something is about to show, so key acceptance and the raised level come
    // with it. The way back is left to applyRestingState and lowerWhenIdle.
    if (black) {
        panel_->setAcceptsKey(true);
        panel_->setLevel(FloatingPanels::raisedLevel);
    }
    panel_->view().animate(std::nullopt, [&] { model_->setBlackVisible(black); });
}

void NotchWindowController::lowerWhenIdle() {
    // A card can be set while the shape is closed, so black alone does not tell whether the raised
    // level is still needed.
    if (!model_->blackVisible() && isIdle()) panel_->setLevel(FloatingPanels::restingLevel);
}

void NotchWindowController::orderFront() {
    // An idle panel stays away while the status menu is open, whatever brings it back meanwhile.
    if (hiddenForMenu_ && isIdle()) return;
    panel_->orderFront();
}

bool NotchWindowController::openOrOpening() const {
    // expandNow leaves the model unexpanded for one more turn; the pending openWork_ covers that
    // gap.
    return model_->expanded() || (openWork_ && openWork_->isPending());
}

bool NotchWindowController::canPresentPeek() const {
    // Stricter than presentPeek, which lets a notice show over the status menu.
    return !hiddenForFullscreen_ && !hiddenForMenu_ && !openOrOpening() && !model_->deviceCard();
}

double NotchWindowController::peekWidth(const PeekInfo& info) const {
    return NotchPeekLayout::width(info, PilwickSettings::sharedPresence() != PilwickPresence::off,
                                  model_->notchSize(), geometry_.screenFrame.width());
}

QRectF NotchWindowController::peekFrame() const {
    return NotchPeekLayout::frame(model_->peekWidth(), geometry_.screenFrame, model_->notchSize());
}

void NotchWindowController::presentPeek(const PeekInfo& info, double duration) {
    if (closed_ || openOrOpening() || hiddenForFullscreen_) return;
    // The earlier notice's hide step would otherwise cut the new one short.
    peekWork_.reset();
    const bool replacing = model_->peek().has_value();
    const double width = peekWidth(info);
    // A first notice gets its width before it is drawn, so only its appearance is animated. A
    // replacement gets its width in showPeekNow, where the shape morphs from the old one.
    if (!replacing) panel_->view().animate(std::nullopt, [&] { model_->setPeekWidth(width); });
    setBlack(true);
    QRectF frame = NotchPeekLayout::frame(width, geometry_.screenFrame, model_->notchSize());
    // A narrower notice must not be clipped while the shape morphs down to it.
    if (replacing) frame = frame.united(panel_->frame());
    panel_->setFrame(frame);
    // A notice shows over the status menu too; the model takes it only on the next turn.
    panel_->orderFront();
    // The model changes once the panel has its new frame.
    peekShowWork_ = services_.scheduler.after(0ms, [this, info, width, replacing] {
        peekShowWork_.reset();
        showPeekNow(info, width, replacing);
    });
    // The duration counts from this call, not from the turn in which the notice appears. Assigning
    // here also replaces any earlier end.
    peekWork_ = services_.scheduler.after(notchControllerSeconds(duration), [this] { hidePeek(); });
}

void NotchWindowController::showPeekNow(const PeekInfo& info, double width, bool replacing) {
    // The panel may have been opened in the turn between, and an open panel shows no notice.
    if (model_->expanded()) return;
    // A closing panel may have come to rest in between: the notice still gets its frame.
    const QRectF frame = NotchPeekLayout::frame(width, geometry_.screenFrame, model_->notchSize());
    // A frame that already holds the notice stays as it is, such as the united one of a
    // replacement.
    if (!panel_->frame().contains(frame)) {
        setBlack(true);
        panel_->setFrame(frame);
        panel_->orderFront();
    }
    panel_->view().animate(replacing ? KuvoMotion::morph : KuvoMotion::peekIn, [&] {
        model_->setPeek(info);
        if (replacing) model_->setPeekWidth(width);
    });
    // After a replacement the window can still have the wider notice's size, so it is cut to the
    // present width once the morph has had its time. A first notice has nothing to trim and gets
    // the wobble instead.
    if (replacing) {
        trimWork_ = services_.scheduler.after(morphTrimDelay, [this] {
            trimWork_.reset();
            // Uses the model's width at that moment, so a second replacement in the meantime is
            // trimmed to its own size.
            if (!model_->expanded() && model_->peek()) panel_->setFrame(peekFrame());
        });
    } else if (NotchSettings::read(services_.defaults, NotchSwitch::elastic) && !KuvoMotion::reduceMotion()) {
        model_->setJelly(model_->jelly() + 1);
    }
}

PeekInfo NotchWindowController::trackPeek(const NowPlayingInfo& track) {
    return PeekInfo{QStringLiteral("music.note"), track.title, track.artist, std::nullopt, std::nullopt,
                    PilwickMood::music,           false};
}

void NotchWindowController::hidePeek() {
    peekWork_.reset();
    if (!model_->peek()) return;
    panel_->view().animate(KuvoMotion::peekOut, [&] { model_->setPeek(std::nullopt); });
    // The window keeps its size while the shape shrinks, so nothing is clipped. If another notice
    // shows by then, applyRestingState leaves it alone.
    peekRestWork_ = services_.scheduler.after(peekRestDelay, [this] {
        peekRestWork_.reset();
        applyRestingState();
    });
}

void NotchWindowController::showAgentNotice(const SystemAlert& alert, bool openAgentsTab) {
    // Chosen before the test below, so the next opening lands on the request even when no notice
    // can be shown. An open panel keeps its tab.
    if (openAgentsTab && model_->enabledTabs().contains(NotchTab::agents) && !model_->expanded())
        model_->setTab(NotchTab::agents);
    if (!canPresentPeek()) return;
    presentPeek(PeekInfo{alert.symbol, alert.title, alert.subtitle, alert.tint, std::nullopt,
                         openAgentsTab ? PilwickMood::waiting : PilwickMood::done, false},
                alert.duration);
}

void NotchWindowController::showCalendarReminder(const CalendarEvent& event) {
    // A closed panel will open on the calendar, even when presentPeek declines the notice.
    if (model_->enabledTabs().contains(NotchTab::calendar) && !model_->expanded())
        model_->setTab(NotchTab::calendar);
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(services_.clock.now().time_since_epoch());
    // A start 600000 ms from now gives 600.0 seconds; an event that has begun gives a negative
    // number.
    const int minutes = NotchPeekLayout::reminderMinutes(
        static_cast<double>(event.start.toMSecsSinceEpoch() - now.count()) / 1000);
    presentPeek(PeekInfo{event.meetingURL ? QStringLiteral("video.fill") : QStringLiteral("calendar"),
                         event.title, T("in %@ min", QString::number(minutes)), event.color, std::nullopt,
                         PilwickMood::waiting, true},
                calendarReminderSeconds);
}

void NotchWindowController::batteryChanged(const BatteryState& state) {
    // A report without a battery says nothing about the plug, so the remembered state stays.
    if (!state.hasBattery) return;
    if (!state.isPluggedIn) {
        // Unplugging within the delay takes the pending notice back.
        chargerWork_.reset();
        wasPluggedIn_ = false;
        return;
    }
    // Only the step from unplugged to plugged starts the delay. Later reports while plugged in
    // find true here and leave the pending work alone.
    if (chargerPeekEnabled && wasPluggedIn_ == false) {
        chargerWork_ = services_.scheduler.after(chargerDelay, [this] {
            chargerWork_.reset();
            if (chargerNotice) chargerNotice();
        });
    }
    wasPluggedIn_ = true;
}

void NotchWindowController::presentHeadphones(const HeadphonesInfo& info) {
    if (hiddenForFullscreen_) return;
    deviceWork_.reset();
    // On an open panel the card springs in. On a closed one it enters the model first, without
    // animation, so open() grows the shape straight to the card's size.
    if (model_->expanded()) {
        panel_->view().animate(KuvoSpring{0.35, 0.8}, [&] { model_->setDeviceCard(info); });
    } else {
        panel_->view().animate(std::nullopt, [&] { model_->setDeviceCard(info); });
        expandNow();
    }
    scheduleHeadphonesDismiss(cardSeconds);
    if (hideSystemBanner) SystemBannerDismisser::dismissSoon(bannerSeconds);
}

void NotchWindowController::updateHeadphones(const HeadphonesInfo& info) {
    // An update for a card that has gone must not bring it back; for one on show, the time until
    // it is dismissed starts again.
    if (!model_->deviceCard()) return;
    panel_->view().animate(KuvoSpring{0.45, 0.7}, [&] { model_->setDeviceCard(info); });
    scheduleHeadphonesDismiss(cardUpdateSeconds);
}

void NotchWindowController::scheduleHeadphonesDismiss(double seconds) {
    // Assigning replaces a pending dismissal, so the latest call sets the time.
    deviceWork_ = services_.scheduler.after(notchControllerSeconds(seconds), [this] {
        deviceWork_.reset();
        dismissHeadphones();
    });
}

QRectF NotchWindowController::cardPointerZone() const {
    // In coordinates that grow upward the extra 60 lies above: a body from y 800 to 1000 gives a
    // zone from 794 to 1066.
    return geometry_.bodyFrame.adjusted(-6, -6, 6, 6 + 60);
}

void NotchWindowController::dismissHeadphones() {
    if (!model_->deviceCard()) return;
    // With the pointer on it the panel stays open and changes to its usual size and contents;
    // otherwise it closes, and the card leaves the model once that has settled.
    if (notchControllerContains(cardPointerZone(), services_.hub.location()))
        panel_->view().animate(KuvoTimedCurve{250ms, KuvoEasing::easeInOut},
                               [&] { model_->setDeviceCard(std::nullopt); });
    else
        collapseNow();
}

void NotchWindowController::refreshVisibility() {
    if (closed_) return;
    // Noted even when nothing changes, because mouseMoved spaces its own checks by this time.
    lastVisibilityCheck_ = services_.clock.monotonicNow();
    bool changed = false;
    if (hideInFullscreen) {
        const bool fullScreen = frontmostIsFullscreen(geometry_.screenFrame);
        // An unchanged answer still brings a visible panel to the front, but spares the media and
        // mascot updates below.
        if (fullScreen == hiddenForFullscreen_) {
            if (!fullScreen) orderFront();
            return;
        }
        changed = true;
        // Set before collapseNow, whose applyMediaWatch reads it and must not start watching
        // again.
        hiddenForFullscreen_ = fullScreen;
        if (!fullScreen) {
            orderFront();
        } else {
            // A hover still waiting would otherwise come due while the panel is hidden.
            expandWork_.reset();
            if (model_->expanded()) collapseNow();
            hidePeek();
            panel_->orderOut();
        }
    } else {
        // With the setting off, a panel that full screen had hidden comes back, and the updates
        // below follow only in that case.
        changed = hiddenForFullscreen_;
        hiddenForFullscreen_ = false;
        orderFront();
        if (!changed) return;
    }
    if (changed) {
        applyMediaWatch();
        updatePilwick();
    }
}

bool NotchWindowController::frontmostIsFullscreen(const QRectF& screen) const {
    const auto active = services_.windows.activeWindow();
    if (!active) return false;
    // Gone meanwhile counts as absent; our own window is never a full-screen front window.
    const auto info = services_.windows.window(*active);
    if (!info || info->pid == QCoreApplication::applicationPid()) return false;
    // Without this permission no window counts as full screen and the panel stays.
    if (!services_.permissions.accessibilityGranted()) return false;
    if (!services_.windows.activeWindowIsFullScreen()) return false;
    // With a single screen there is nothing to tell apart, and a window without a frame cannot be
    // placed, so both count as this screen. Otherwise the screen that holds the window's centre
    // decides.
    if (services_.displays.screens().size() < 2) return true;
    if (info->frame.isEmpty()) return true;
    return notchControllerContains(screen, info->frame.center());
}

void NotchWindowController::activeSpaceChanged() {
    // The panel is shut before the visibility test, which then finds nothing open to animate away.
    collapseForSpaceChange();
    scheduleVisibilityRecheck();
    refreshVisibility();
}

void NotchWindowController::collapseForSpaceChange() {
    expandWork_.reset();
    collapseWork_.reset();
    peekWork_.reset();
    // The pointer may rest on the notch while the desktop changes; without this block a hover
    // report could open the panel though nobody moved.
    expandBlockedUntilMouseMoves_ = true;
    if (!model_->expanded() && !model_->peek()) return;
    // Any step still pending would open, fill or settle a panel that is about to be shut at once.
    openWork_.reset();
    contentWork_.reset();
    restWork_.reset();
    panel_->view().animate(std::nullopt, [&] {
        model_->setShowContent(false);
        model_->setExpanded(false);
        model_->setDeviceCard(std::nullopt);
        model_->setPeek(std::nullopt);
    });
    model_->hover().setPoint(std::nullopt);
    media_.stopPolling();
    removeOpenGuards();
    applyMediaWatch();
    // With no closing animation there is nothing to wait for, so the frame shrinks now.
    applyRestingState();
}

void NotchWindowController::scheduleVisibilityRecheck() {
    // A further desktop change starts the two checks over instead of adding to those still
    // waiting.
    cancelVisibilityRechecks();
    for (const auto delay : {800ms, 2000ms})
        visibilityRechecks_.push_back(services_.scheduler.after(delay, [this] { refreshVisibility(); }));
}

void NotchWindowController::cancelVisibilityRechecks() {
    visibilityRechecks_.clear();
}

void NotchWindowController::setHiddenForMenu(bool hidden) {
    if (hidden == hiddenForMenu_) return;
    hiddenForMenu_ = hidden;
    // The dock hides and returns with the menu even when the panel itself stays.
    updatePilwick();
    if (!hidden) {
        subscribe();
        if (!hiddenForFullscreen_) orderFront();
        return;
    }
    // Without the hub's moves, mouseMoved cannot start an opening while the menu is open.
    unsubscribe();
    // An open panel, a notice or a card stays.
    if (isIdle()) panel_->orderOut();
}

void NotchWindowController::installClickMonitor() {
    // Overwriting clickMonitor_ would lose the first monitor's handle, and it could no longer be
    // removed.
    if (clickMonitor_) return;
    clickMonitor_ = services_.pointer.addGlobalMonitor(kNotchControllerClicks, [this](const PointerEvent&) {
        // The whole window frame counts as inside, not only the drawn body.
        if (model_->expanded() &&
            !notchControllerContains(notchControllerRaised(panel_->frame()), services_.hub.location()))
            collapseNow();
    });
}

void NotchWindowController::removeClickMonitor() {
    if (!clickMonitor_) return;
    services_.pointer.removeMonitor(*clickMonitor_);
    clickMonitor_.reset();
}

void NotchWindowController::startWatchdog() {
    if (watchdog_) return;
    watchdog_ = services_.scheduler.every(watchdogInterval, [this] {
        // Catches a pointer that left without a move being handled. The slack of 16 is wider than
        // the 6 in mouseMoved, so a pointer just outside the body is left to the delayed close
        // there.
        if (!model_->expanded() || model_->deviceCard()) return;
        const QRectF body = notchControllerRaised(geometry_.bodyFrame.adjusted(-16, -16, 16, 16));
        if (!notchControllerContains(body, services_.hub.location())) collapseNow();
    });
}

bool NotchWindowController::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    // The test above lets only the three mouse event types through, which is what makes this cast
    // valid.
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    // Keyboard focus comes only from a click inside the open panel.
    if (type == QEvent::MouseButtonPress && panel_->acceptsKey() && model_->expanded())
        panel_->activateWindow();
    if (!forwarding_ || !model_->expanded()) return false;
    TabDrag::Phase phase = TabDrag::Phase::other;
    if (type == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton)
        phase = TabDrag::Phase::press;
    else if (type == QEvent::MouseMove && mouse.buttons().testFlag(Qt::LeftButton))
        phase = TabDrag::Phase::drag;
    else if (type == QEvent::MouseButtonRelease && mouse.button() == Qt::LeftButton)
        phase = TabDrag::Phase::release;
    // Other buttons, and moves without the left button held, go on to the widgets.
    if (phase == TabDrag::Phase::other) return false;
    // The top strip: the body's width, from the top edge down to the notch height plus 16.
    const QPointF at = mouse.position();
    const double width = panel_->frame().width();
    // With a frame 700 wide and a shadowMargin of 40, x from 26 to 674 lies in the strip; a notch
    // 32 high takes y from 0 to just under 48.
    const double margin = geometry_.shadowMargin - 14;
    if (at.x() < margin || at.x() > width - margin || at.y() < 0 ||
        at.y() >= model_->notchSize().height() + 16)
        return false;
    // The event counts y from the top, the drag from the bottom: y 10 in a frame 300 high becomes
    // 290. A true result keeps the event from the widgets.
    return handleTabDrag(phase, QPointF(at.x(), panel_->frame().height() - at.y()));
}

bool NotchWindowController::handleTabDrag(TabDrag::Phase phase, QPointF windowPoint) {
    return tabDrag_.handle(phase, windowPoint, panel_->frame().height(), *model_);
}

void NotchWindowController::applyMediaWatch() {
    // Watching feeds the notices of a closed panel, so this has to run after each change of the
    // states it reads.
    if (sneakPeekEnabled && !model_->expanded() && !hiddenForFullscreen_)
        media_.startWatching();
    else
        media_.stopWatching();
}

void NotchWindowController::setEnabledTabs(const std::set<NotchTab>& tabs) {
    model_->adoptEnabledTabs(tabs);
}

void NotchWindowController::setTabOrder(const NotchTabOrder& order) {
    model_->setTabOrder(order);
}

void NotchWindowController::setShowCoffee(bool show) {
    model_->setShowCoffee(show);
}

void NotchWindowController::setShowSettings(bool show) {
    model_->setShowSettings(show);
}

void NotchWindowController::setShowBattery(bool show) {
    model_->setShowBattery(show);
}

void NotchWindowController::close() {
    if (closed_) return;
    // Set before the rest, so presentPeek, refreshVisibility and updatePilwick do nothing from
    // here on.
    closed_ = true;
    media_.stopPolling();
    media_.stopWatching();
    removeOpenGuards();
    // These works capture this, so none may stay pending once the controller goes.
    expandWork_.reset();
    collapseWork_.reset();
    openWork_.reset();
    contentWork_.reset();
    restWork_.reset();
    cancelVisibilityRechecks();
    peekWork_.reset();
    peekShowWork_.reset();
    chargerWork_.reset();
    deviceWork_.reset();
    trimWork_.reset();
    peekRestWork_.reset();
    unsubscribe();
    // The windows service is not owned here and can go on signalling after the panel has gone.
    disconnect(&services_.windows, nullptr, this, nullptr);
    pilwickDoneWork_.reset();
    // Taken down without its ending: nothing lands or shows on a closed panel.
    flight_.reset();
    dock_.reset();
    panel_->orderOut();
}

} // namespace kuvo
