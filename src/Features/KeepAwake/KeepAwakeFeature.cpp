/*
 * Runs one keep-awake session at a time; a held system assertion is what makes it active. Starts
 * by the user, the command or a trigger all pass through requestSession(), and the platform's
 * answer reaches beginSession() in a callback. Endings go through deactivate(), which releases the
 * assertions, clears the deadline and, unless the reason is manual, records the ending. Counters
 * let late answers be recognised and ignored. Battery and display changes feed checkBattery() and
 * evaluateTriggers(), while the setters store a value and then signal it, which also refreshes the
 * status item.
 */
#include "Features/KeepAwake/KeepAwakeFeature.h"

#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/KeepAwake/KeepAwakeMenu.h"
#include "Features/KeepAwake/KeepAwakePage.h"
#include "Platform/Clock.h"
#include "Platform/Displays.h"
#include "Platform/Platform.h"
#include "Support/Notifier.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QLoggingCategory>
#include <QUuid>
#include <cmath>

namespace kuvo {

Q_LOGGING_CATEGORY(lcKeepAwake, "com.kelvorand.kuvo.control.keepawake")

namespace {

// The warning comes this many points above the threshold.
constexpr int kWarningMargin = 10;
constexpr double kToastSeconds = 1.6;

QString newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

KeepAwakeFeature::KeepAwakeFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("keepawake"), "Keep awake",
                  QStringLiteral("cup.and.saucer.fill"),
                  "Keeps your computer awake. Indefinitely or with a timer.", true, parent),
      assertions_(*context.platform.powerAssertions), clock_(*context.platform.clock),
      scheduler_(*context.platform.scheduler), displays_(*context.platform.displays), toast_(context.toast),
      notifier_(context.notifier),
      battery_(std::make_unique<BatteryMonitor>(*context.platform.powerSources)) {
    namespace S = KeepAwakeSettings;
    const Defaults& stored = defaults();
    keepDisplayOn_ = stored.value(S::displayOn);
    showRemainingInMenuBar_ = stored.value(S::menuBarTime);
    notifyOnEnd_ = stored.value(S::notify);
    stopOnLowBattery_ = stored.value(S::stopLowBattery);
    const int threshold = stored.value(S::lowBatteryThreshold);
    // A stored 0 counts as unset and becomes the fallback of 20, while a stored 30 stays 30.
    lowBatteryThreshold_ = threshold == 0 ? S::lowBatteryThreshold.fallback : threshold;
    awakeWhilePluggedIn_ = stored.value(S::triggerCharger);
    awakeWithExternalDisplay_ = stored.value(S::triggerDisplay);
    loadEnding();

    // Battery states arrive queued, the present one first, so a trigger that already holds starts a
    // session just after launch rather than inside the manager's construction.
    const auto onBattery = [this](const BatteryState& state) {
        // The battery check comes first, so a low battery wins as the reason. With a threshold of
        // 20, unplugging at 15 during a session started by the charger ends it as lowBattery, and
        // evaluateTriggers() then finds no session to end.
        checkBattery(state);
        evaluateTriggers();
    };
    connect(battery_.get(), &BatteryMonitor::stateChanged, this, onBattery, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this, onBattery] { onBattery(battery_->state()); }, Qt::QueuedConnection);
    connect(&displays_, &Displays::screensChanged, this, [this] { evaluateTriggers(); });
    for (auto change : {&KeepAwakeFeature::deadlineChanged, &KeepAwakeFeature::settingsChanged})
        connect(this, change, this, &BaseFeature::statusItemChanged);
    connect(this, &KeepAwakeFeature::activeChanged, this, &BaseFeature::statusItemChanged);
}

KeepAwakeFeature::~KeepAwakeFeature() = default;

void KeepAwakeFeature::prepareForQuit() {
    deactivate(KeepAwakeEndReason::appQuit);
}

std::vector<Command> KeepAwakeFeature::commands() {
    const QString group = T("Keep awake");
    return {{QStringLiteral("awake.toggle"),
             isActive() ? T("Let the computer sleep") : T("Keep the computer awake"), group,
             QStringLiteral("cup.and.saucer.fill"),
             QStringLiteral("cafe coffee cafeina caffeine dormir sleep ") + group, [this] {
                 if (isActive())
                     deactivate(KeepAwakeEndReason::manual);
                 else
                     activate();
             }}};
}

QWidget* KeepAwakeFeature::makeSettingsPage(const SettingsPageContext& context) {
    return new KeepAwakePage(*this, context.drawEnabled);
}

std::vector<StatusMenuSection> KeepAwakeFeature::statusMenuSections() {
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::session, KeepAwakeMenu::section(*this)}};
}

StatusMenuEntries KeepAwakeFeature::ownStatusMenu() {
    return KeepAwakeMenu::section(*this);
}

StatusItemBadge KeepAwakeFeature::statusItemBadge() const {
    StatusItemBadge badge;
    if (!isActive()) return badge;
    badge.description = T("Kuvo Control (keep awake on)");
    // An indefinite session has no deadline and gets the description alone. A deadline 5100
    // seconds away gives the text for 1 hour 25 minutes.
    if (showRemainingInMenuBar_ && deadline_) {
        badge.title = KeepAwakeMenu::abbreviatedDuration(
            std::chrono::duration_cast<std::chrono::seconds>(*deadline_ - clock_.now()).count());
        badge.ticking = true;
    }
    return badge;
}

ModuleItemLook KeepAwakeFeature::ownItemLook() const {
    if (isActive()) return {QStringLiteral("cup.and.saucer.fill"), T("Keep awake (on)")};
    return {QStringLiteral("cup.and.saucer"), displayName()};
}

void KeepAwakeFeature::activate(std::optional<double> seconds) {
    requestSession(seconds, false);
}

void KeepAwakeFeature::requestSession(std::optional<double> seconds, bool byTrigger) {
    // The system answers when it will; a later start or a stop before then makes this one moot.
    const quint64 request = ++startRequest_;
    // Both flags are set before the request, because the callback clears starting_ and must not be
    // overwritten afterwards. While starting_ is true, evaluateTriggers() asks for no second
    // session.
    starting_ = true;
    startingByTrigger_ = byTrigger;
    assertions_.create(PowerAssertionKind::preventIdleSystemSleep, QString::fromUtf8(systemAssertionName),
                       this, [this, request, seconds, byTrigger](PowerAssertionHandle assertion) {
                           // If a 15 minute start takes number 1 and a 60 minute start takes
                           // number 2 before any answer, the first answer compares 1 with 2 and
                           // its handle is dropped. The return precedes starting_, which may by
                           // then belong to the newer request.
                           if (request != startRequest_) return;
                           starting_ = false;
                           beginSession(std::move(assertion), seconds, byTrigger);
                       });
}

void KeepAwakeFeature::beginSession(PowerAssertionHandle assertion, std::optional<double> seconds,
                                    bool byTrigger) {
    // The new assertion comes first: when it cannot be made, the running session is left as it was.
    if (!assertion) {
        qCWarning(lcKeepAwake) << "no se pudo crear la aserción de energía; la sesión no empieza";
        // A failed start leaves triggerArmed_ alone, so the next battery or display change can ask
        // again for a trigger.
        toast_.post(T("Keep awake couldn't start"), QStringLiteral("exclamationmark.triangle.fill"),
                    kToastSeconds);
        return;
    }
    // Has to come before the new handle is stored, since deactivate() releases whatever
    // systemAssertion_ holds; it also clears the old timer and deadline. The manual reason keeps a
    // replaced session out of the record and the notifications. Replacing a triggered session
    // whose cause still holds disarms the trigger.
    deactivate(KeepAwakeEndReason::manual);
    warnedLowBattery_ = false;
    clearEnding();

    // isActive() is true from here on, and applyDisplayAssertion() requests nothing without it, so
    // the order matters.
    systemAssertion_ = std::move(assertion);
    applyDisplayAssertion();
    Q_EMIT activeChanged(true);

    if (!seconds) {
        setDeadline(std::nullopt);
    } else {
        const auto delay = std::chrono::duration<double>(*seconds);
        setDeadline(clock_.now() + std::chrono::duration_cast<Time::duration>(delay));
        timer_ = scheduler_.after(std::chrono::milliseconds(std::llround(*seconds * 1000.0)),
                                  [this] { deactivate(KeepAwakeEndReason::timer); });
        // Notifications on this desktop need no permission beyond the service being there.
    }
    // A battery already at or below the threshold ends the new session here, after
    // activeChanged(true) has gone out, so listeners see it start and stop. triggerSession_ is set
    // last because each deactivate() clears it.
    checkBattery(battery_->state());
    // The battery check may already have ended it.
    triggerSession_ = byTrigger && isActive();
}

void KeepAwakeFeature::deactivate(KeepAwakeEndReason reason) {
    ++startRequest_; // a start still waiting on the system is called off
    starting_ = false;
    timer_.reset();
    // Tested before the lines below clear triggerSession_ and release the session.
    // evaluateTriggers() arms the trigger again once neither cause holds.
    if (reason == KeepAwakeEndReason::manual && triggerSession_ && isActive() && triggerConditionHolds())
        triggerArmed_ = false; // the user's stop of an automatic session sticks while its cause lasts
    triggerSession_ = false;
    const bool wasActive = isActive();
    if (wasActive) releaseSession();
    setDeadline(std::nullopt);
    if (!wasActive) return;
    // Listeners find the assertions and the deadline already gone, but not yet the new ending,
    // which record() announces through lastEndingChanged.
    Q_EMIT activeChanged(false);
    if (reason == KeepAwakeEndReason::manual) return;
    KeepAwakeEnding ending;
    ending.reason = reason;
    ending.at = std::chrono::floor<std::chrono::microseconds>(clock_.now());
    if (reason == KeepAwakeEndReason::lowBattery) ending.batteryLevel = battery_->state().level;
    record(ending);
    notify(reason);
}

void KeepAwakeFeature::releaseSession() {
    // A display assertion still on its way carries the old number and is dropped on arrival.
    // Without the new number it could attach itself to a later session.
    ++session_;
    displayPending_ = false;
    systemAssertion_.reset();
    displayAssertion_.reset();
}

void KeepAwakeFeature::stop() {
    deactivate(KeepAwakeEndReason::moduleOff);
}

void KeepAwakeFeature::clearEnding() {
    if (!lastEnding_) return;
    setLastEnding(std::nullopt);
    defaults().remove(QString::fromLatin1(KeepAwakeEnding::settingsKey));
}

void KeepAwakeFeature::loadEnding() {
    const auto stored = defaults().string(QString::fromLatin1(KeepAwakeEnding::settingsKey));
    // A record that does not decode counts as none and stays stored until the next one replaces it.
    lastEnding_ = stored ? KeepAwakeEnding::decoded(stored->toUtf8()) : std::nullopt;
}

void KeepAwakeFeature::record(const KeepAwakeEnding& ending) {
    setLastEnding(ending);
    defaults().set(QString::fromLatin1(KeepAwakeEnding::settingsKey), ending.encoded().toStdString());
}

void KeepAwakeFeature::setLastEnding(std::optional<KeepAwakeEnding> ending) {
    lastEnding_ = std::move(ending);
    Q_EMIT lastEndingChanged();
}

void KeepAwakeFeature::setDeadline(std::optional<Time> deadline) {
    if (deadline == deadline_) return;
    deadline_ = deadline;
    Q_EMIT deadlineChanged();
}

void KeepAwakeFeature::applyDisplayAssertion() {
    // A pending request blocks another, so switching the setting off and on again before the
    // answer still makes a single request.
    if (keepDisplayOn_ && isActive() && !displayAssertion_ && !displayPending_) {
        // Without it the session still keeps the machine awake.
        displayPending_ = true;
        const quint64 session = session_;
        assertions_.create(PowerAssertionKind::preventIdleDisplaySleep,
                           QString::fromUtf8(displayAssertionName), this,
                           [this, session](PowerAssertionHandle assertion) {
                               if (session != session_) return;
                               displayPending_ = false;
                               // The setting may have been switched off during the wait, and then
                               // the handle is dropped unused. A refused assertion leaves
                               // displayAssertion_ empty, so setting it on again retries.
                               if (keepDisplayOn_ && !displayAssertion_)
                                   displayAssertion_ = std::move(assertion);
                           });
    } else if (!keepDisplayOn_) {
        displayAssertion_.reset();
    }
}

void KeepAwakeFeature::checkBattery(const BatteryState& state) {
    // Only the charger counts here, not whether the battery charges.
    if (!isActive() || !stopOnLowBattery_ || !state.hasBattery || state.isPluggedIn || state.level <= 0)
        return;
    // With a threshold of 20, a level of 31 does nothing, 30 down to 21 warns once per session,
    // and 20 or less ends it. A drop straight from 35 to 19 ends the session without a warning.
    if (state.level <= lowBatteryThreshold_) {
        deactivate(KeepAwakeEndReason::lowBattery);
    } else if (!warnedLowBattery_ && state.level <= lowBatteryThreshold_ + kWarningMargin) {
        warnedLowBattery_ = true;
        warnLowBattery(state.level);
    }
}

void KeepAwakeFeature::warnLowBattery(int level) {
    toast_.post(T("Battery at %@%%: keep awake will stop at %@%%", level, lowBatteryThreshold_),
                QStringLiteral("battery.25"), kToastSeconds);
    // The toast above is shown either way; this setting holds back only the notification.
    if (!notifyOnEnd_) return;
    notifier_.post(T("Keep awake"),
                   T("Battery at %@%%. The session will stop at %@%%, and if your lid is closed your "
                     "computer will go to sleep. Connect the charger to keep going.",
                     level, lowBatteryThreshold_),
                   newIdentifier(), false);
}

bool KeepAwakeFeature::triggerConditionHolds() const {
    const BatteryState& state = battery_->state();
    // A machine without a battery is never plugged in as far as the battery state goes.
    if (awakeWhilePluggedIn_ && state.hasBattery && state.isPluggedIn) return true;
    // Every screen counts, the built-in one too.
    return awakeWithExternalDisplay_ && displays_.screens().size() > 1;
}

void KeepAwakeFeature::evaluateTriggers() {
    if (!isEnabled()) return;
    if (triggerConditionHolds()) {
        // A running session or a pending start is left alone, whoever asked for it. With the
        // charger as the only cause, a session the user stopped comes back only after unplugging,
        // which arms the trigger again, and plugging in once more.
        if (isActive() || starting_ || !triggerArmed_) return;
        requestSession(std::nullopt, true);
        return;
    }
    triggerArmed_ = true;
    if (starting_ && startingByTrigger_) {
        ++startRequest_; // its cause went before the system answered
        starting_ = false;
    }
    // A session the user started goes on after the cause disappears.
    if (isActive() && triggerSession_) deactivate(KeepAwakeEndReason::trigger);
}

void KeepAwakeFeature::notify(KeepAwakeEndReason reason) {
    // Of the recorded endings only timer and lowBattery have a text; appQuit, moduleOff and
    // trigger pass without a notification.
    if (!notifyOnEnd_) return;
    QString body;
    if (reason == KeepAwakeEndReason::timer)
        body = T("The session has ended: your computer will sleep normally again.");
    else if (reason == KeepAwakeEndReason::lowBattery)
        body = T("Session stopped: battery at %@%%. If your lid was closed, your computer has gone to sleep. "
                 "Connect the charger to continue.",
                 battery_->state().level);
    else
        return;
    notifier_.post(T("Keep awake"), body, newIdentifier());
}

void KeepAwakeFeature::setKeepDisplayOn(bool on) {
    keepDisplayOn_ = on;
    defaults().setValue(KeepAwakeSettings::displayOn, on);
    // keepDisplayOn_ is already set, as applyDisplayAssertion() reads it to choose between
    // requesting and releasing. Without a session, the next beginSession() applies it.
    if (isActive()) applyDisplayAssertion();
    Q_EMIT settingsChanged();
}

void KeepAwakeFeature::setShowRemainingInMenuBar(bool on) {
    showRemainingInMenuBar_ = on;
    defaults().setValue(KeepAwakeSettings::menuBarTime, on);
    Q_EMIT settingsChanged();
}

void KeepAwakeFeature::setNotifyOnEnd(bool on) {
    notifyOnEnd_ = on;
    defaults().setValue(KeepAwakeSettings::notify, on);
    Q_EMIT settingsChanged();
}

void KeepAwakeFeature::setStopOnLowBattery(bool on) {
    stopOnLowBattery_ = on;
    defaults().setValue(KeepAwakeSettings::stopLowBattery, on);
    Q_EMIT settingsChanged();
}

void KeepAwakeFeature::setLowBatteryThreshold(int percent) {
    // Applies from the next battery change; the present reading is not checked again.
    lowBatteryThreshold_ = percent;
    // The percent should be above 0, because the constructor reads a stored 0 as unset.
    defaults().setValue(KeepAwakeSettings::lowBatteryThreshold, percent);
    Q_EMIT settingsChanged();
}

void KeepAwakeFeature::setAwakeWhilePluggedIn(bool on) {
    awakeWhilePluggedIn_ = on;
    defaults().setValue(KeepAwakeSettings::triggerCharger, on);
    Q_EMIT settingsChanged();
    // With the charger already in, switching this on can start a session right away. Switching it
    // off ends a triggered session and arms the trigger again, unless the display condition still
    // holds.
    evaluateTriggers();
}

void KeepAwakeFeature::setAwakeWithExternalDisplay(bool on) {
    awakeWithExternalDisplay_ = on;
    defaults().setValue(KeepAwakeSettings::triggerDisplay, on);
    Q_EMIT settingsChanged();
    evaluateTriggers();
}

} // namespace kuvo
