#pragma once

#include "Features/Notch/NotchPageModels.h"
#include "Platform/Scheduler.h"
#include "Support/Defaults.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace kuvo {

class Clock;
class EventSounds;
class Notifier;
class Toast;

// The program's one countdown: a simple countdown of some minutes, or a Pomodoro cycle of work and
// breaks that runs on by itself. The time left is always worked out from a wall-clock end, so a late
// tick or a suspend never adds drift. Every end plays the theme's "complete" sound, posts a notification
// and shows a toast. One instance for the run; the composition root (or a test) sets what `shared`
// returns. The notch page edits its lengths and quick times. Main thread only.
class NotchTimer : public QObject, public NotchPageTimer {
    Q_OBJECT
public:
    enum class Mode { simple, pomodoro };
    enum class Phase { work, rest };

    // Every length is kept between these, read or set: 0 would end each phase at its first tick for ever,
    // and a huge one would overflow the seconds.
    static constexpr int minMinutes = 1;
    static constexpr int maxMinutes = 600;
    static constexpr Setting<int> workSetting{"timer.work", 25, minMinutes, maxMinutes};
    static constexpr Setting<int> restSetting{"timer.rest", 5, minMinutes, maxMinutes};
    static constexpr Setting<int> longRestSetting{"timer.longRest", 15, minMinutes, maxMinutes};
    // 0 or less: never a long break.
    static constexpr Setting<int> longEverySetting{"timer.longEvery", 4};
    static constexpr const char* presetsKey = "timer.presets";
    static constexpr int maxPresets = 6;
    static constexpr std::chrono::milliseconds tickInterval{1000};
    static constexpr double toastSeconds = 3.0;
    static constexpr const char* endSound = "complete";
    static constexpr const char* notificationPrefix = "vezazezudod.timer.";
    static std::vector<int> defaultPresets() { return {5, 10, 25, 45, 60}; }

    // `sounds`, `notifier` and `toast` may be none: that part of an ending is left out.
    NotchTimer(Defaults& defaults, Clock& clock, Scheduler& scheduler, EventSounds* sounds,
               Notifier* notifier, Toast* toast, QObject* parent = nullptr);
    ~NotchTimer() override;

    static NotchTimer* shared();
    static void setShared(NotchTimer* timer);

    int workMinutes() const { return workMinutes_; }
    int restMinutes() const { return restMinutes_; }
    int longRestMinutes() const { return longRestMinutes_; }
    int longRestEvery() const { return longRestEvery_; }
    const std::vector<int>& presets() const { return presets_; }
    void setWorkMinutes(int minutes);
    void setRestMinutes(int minutes);
    void setLongRestMinutes(int minutes);
    void setLongRestEvery(int every);
    void setPresets(std::vector<int> presets);
    int length(Length which) const override;
    void setLength(Length which, int value) override;

    // Seconds; 0 while no countdown exists.
    double total() const { return total_; }
    double remaining() const { return remaining_; }
    bool running() const { return ticker_ != nullptr; }
    Mode mode() const { return mode_; }
    Phase phase() const { return phase_; }
    int completedPomodoros() const { return completedPomodoros_; }
    bool isLongRest() const { return isLongRest_; }

    // Replaces any countdown; a Pomodoro start counts its work phases from 0 again.
    void start(int minutes, Mode mode);
    // Keeps the time left at this moment.
    void pause();
    void resume();
    void stop();
    // The current phase from its full length again, running (the timer tab's restart).
    void restart();

    QString remainingText() const { return remainingText(remaining_); }
    // "01:00" for 59.01 s, "1:00:00" for an hour: whole seconds rounded up.
    static QString remainingText(double seconds);
    QString phaseText() const;
    // The part already elapsed, 0…1.
    double progress() const;
    QString presetsText() const override;
    // Takes the runs of digits between 1 and 600, at most six; a text without one changes nothing.
    void setPresetsText(const QString& text) override;
    static std::optional<std::vector<int>> parsePresets(const QString& text);

Q_SIGNALS:
    // The countdown's published state changed: total, remaining, running, mode, phase or counts.
    void changed();
    // One of the five stored settings changed.
    void settingsChanged();

private:
    void begin(double seconds);
    void tick();
    void finish();
    double timeLeftNow() const;
    void setRemaining(double seconds);

    Defaults& defaults_;
    Clock& clock_;
    Scheduler& scheduler_;
    EventSounds* sounds_;
    Notifier* notifier_;
    Toast* toast_;
    int workMinutes_;
    int restMinutes_;
    int longRestMinutes_;
    int longRestEvery_;
    std::vector<int> presets_;
    double total_ = 0;
    double remaining_ = 0;
    Mode mode_ = Mode::simple;
    Phase phase_ = Phase::work;
    int completedPomodoros_ = 0;
    bool isLongRest_ = false;
    ScheduledHandle ticker_;
    std::optional<std::chrono::system_clock::time_point> endDate_;
};

} // namespace kuvo
