/*
 * Keeps one panel controller for each chosen screen and routes to them what the rest of the app
 * wants shown in the notch. start() sets the watchers by the settings and rebuild() makes the
 * controllers; a change of screens, or of the switches that choose them, closes them all and
 * builds new ones. Volume changes, alerts, agent notices, headphones and toasts go to
 * activeController(), the panel picked by the pointer's location, and are not shown there when it
 * finds none. The update methods can be called again whenever a setting changes: each one reads
 * the present state and starts or stops its own source to match.
 */
#include "Features/Notch/NotchFeature.h"

#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Media/PlayerDirectory.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/MouseEventHub.h"
#include "Features/Notch/NotchHaptics.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPage.h"
#include "Features/Notch/NotchPanelServices.h"
#include "Features/Notch/NotchScreenSelection.h"
#include "Features/Notch/NotchWindowController.h"
#include "Features/Notch/SystemHUD.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Features/Notch/Tray/AirDropPresenter.h"
#include "Features/Notch/Tray/ShelfPreview.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "Features/Notch/Tray/TrayRouting.h"
#include "Features/Performance/BatteryReport.h"
#include "Features/Performance/SystemFiles.h"
#include "Features/Sound/SoundFeature.h"
#include "KuvoKit/PilwickSettings.h"
#include "Platform/Platform.h"
#include "Support/FilePicker.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <chrono>

namespace kuvo {

// Wires up the services that the panels share but makes no panel: that waits for start(). The
// settings' signals are connected here for the whole life of the object, so their handlers also
// run while the feature is off and must cope with having no controllers.
NotchFeature::NotchFeature(FeatureContext& context, KeepAwakeFeature& keepAwake, SoundFeature& sound,
                           QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("notch"), "Dynamic notch",
                  QStringLiteral("sparkles.rectangle.stack"),
                  "Music, tray, volume and brightness, system notices and AI agents in the notch.", true,
                  parent),
      context_(context), keepAwake_(keepAwake), sound_(sound), settings_(context.defaults),
      headphones_(*context.platform.audio, *context.platform.bluetooth, *context.platform.scheduler,
                  *context.platform.clock),
      alerts_(*context.platform.network, *context.platform.powerSources, *context.platform.bluetooth,
              *context.platform.sleep, *context.platform.scheduler, *context.platform.clock),
      calendar_(CalendarBridgeServices{*context.platform.applications, *context.platform.workspace,
                                       *context.platform.folderWatches, *context.platform.scheduler,
                                       *context.platform.clock}) {
    Platform& platform = context.platform;
    hub_ = std::make_unique<MouseEventHub>(*platform.pointerEvents);
    // The lambdas below capture this reference, which binds them to the pasteboard itself and not
    // to a local, so they stay valid after the constructor for as long as the platform lives.
    DragPasteboard& drag = *platform.dragPasteboard;
    music_ =
        std::make_unique<PlayerDirectory>(*platform.mediaPlayers, *platform.applications, context.defaults);
    shelf_ = std::make_unique<ShelfStore>(
        context.defaults, [](const QString& path) { return QFileInfo::exists(path); }, context.defaults,
        platform.clock->now());
    // The first feature made lends its shelf as the shared one. A later one keeps its own shelf to
    // itself, which is why the destructor compares before it clears the pointer.
    if (!ShelfStore::shared()) ShelfStore::setShared(shelf_.get());
    airDrop_ = std::make_unique<AirDropPresenter>(platform.sharing->isAvailable());
    tray_.reset(new TrayContext{
        *shelf_, *airDrop_, *platform.workspace, *platform.clock,
        [this](const QList<QUrl>& urls, const QUrl& selected) {
            // The preview is made at the first request and then kept for the next ones.
            if (!preview_) preview_ = std::make_unique<ShelfPreview>();
            preview_->show(urls, selected);
        },
        [](const QString& message, const QString& prompt, std::function<void(const QStringList&)> done) {
            FilePicker::choose(message, prompt, std::move(done));
        }});
    // The raw pointers to the players and the tray are taken here, so music_ and tray_ must be
    // made before this and must live as long as services_. The null is the haptics' place, filled
    // in below where the platform has them.
    services_.reset(
        new NotchPanelServices{*platform.scheduler, *platform.clock, context.defaults, *platform.displays,
                               *platform.windows, *platform.permissions, *platform.floatingPanels,
                               *platform.pointerEvents, *hub_, [&drag] { return drag.changeCount(); },
                               [&drag] { return drag.hasFiles(); }, music_.get(), nullptr, tray_.get()});
    if (platform.haptics) {
        haptics_ = std::make_unique<NotchHaptics>(*platform.haptics, context.defaults);
        services_->haptics = haptics_.get();
    }
    battery_ = std::make_unique<BatteryMonitor>(*platform.powerSources);
    hud_ = std::make_unique<SystemHUD>(platform.specialKeys.get(), platform.audio.get(),
                                       platform.brightness.get(), platform.eventSounds.get());
    // Asked afresh each time, as the answer depends on which screen the pointer is on at that
    // moment.
    hud_->canPresent = [this] {
        const NotchWindowController* controller = activeController();
        return controller && controller->canPresentPeek();
    };
    // No second question to the panel here, hence the final false: canPresent above is where the
    // HUD can ask. A level of 0.7 shows as 0.7 with the looking mood, but while muted as 0.0 with
    // the surprised one.
    hud_->present = [this](HUDKind kind, double level, bool muted) {
        presentOnActive(PeekInfo{HUDKinds::symbol(kind, level, muted),
                                 {},
                                 {},
                                 std::nullopt,
                                 muted ? 0.0 : level,
                                 muted ? PilwickMood::surprised : PilwickMood::looking,
                                 false},
                        hudPeekSeconds, false);
    };
    // Only the panels that exist now hear of a change; one made later is given the current state
    // in rebuild().
    connect(battery_.get(), &BatteryMonitor::stateChanged, this, [this](const BatteryState& state) {
        for (const auto& controller : controllers_)
            controller->batteryChanged(state);
    });
    // The content is filled in once and passed to each panel made. Its agents are set in rebuild()
    // and its timer in setTimer(), because those two can be replaced later.
    content_.keepAwake = &keepAwake_;
    content_.sound = &sound_;
    content_.power = platform.powerSources.get();
    content_.showSettings = [&context] { context.showSettings(std::nullopt); };
    content_.moduleTabs = [&context] { return context.notchTabs(); };
    // The composition root's monitor and timer; a test may hand others in.
    agents_ = AgentMonitor::shared();
    setTimer(NotchTimer::shared());
    connect(&settings_, &NotchSettings::switchChanged, this, &NotchFeature::switchChanged);
    connect(&settings_, &NotchSettings::enabledTabsChanged, this, &NotchFeature::enabledTabsChanged);
    connect(&settings_, &NotchSettings::tabOrderChanged, this, &NotchFeature::tabOrderChanged);
}

// The pending rebuild goes first, so that none can make panels again after closeAll(). closeAll()
// also takes back the toast presenter, which holds a pointer to this object.
NotchFeature::~NotchFeature() {
    pendingRebuild_.reset();
    closeAll();
    if (ShelfStore::shared() == shelf_.get()) ShelfStore::setShared(nullptr);
}

// The feature must already count as enabled here, since the update methods stop their sources when
// isEnabled() is false. Each call must be matched by a stop(): the observer handles are
// overwritten here, and a second start() would leave the earlier connections in place.
void NotchFeature::start() {
    updateHeadphonesWatcher();
    updateCalendar();
    updateAlerts();
    updateAgents();
    updateHUD();
    rebuild(0);
    // Screens tend to change in bursts while displays settle, so the rebuild waits a little, and
    // it starts again at attempt 0 with the full number of retries.
    screenObserver_ = connect(context_.platform.displays.get(), &Displays::screensChanged, this,
                              [this] { scheduleRebuild(screenChangeDelay, 0); });
    activationObserver_ = connect(context_.platform.windows.get(), &Windows::activeWindowChanged, this,
                                  &NotchFeature::activated);
}

// The sources are silenced before the panels close, so that no notice is sent to a panel on its
// way out. The delayed preview and rebuild are dropped too, as both would act on panels after the
// stop.
void NotchFeature::stop() {
    headphones_.stop();
    calendar_.stop();
    alerts_.stop();
    hud_->stop();
    if (agents_) {
        agents_->onNotice = nullptr;
        agents_->stop();
    }
    previewWork_.reset();
    pendingRebuild_.reset();
    disconnect(screenObserver_);
    disconnect(activationObserver_);
    closeAll();
}

// The way back after rebuild() has used up its retries: a change of the active window tries again,
// but only with no panel, no rebuild waiting and at least one usable screen. In normal use the
// first test fails and nothing happens.
void NotchFeature::activated() {
    if (controllers_.empty() && !rebuildPending() && !selectedScreens().empty()) rebuild(0);
}

// The order of the result matters, because rebuild() treats the first screen as the primary one.
// An empty result means that there is no screen to show a panel on at present.
std::vector<DisplayInfo> NotchFeature::selectedScreens() const {
    std::vector<DisplayInfo> screens = context_.platform.displays->screens();
    // A screen of no size has nowhere to put an island.
    std::erase_if(screens, [](const DisplayInfo& screen) { return screen.frame.isEmpty(); });
    // Kept in step with the list after the removal above, so the indices that pick() returns point
    // into the filtered screens and not into the platform's own list.
    std::vector<bool> hasNotch;
    // A screen counts as having a notch when its geometry leaves an inset at the top; an inset of
    // 0 means none.
    for (const DisplayInfo& screen : screens)
        hasNotch.push_back(NotchGeometry::Screen::from(screen).topInset > 0);
    std::vector<DisplayInfo> result;
    for (const size_t index : NotchScreenSelection::pick(hasNotch, settings_.isOn(NotchSwitch::allDisplays),
                                                         settings_.isOn(NotchSwitch::showWithoutNotch)))
        result.push_back(screens[index]);
    return result;
}

// Only one rebuild waits at a time: a new call replaces the handle of the last, so the delay
// counts from the latest request. The attempt number is carried along so that rebuild() knows when
// to give up.
void NotchFeature::scheduleRebuild(std::chrono::milliseconds delay, int attempt) {
    pendingRebuild_ = context_.platform.scheduler->after(delay, [this, attempt] {
        pendingRebuild_.reset();
        rebuild(attempt);
    });
}

void NotchFeature::closeAll() {
    // Taken away before the panels close, so that a toast arriving meanwhile is not offered to one
    // of them. rebuild() sets it again once there are panels.
    context_.toast.setNotchPresenter(nullptr);
    for (const auto& controller : controllers_)
        controller->close();
    controllers_.clear();
}

// Starts from nothing each time: a waiting rebuild is dropped, the old panels are closed and every
// setting is applied again to the new ones. A switch that panels need must therefore be applied
// both here and in switchChanged(), or it is lost at the next change of screens.
void NotchFeature::rebuild(int attempt) {
    pendingRebuild_.reset();
    closeAll();
    ++rebuilds_;
    // Read again before panels are made, because setAgentMonitor() does not touch the content
    // itself.
    content_.agents = agents_.data();
    const auto screens = selectedScreens();
    if (screens.empty()) {
        // The first try is attempt 0, so up to `retries` more follow it: with 3, attempts 1, 2 and
        // 3 would run, and the last would schedule nothing. No toast presenter is set on this
        // path.
        if (attempt < retries) scheduleRebuild(retryDelay, attempt + 1);
        return;
    }
    for (const DisplayInfo& screen : screens) {
        auto controller = std::make_unique<NotchWindowController>(*services_, screen, calendar_, content_);
        // True only for the first screen, since the controller joins the list at the end of the
        // loop. The peeks for tracks and the charger belong to that panel alone; otherwise each
        // screen would announce the same event.
        const bool primary = controllers_.empty();
        controller->hideInFullscreen = settings_.isOn(NotchSwitch::hideInFullscreen);
        controller->refreshVisibility();
        controller->sneakPeekEnabled = primary && settings_.isOn(NotchSwitch::sneakPeek);
        controller->chargerPeekEnabled = primary && settings_.isOn(NotchSwitch::chargerPeek);
        // Comes after the sneak peek flag is set, in the same order as in switchChanged().
        controller->applyMediaWatch();
        controller->setEnabledTabs(settings_.enabledTabs());
        controller->setTabOrder(settings_.tabOrder());
        // The dragged order is written to the settings and not to the other panels directly;
        // tabOrderChanged() is the path by which an order reaches them all.
        controller->onReorder = [this](const NotchTabOrder& order) { settings_.setTabOrder(order); };
        // Keys refused earlier are tried again when a panel opens.
        controller->onExpand = [this] {
            if (settings_.isOn(NotchSwitch::hudEnabled) && !hud_->isRunning()) updateHUD();
        };
        controller->hideSystemBanner = settings_.isOn(NotchSwitch::hideSystemBanner);
        controller->setShowCoffee(settings_.isOn(NotchSwitch::showCoffeeButton));
        controller->setShowSettings(settings_.isOn(NotchSwitch::showSettingsButton));
        controller->setShowBattery(settings_.isOn(NotchSwitch::showBattery));
        // The report is read when the notice is due, not when the panel is made, so the figures
        // are current.
        controller->chargerNotice = [this] {
            const auto report = BatteryReport::read(*context_.platform.powerSources, SystemFiles());
            // With no battery report, or with the charger already out again, there is nothing to
            // announce.
            if (!report || !report->isPluggedIn) return;
            const auto peek = report->chargerPeek();
            // Sent as a toast, for which presentToast() is the notch's presenter; there the "bolt"
            // in the symbol's name gives the mascot its happy mood.
            context_.toast.present(peek.title + QStringLiteral(" · ") + peek.subtitle,
                                   QStringLiteral("bolt.fill"), NotchWindowController::chargerNoticeSeconds,
                                   std::nullopt);
        };
        // The first state a panel sees only records whether the charger is in.
        controller->batteryChanged(battery_->state());
        // Only the primary panel reports a new track, so it is announced once, but the peek is
        // shown on the screen where the pointer is.
        if (primary)
            controller->onTrackChange = [this](const NowPlayingInfo& track) {
                // The switch is read at each track, since this handler stays set when the switch
                // is turned off.
                if (!settings_.isOn(NotchSwitch::sneakPeek)) return;
                NotchWindowController* target = activeController();
                // With the pointer on none of the panels' screens, the first panel shows the track
                // instead of dropping it.
                if (!target && !controllers_.empty()) target = controllers_.front().get();
                if (target)
                    target->presentPeek(NotchWindowController::trackPeek(track),
                                        NotchWindowController::trackNoticeSeconds);
            };
        // A panel made while a menu is open stays away until it closes.
        if (menuOpen_) controller->setHiddenForMenu(true);
        // Added only when fully set up, so activeController() cannot find a half-prepared panel.
        controllers_.push_back(std::move(controller));
    }
    // Set after the loop, when there is at least one panel that can answer.
    context_.toast.setNotchPresenter(
        [this](const QString& text, const QString& symbol, double duration, std::optional<QColor> tint) {
            return presentToast(text, symbol, duration, tint);
        });
}

// Returns false when the notch does not take the toast: no active panel, one hidden for a
// full-screen window, or one that is already open. True means that a peek was presented.
bool NotchFeature::presentToast(const QString& text, const QString& symbol, double duration,
                                std::optional<QColor> tint) {
    NotchWindowController* controller = activeController();
    if (!controller || controller->hiddenForFullscreen() || controller->model().expanded()) return false;
    // The symbol is tested before the tint: "bolt.fill" gives the happy mood whatever the colour,
    // and other symbols go by the tint.
    const PilwickMood mood =
        symbol.contains(QLatin1String("bolt")) ? PilwickMood::happy : PilwickMoods::forAlert(tint);
    controller->presentPeek(PeekInfo{symbol, text, {}, tint, std::nullopt, mood, false}, duration);
    return true;
}

// With `ask` set, the panel may refuse and the notice is dropped, not queued. Without it the peek
// goes straight to the panel, so the caller must have settled that question itself.
bool NotchFeature::presentOnActive(const PeekInfo& info, double duration, bool ask) {
    NotchWindowController* controller = activeController();
    if (!controller || (ask && !controller->canPresentPeek())) return false;
    controller->presentPeek(info, duration);
    return true;
}

// Worked out anew at each call from the pointer's location, so two calls in a row can give
// different panels. Callers must handle null, which comes back both with no panels and with no
// matching screen.
NotchWindowController* NotchFeature::activeController() const {
    if (controllers_.empty()) return nullptr;
    // One frame for each controller in the same order, so the index found is also the controller's
    // index.
    std::vector<QRectF> frames;
    for (const auto& controller : controllers_)
        frames.push_back(controller->screenFrame());
    const auto index = NotchScreenSelection::activeIndex(frames, hub_->location());
    return index ? controllers_[*index].get() : nullptr;
}

// The flag outlives the loop: a rebuild while the menu is open reads it to hide the new panels as
// well.
void NotchFeature::statusMenuWillOpen() {
    menuOpen_ = true;
    for (const auto& controller : controllers_)
        controller->setHiddenForMenu(true);
}

void NotchFeature::statusMenuDidClose() {
    menuOpen_ = false;
    for (const auto& controller : controllers_) {
        controller->setHiddenForMenu(false);
        // A choice made in the menu (the mascot's presence) shows now, not at the next change.
        controller->updatePilwick();
    }
}

// Also runs while the feature is off. The loops then find no controllers and the update methods
// test isEnabled() themselves.
void NotchFeature::switchChanged(NotchSwitch which) {
    const bool on = settings_.isOn(which);
    // There is no default case, so a compiler can warn when a new switch is added without deciding
    // here what it does.
    switch (which) {
    case NotchSwitch::showWithoutNotch:
    case NotchSwitch::allDisplays:
        // These two switches change which screens qualify, so the panels are made anew and not
        // adjusted. The test is needed because rebuild() does not ask whether the feature is on
        // and would open panels for one that is off.
        if (isEnabled()) rebuild(0);
        break;
    case NotchSwitch::hideInFullscreen:
        for (const auto& controller : controllers_) {
            controller->hideInFullscreen = on;
            controller->refreshVisibility();
        }
        break;
    case NotchSwitch::headphonesCard:
        updateHeadphonesWatcher();
        break;
    case NotchSwitch::hideSystemBanner:
        for (const auto& controller : controllers_)
            controller->hideSystemBanner = on;
        break;
    case NotchSwitch::chargerPeek:
        // The first controller is the primary one, the only one that rebuild() lets show this
        // peek.
        if (!controllers_.empty()) controllers_.front()->chargerPeekEnabled = on;
        break;
    case NotchSwitch::calendarReminder:
        updateCalendar();
        break;
    case NotchSwitch::sneakPeek:
        if (!controllers_.empty()) {
            controllers_.front()->sneakPeekEnabled = on;
            controllers_.front()->applyMediaWatch();
        }
        break;
    case NotchSwitch::alertNetwork:
    case NotchSwitch::alertVPN:
    case NotchSwitch::alertBluetooth:
    case NotchSwitch::alertPower:
        updateAlerts();
        break;
    case NotchSwitch::showCoffeeButton:
        for (const auto& controller : controllers_)
            controller->setShowCoffee(on);
        break;
    case NotchSwitch::showSettingsButton:
        for (const auto& controller : controllers_)
            controller->setShowSettings(on);
        break;
    case NotchSwitch::showBattery:
        for (const auto& controller : controllers_)
            controller->setShowBattery(on);
        break;
    // The panel reads these itself when it needs them.
    case NotchSwitch::hudEnabled:
    // Both end in updateHUD(), which passes on the sound setting as well as starting or stopping
    // the HUD.
    case NotchSwitch::hudFeedbackSound:
        updateHUD();
        break;
    case NotchSwitch::elastic:
    case NotchSwitch::openTrayOnDrag:
        break;
    }
}

void NotchFeature::enabledTabsChanged() {
    for (const auto& controller : controllers_)
        controller->setEnabledTabs(settings_.enabledTabs());
    // The calendar source runs only while its tab is enabled, so a change of tabs can start or
    // stop it.
    updateCalendar();
}

void NotchFeature::tabOrderChanged() {
    for (const auto& controller : controllers_)
        controller->setTabOrder(settings_.tabOrder());
}

// The panel that is active at the connection is remembered, so later battery levels reach the card
// where it was opened even if the pointer has since moved to another screen. With no active panel
// at that moment, the updates that follow are ignored too.
void NotchFeature::updateHeadphonesWatcher() {
    if (!isEnabled() || !settings_.isOn(NotchSwitch::headphonesCard)) {
        headphones_.stop();
        return;
    }
    headphones_.onConnect = [this](const HeadphonesInfo& info) {
        headphonesController_ = activeController();
        if (headphonesController_) headphonesController_->presentHeadphones(info);
    };
    headphones_.onUpdate = [this](const HeadphonesInfo& info) {
        if (headphonesController_) headphonesController_->updateHeadphones(info);
    };
    headphones_.start();
}

// The tab decides whether the calendar is watched at all, and the reminder switch only whether it
// reminds. With the tab off and the switch on, the source is stopped and no reminder comes; with
// the tab on and the switch off, it runs without reminders.
void NotchFeature::updateCalendar() {
    if (!isEnabled() || !settings_.enabledTabs().contains(NotchTab::calendar)) {
        calendar_.stop();
        return;
    }
    calendar_.onReminder = [this](const CalendarEvent& event) {
        if (NotchWindowController* controller = activeController()) controller->showCalendarReminder(event);
    };
    calendar_.setReminderEnabled(settings_.isOn(NotchSwitch::calendarReminder));
    calendar_.start();
}

// Called again for each alert switch, so start() on the alerts is repeated while they already run
// and must allow for that.
void NotchFeature::updateAlerts() {
    if (!isEnabled()) {
        alerts_.stop();
        return;
    }
    // Built up from nothing, so that a switch turned off takes its kind out. With only the network
    // and power switches on, the set holds just those two.
    alerts_.kinds.clear();
    const std::pair<NotchSwitch, SystemAlertKind> kinds[] = {
        {NotchSwitch::alertNetwork, SystemAlertKind::network},
        {NotchSwitch::alertVPN, SystemAlertKind::vpn},
        {NotchSwitch::alertBluetooth, SystemAlertKind::bluetooth},
        {NotchSwitch::alertPower, SystemAlertKind::power}};
    for (const auto& [which, kind] : kinds)
        if (settings_.isOn(which)) alerts_.kinds.insert(kind);
    // An alert asks the panel first and is dropped if refused. Its own mood wins; without one, the
    // tint decides.
    alerts_.onAlert = [this](const SystemAlert& alert) {
        presentOnActive(PeekInfo{alert.symbol, alert.title, alert.subtitle, alert.tint, std::nullopt,
                                 alert.mood.value_or(PilwickMoods::forAlert(alert.tint)), false},
                        alert.duration, true);
    };
    // With the feature on but all four switches off, there is nothing to watch for.
    if (alerts_.kinds.empty())
        alerts_.stop();
    else
        alerts_.start();
}

// Also called when a panel opens while the HUD should run but does not, so a start that failed
// earlier gets another chance.
void NotchFeature::updateHUD() {
    if (!isEnabled() || !settings_.isOn(NotchSwitch::hudEnabled)) {
        hud_->stop();
        return;
    }
    // Set before start(), and updated through here when the sound switch changes while the HUD is
    // already running.
    hud_->feedbackSound = settings_.isOn(NotchSwitch::hudFeedbackSound);
    hud_->start();
}

// A null monitor is allowed and leaves the feature without agents. The old observer must be
// disconnected before updateAgents(), which connects a new one only when none is held; otherwise
// arrivals would still come from the old monitor.
void NotchFeature::setAgentMonitor(AgentMonitor* monitor) {
    if (agents_) agents_->onNotice = nullptr;
    // The new monitor's sessions are watched afresh: those it has now never arrive.
    disconnect(arrivalObserver_);
    sessionWatch_ = {};
    agents_ = monitor;
    updateAgents();
}

void NotchFeature::updateAgents() {
    if (!agents_) return;
    // The shared monitor runs with the module.
    if (!isEnabled()) {
        agents_->onNotice = nullptr;
        agents_->stop();
        disconnect(arrivalObserver_);
        sessionWatch_ = {};
        return;
    }
    agents_->start();
    // Keeps repeated calls from connecting twice. Disconnecting empties the handle, so after the
    // feature was turned off here the block runs again.
    if (!arrivalObserver_) {
        AgentMonitor* monitor = agents_.data();
        // The lambda may hold the plain pointer: Qt removes the connection when the monitor is
        // destroyed, so it is not called after that.
        arrivalObserver_ = connect(monitor, &AgentMonitor::sessionsChanged, this,
                                   [this, monitor] { sessionsChanged(monitor->sessions()); });
        // The sessions open now are only recorded.
        sessionsChanged(monitor->sessions());
    }
    agents_->onNotice = [this](const AgentNotice& notice) {
        if (NotchWindowController* controller = activeController())
            controller->showAgentNotice(SystemAlert{notice.symbol, notice.title, notice.subtitle, notice.tint,
                                                    notice.duration, std::nullopt},
                                        notice.isPermission);
    };
}

// Compares the present sessions with those seen before and lets the mascot fly in for a new one.
// The list is taken whole at each change, not as a difference.
void NotchFeature::sessionsChanged(const std::vector<AgentSession>& sessions) {
    QStringList ids;
    for (const AgentSession& session : sessions)
        ids << session.id;
    // Asked before the isEnabled() test, so the watch takes in the list even when no arrival will
    // be shown.
    const QStringList fresh = sessionWatch_.newSessions(ids);
    // Of several new sessions at once only the first is considered.
    if (!isEnabled() || fresh.isEmpty()) return;
    // The watch returns only ids, so the session is looked up again for its project name. With b
    // and c both new, it is the first id returned that is looked up.
    const auto first = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const AgentSession& session) { return session.id == fresh.front(); });
    PilwickSettings* pilwick = PilwickSettings::shared();
    if (first == sessions.end() || !pilwick) return;
    // The time comes from the platform's clock, like the other times here, and is cut to whole
    // milliseconds for QDateTime.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        context_.platform.clock->now().time_since_epoch());
    // The claim comes after the tests for a session and for settings, so that it is not made with
    // nothing to announce.
    if (!pilwick->claimArrival(QDateTime::fromMSecsSinceEpoch(now.count()))) return;
    // Granted with no panel to show it, the arrival is dropped as any notice is.
    if (NotchWindowController* controller = activeController())
        controller->playPilwickArrival(first->project);
}

// Makes no claim, so trying the arrival out from the settings page does not count against the
// setting for how often it plays.
void NotchFeature::previewArrival() {
    if (NotchWindowController* controller = activeController())
        controller->playPilwickArrival(QStringLiteral("Kuvo Control"));
}

bool NotchFeature::canTick() const {
    return context_.platform.haptics->isAvailable();
}

bool NotchFeature::canCloseSystemBanner() const {
    return context_.platform.notifications->canCloseOthersBanners();
}

// Plays the two steps of a real connection: first the card without battery levels, then after a
// delay an update with 85, 90 and 62 on the same panel. A second preview replaces the waiting
// update of the first.
void NotchFeature::previewHeadphones() {
    const HeadphonesInfo sample{QStringLiteral("AirPods Pro"),
                                QStringLiteral("airpodspro"),
                                QStringLiteral("airpodpro.left"),
                                QStringLiteral("airpodpro.right"),
                                QStringLiteral("airpodspro.chargingcase.wireless"),
                                std::nullopt,
                                std::nullopt,
                                std::nullopt,
                                std::nullopt};
    headphonesController_ = activeController();
    if (headphonesController_) headphonesController_->presentHeadphones(sample);
    previewWork_ = context_.platform.scheduler->after(previewUpdateDelay, [this, sample] {
        previewWork_.reset();
        if (!headphonesController_) return;
        HeadphonesInfo levels = sample;
        levels.left = 85;
        levels.right = 90;
        levels.caseLevel = 62;
        headphonesController_->updateHeadphones(levels);
    });
}

// Null is allowed and means no timer. The old connection goes first, so a replaced timer can no
// longer refresh the status item; the signal is sent in either case, so that a countdown from the
// old timer disappears at once.
void NotchFeature::setTimer(NotchTimer* timer) {
    disconnect(timerObserver_);
    timer_ = timer;
    content_.timer = timer;
    if (timer) timerObserver_ = connect(timer, &NotchTimer::changed, this, &BaseFeature::statusItemChanged);
    Q_EMIT statusItemChanged();
}

StatusMenuEntries NotchFeature::timerEntries() {
    if (!timer_ || timer_->total() <= 0) return {};
    // The menu's actions keep this reference, so the timer must outlive the entries made from it.
    NotchTimer& timer = *timer_;
    return {StatusMenuEntry::header(T("Timer")),
            // The stopwatch is drawn as the line's icon: a font need not have the sign.
            StatusMenuEntry::note(timer.remainingText() + QStringLiteral(" · ") + timer.phaseText(),
                                  QStringLiteral("timer")),
            StatusMenuEntry::command(timer.running() ? T("Pause") : T("Resume"),
                                     [&timer] { timer.running() ? timer.pause() : timer.resume(); }),
            StatusMenuEntry::command(T("Stop the timer"), [&timer] { timer.stop(); })};
}

// Gives one submenu entry holding both groups of choices, or nothing when there are no shared
// settings.
StatusMenuEntries NotchFeature::pilwickEntries() {
    PilwickSettings* settings = PilwickSettings::shared();
    if (!settings) return {};
    StatusMenuEntries entries{StatusMenuEntry::header(T("Where he lives"))};
    for (const PilwickPresence presence : {PilwickPresence::always, PilwickPresence::withSessions,
                                           PilwickPresence::notices, PilwickPresence::off})
        entries.push_back(StatusMenuEntry::choice(T(PilwickSettings::title(presence)),
                                                  settings->presence() == presence,
                                                  [settings, presence] { settings->setPresence(presence); }));
    entries.push_back(StatusMenuEntry::separator());
    entries.push_back(StatusMenuEntry::header(T("Flying arrival")));
    // The arrival only matters while the mascot shows somewhere.
    const bool arrives = settings->presence() != PilwickPresence::off;
    for (const PilwickArrival arrival :
         {PilwickArrival::everySession, PilwickArrival::firstOfDay, PilwickArrival::never}) {
        StatusMenuEntry entry =
            StatusMenuEntry::choice(T(PilwickSettings::title(arrival)), settings->arrival() == arrival,
                                    [settings, arrival] { settings->setArrival(arrival); });
        // With the mascot off the arrival choices are greyed but still show the one chosen, which
        // applies again when he returns.
        entry.enabled = arrives;
        entries.push_back(std::move(entry));
    }
    // The mascot's name, never translated.
    return {StatusMenuEntry::submenu(QStringLiteral("Pilwick"), std::move(entries))};
}

// The timer's section does not depend on isEnabled(): a timer that is set stays in reach from the
// menu even with the notch turned off.
std::vector<StatusMenuSection> NotchFeature::statusMenuSections() {
    std::vector<StatusMenuSection> sections;
    if (StatusMenuEntries timer = timerEntries(); !timer.empty())
        sections.push_back({StatusMenuSection::Band::session, std::move(timer)});
    if (isEnabled()) sections.push_back({StatusMenuSection::Band::modules, pilwickEntries()});
    return sections;
}

// Without a timer the badge stays as it was constructed. A paused timer with "4:59" left reads
// "4:59 · paused" in English, and a running one just "4:59".
StatusItemBadge NotchFeature::statusItemBadge() const {
    StatusItemBadge badge;
    if (!timer_ || timer_->total() <= 0) return badge;
    // In words: the tooltip's font need not have a pause sign.
    badge.title = timer_->running() ? timer_->remainingText() : T("%@ · paused", timer_->remainingText());
    // The countdown comes before the keep-awake time.
    badge.priority = 1;
    return badge;
}

AgentMonitor* NotchFeature::agentMonitor() const {
    return agents_.data();
}

// The page is handed the monitor and the timer as they are now, so one set later is not seen by a
// page already open. It also refers to this feature, which must outlive it.
QWidget* NotchFeature::makeSettingsPage(const SettingsPageContext& context) {
    NotchPage::Sources sources(context.defaults);
    sources.toast = &context_.toast;
    sources.players = music_.get();
    sources.agents = agents_.data();
    sources.timer = timer_.data();
    sources.previewArrival = [this] { previewArrival(); };
    sources.pilwick = PilwickSettings::shared();
    sources.accessibilityGranted = context.accessibilityGranted;
    sources.grantAccessibility = context.grantAccessibility;
    sources.drawEnabled = context.drawEnabled;
    return new NotchPage(*this, std::move(sources));
}

} // namespace kuvo
