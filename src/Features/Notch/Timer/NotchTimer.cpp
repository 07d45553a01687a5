/*
 * Runs the countdown and the Pomodoro cycle, and keeps their lengths and quick times in the stored
 * defaults. A start or resume sets a wall-clock end and a repeating tick; each tick recomputes the
 * time left and, at zero, finishes the phase, which either clears a simple countdown or begins the
 * next Pomodoro phase. The ticker's existence is what counts as running, so pausing drops it and
 * keeps the remaining time. State is set before `changed` goes out, so listeners can read it
 * straight from the timer.
 */
#include "Features/Notch/Timer/NotchTimer.h"

#include "Platform/Clock.h"
#include "Platform/EventSounds.h"
#include "Support/CountText.h"
#include "Support/Notifier.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kuvo {

namespace {

// Not owned; the destructor clears it when the shared timer goes away.
NotchTimer* gSharedTimer = nullptr;

int timerBounded(int minutes) {
    return std::clamp(minutes, NotchTimer::minMinutes, NotchTimer::maxMinutes);
}

// A stored list that is not an array of integers gives the default list.
std::vector<int> timerStoredPresets(const Defaults& defaults) {
    const auto stored = defaults.object(QString::fromUtf8(NotchTimer::presetsKey));
    if (!stored || !stored->is_array()) return NotchTimer::defaultPresets();
    std::vector<int> result;
    for (const auto& element : *stored) {
        // One unsuitable element rejects the whole list, while an empty array is kept as an empty
        // list.
        if (!element.is_number_integer()) return NotchTimer::defaultPresets();
        const auto value = element.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return NotchTimer::defaultPresets();
        result.push_back(static_cast<int>(value));
    }
    return result;
}

// A run of numerals read as a plain decimal number: other scripts' digits, fractions and numbers too
// long for 64 bits give none.
std::optional<std::int64_t> timerDecimal(const std::u32string& run) {
    std::int64_t value = 0;
    for (const char32_t c : run) {
        if (c < U'0' || c > U'9') return std::nullopt;
        // Tested before multiplying, as signed overflow is undefined: after 922337203685477580 a
        // final 7 still fits and an 8 gives none.
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - U'0')) / 10) return std::nullopt;
        value = value * 10 + (c - U'0');
    }
    return value;
}

} // namespace

// Takes the stored lengths and quick times but starts nothing. The defaults, clock and scheduler
// are held by reference and must outlive the timer.
NotchTimer::NotchTimer(Defaults& defaults, Clock& clock, Scheduler& scheduler, EventSounds* sounds,
                       Notifier* notifier, Toast* toast, QObject* parent)
    : QObject(parent), defaults_(defaults), clock_(clock), scheduler_(scheduler), sounds_(sounds),
      notifier_(notifier), toast_(toast), workMinutes_(defaults.value(workSetting)),
      restMinutes_(defaults.value(restSetting)), longRestMinutes_(defaults.value(longRestSetting)),
      longRestEvery_(defaults.value(longEverySetting)), presets_(timerStoredPresets(defaults)) {}

NotchTimer::~NotchTimer() {
    if (gSharedTimer == this) gSharedTimer = nullptr;
}

NotchTimer* NotchTimer::shared() {
    return gSharedTimer;
}

void NotchTimer::setShared(NotchTimer* timer) {
    gSharedTimer = timer;
}

void NotchTimer::setWorkMinutes(int minutes) {
    // A phase already under way keeps its length; the new one counts when a later work phase
    // begins.
    workMinutes_ = timerBounded(minutes);
    defaults_.setValue(workSetting, workMinutes_);
    Q_EMIT settingsChanged();
}

void NotchTimer::setRestMinutes(int minutes) {
    restMinutes_ = timerBounded(minutes);
    defaults_.setValue(restSetting, restMinutes_);
    Q_EMIT settingsChanged();
}

void NotchTimer::setLongRestMinutes(int minutes) {
    longRestMinutes_ = timerBounded(minutes);
    defaults_.setValue(longRestSetting, longRestMinutes_);
    Q_EMIT settingsChanged();
}

void NotchTimer::setLongRestEvery(int every) {
    // Not clamped, since 0 and negative values have a meaning here: no long breaks.
    longRestEvery_ = every;
    defaults_.setValue(longEverySetting, longRestEvery_);
    Q_EMIT settingsChanged();
}

void NotchTimer::setPresets(std::vector<int> presets) {
    presets_ = std::move(presets);
    defaults_.set(QString::fromUtf8(presetsKey), presets_);
    Q_EMIT settingsChanged();
}

int NotchTimer::length(Length which) const {
    switch (which) {
    case Length::work:
        return workMinutes_;
    case Length::rest:
        return restMinutes_;
    case Length::longRest:
        return longRestMinutes_;
    case Length::longEvery:
        return longRestEvery_;
    }
    return 0;
}

void NotchTimer::setLength(Length which, int value) {
    switch (which) {
    case Length::work:
        return setWorkMinutes(value);
    case Length::rest:
        return setRestMinutes(value);
    case Length::longRest:
        return setLongRestMinutes(value);
    case Length::longEvery:
        return setLongRestEvery(value);
    }
}

void NotchTimer::start(int minutes, Mode mode) {
    ticker_.reset();
    mode_ = mode;
    phase_ = Phase::work;
    isLongRest_ = false;
    // A simple countdown leaves the Pomodoro count alone.
    if (mode == Mode::pomodoro) completedPomodoros_ = 0;
    begin(timerBounded(minutes) * 60.0);
}

void NotchTimer::begin(double seconds) {
    // The full length stays fixed through pauses, as `progress` divides by it and `restart` begins
    // from it again.
    total_ = seconds;
    remaining_ = seconds;
    endDate_ = clock_.now() + std::chrono::round<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(seconds));
    // Every tick works the time left out from the end, so the interval needs no precision.
    ticker_ = scheduler_.every(tickInterval, [this] { tick(); });
    Q_EMIT changed();
}

double NotchTimer::timeLeftNow() const {
    if (!endDate_) return remaining_;
    const double left = std::chrono::duration<double>(*endDate_ - clock_.now()).count();
    // A clock set back never shows more than the whole countdown.
    return std::clamp(left, 0.0, total_);
}

void NotchTimer::tick() {
    if (!endDate_) return;
    remaining_ = timeLeftNow();
    if (remaining_ <= 0)
        finish();
    else
        Q_EMIT changed();
}

void NotchTimer::pause() {
    if (!running()) return;
    // Without a ticker the timer counts as paused. The old end stays set but is not used again,
    // because `resume` works out a new one from the remaining time.
    ticker_.reset();
    // The time left now, not as of the last tick, which may be nearly a second old.
    remaining_ = timeLeftNow();
    if (remaining_ <= 0) {
        // The end had already passed when the pause came, so the phase ends as it would on a tick;
        // in a Pomodoro the next phase then starts running.
        finish();
        return;
    }
    Q_EMIT changed();
}

void NotchTimer::resume() {
    // Does nothing without a countdown, while one is running, or when no time is left.
    if (total_ <= 0 || running() || remaining_ <= 0) return;
    endDate_ = clock_.now() + std::chrono::round<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(remaining_));
    // The total is left as it was, so the progress carries on from where it paused.
    ticker_ = scheduler_.every(tickInterval, [this] { tick(); });
    Q_EMIT changed();
}

void NotchTimer::stop() {
    ticker_.reset();
    // A total of 0 is what marks that no countdown exists; `resume` and `restart` both refuse on
    // it.
    total_ = 0;
    remaining_ = 0;
    endDate_.reset();
    isLongRest_ = false;
    Q_EMIT changed();
}

void NotchTimer::restart() {
    if (total_ <= 0) return;
    ticker_.reset();
    // Also starts a paused phase running, with mode, phase and count unchanged.
    begin(total_);
}

// Reached from a tick or a pause once no time is left. Exactly one of three endings follows: a
// simple countdown is cleared, work leads to a break, and a break leads to work.
void NotchTimer::finish() {
    ticker_.reset();
    // The sound plays whether or not notifications reach the user.
    if (sounds_) sounds_->play(QString::fromUtf8(endSound));
    const QString identifier =
        QString::fromUtf8(notificationPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto tell = [&](const QString& title, const QString& body, const QString& toast,
                          const char* symbol) {
        // The timer plays its own sound, so the notification brings none.
        if (notifier_) notifier_->post(title, body, identifier, false);
        if (toast_) toast_->post(toast, QString::fromUtf8(symbol), toastSeconds);
    };
    if (mode_ == Mode::simple) {
        // Posted before the total is cleared, because the text takes its minutes from it: 1500
        // seconds read as 25.
        tell(T("Time's up"), T("The %@ min timer has finished.", static_cast<qint64>(total_ / 60)),
             T("Time's up"), "timer");
        total_ = 0;
        remaining_ = 0;
        endDate_.reset();
        Q_EMIT changed();
        return;
    }
    if (phase_ == Phase::work) {
        ++completedPomodoros_;
        // With 4 as the setting, the 4th and 8th work phases earn a long break. Testing for at
        // least 1 first also keeps the remainder from dividing by zero.
        isLongRest_ = longRestEvery_ >= 1 && completedPomodoros_ % longRestEvery_ == 0;
        const int rest = isLongRest_ ? longRestMinutes_ : restMinutes_;
        // Phase and break kind are set before `begin`, which emits `changed` for them.
        phase_ = Phase::rest;
        tell(T("Pomodoro complete"),
             isLongRest_ ? Tn(rest, "That makes %@. Now a %@-minute long break.", completedPomodoros_, rest)
                         : Tn(rest, "That makes %@. Now a %@-minute break.", completedPomodoros_, rest),
             T("Pomodoro %@ complete · %@ min break", completedPomodoros_, rest), "cup.and.saucer.fill");
        begin(rest * 60.0);
        return;
    }
    phase_ = Phase::work;
    isLongRest_ = false;
    // The count holds finished work phases, so the one starting now is one higher.
    tell(T("Break over"), T("Pomodoro %@ starts.", completedPomodoros_ + 1),
         T("Break over · pomodoro %@", completedPomodoros_ + 1), "timer");
    // The length is read at this moment, so a setting changed during the break already applies.
    begin(workMinutes_ * 60.0);
}

QString NotchTimer::remainingText(double seconds) {
    // Rounding up shows 00:00 only when nothing is left. 3599.2 seconds become 3600 and read
    // "1:00:00"; 3725 read "1:02:05".
    const double up = std::ceil(std::max(seconds, 0.0));
    // The cap keeps the conversion to an integer within range.
    const auto s = static_cast<long long>(std::min(up, 1e15));
    if (s < 3600) return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString NotchTimer::phaseText() const {
    if (mode_ == Mode::simple) return T("Timer");
    if (phase_ == Phase::work) return T("Work · pomodoro %@", completedPomodoros_ + 1);
    return isLongRest_ ? T("Long break") : T("Break");
}

double NotchTimer::progress() const {
    if (total_ <= 0) return 0;
    // Follows the remaining time as of the last tick or pause: 1200 of 1500 seconds left gives
    // 0.2.
    return std::clamp(1 - remaining_ / total_, 0.0, 1.0);
}

QString NotchTimer::presetsText() const {
    QStringList parts;
    for (const int minutes : presets_)
        parts << QString::number(minutes);
    return parts.join(QStringLiteral(", "));
}

// Anything that is not a numeral separates runs, so "5, 10 min 700 25" gives 5, 10 and 25, with
// 700 out of range, and "1.5" gives 1 and 5. Order and duplicates are kept; numbers after the
// sixth accepted one are ignored.
std::optional<std::vector<int>> NotchTimer::parsePresets(const QString& text) {
    std::vector<int> result;
    std::u32string run;
    const auto endRun = [&] {
        if (run.empty()) return;
        const auto value = timerDecimal(run);
        run.clear();
        if (value && *value >= minMinutes && *value <= maxMinutes && result.size() < maxPresets)
            result.push_back(static_cast<int>(*value));
    };
    for (const char32_t c : text.toStdU32String()) {
        // Other numerals join the run too, so "1½" is dropped as a whole instead of being read as
        // 1.
        if (QChar::isDigit(c) || QChar::isNumber(c))
            run.push_back(c);
        else
            endRun();
    }
    // Closes a run that reaches the end of the text, which no separator has ended.
    endRun();
    if (result.empty()) return std::nullopt;
    return result;
}

void NotchTimer::setPresetsText(const QString& text) {
    // Text written by `presetsText`, such as "5, 10, 25", reads back as the same list when it has
    // at most six values, all within range.
    if (auto presets = parsePresets(text)) setPresets(std::move(*presets));
}

} // namespace kuvo
