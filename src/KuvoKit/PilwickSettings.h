#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

namespace kuvo {

class Defaults;

// When the mascot shows beside the notch.
enum class PilwickPresence { always, withSessions, notices, off };
// When a new agent session may fly the mascot in.
enum class PilwickArrival { everySession, firstOfDay, never };

// The user's two choices about the mascot, stored as their raw names. One shared instance serves every
// reader; the composition root (or a test) sets what `shared` returns.
class PilwickSettings : public QObject {
    Q_OBJECT
public:
    static constexpr const char* presenceKey = "pilwick.presence";
    static constexpr const char* arrivalKey = "pilwick.arrival";
    static constexpr const char* lastArrivalDayKey = "pilwick.lastArrivalDay";

    explicit PilwickSettings(Defaults& defaults, QObject* parent = nullptr);

    static PilwickSettings* shared();
    static void setShared(PilwickSettings* settings);
    // The shared presence; `withSessions` while there is no shared instance.
    static PilwickPresence sharedPresence();

    PilwickPresence presence() const { return presence_; }
    void setPresence(PilwickPresence presence);
    PilwickArrival arrival() const { return arrival_; }
    void setArrival(PilwickArrival arrival);

    // Whether a newly seen session may play the arrival now; a granted claim records the day.
    bool claimArrival(const QDateTime& now);
    // "2026-03-07" in the local calendar.
    static QString day(const QDate& date);

    static QString rawValue(PilwickPresence presence);
    static QString rawValue(PilwickArrival arrival);
    static std::optional<PilwickPresence> presenceFromRaw(const QString& raw);
    static std::optional<PilwickArrival> arrivalFromRaw(const QString& raw);
    // Catalogue keys of the display titles.
    static const char* title(PilwickPresence presence);
    static const char* title(PilwickArrival arrival);

Q_SIGNALS:
    void presenceChanged();
    void arrivalChanged();

private:
    Defaults& defaults_;
    PilwickPresence presence_;
    PilwickArrival arrival_;
};

} // namespace kuvo
