/*
 * Keeps the presence and arrival choices in memory and writes each change to Defaults under its
 * raw name. Two name tables serve both directions, so reading and writing cannot disagree.
 * claimArrival combines both choices with the last recorded day to decide whether a session may
 * play the arrival. The shared pointer lets code without an instance at hand read the presence.
 */
#include "KuvoKit/PilwickSettings.h"

#include "Support/Defaults.h"

#include <array>
#include <utility>

namespace kuvo {

namespace {

// Not owned: setShared only stores the address, so the instance must stay alive while it is
// shared.
PilwickSettings* gPilwickShared = nullptr;

// These strings are what is stored. Renaming one makes an existing choice unreadable, and the
// constructor then falls back to its default.
constexpr std::array<std::pair<PilwickPresence, const char*>, 4> kPilwickPresenceNames{{
    {PilwickPresence::always, "always"},
    {PilwickPresence::withSessions, "withSessions"},
    {PilwickPresence::notices, "notices"},
    {PilwickPresence::off, "off"},
}};

constexpr std::array<std::pair<PilwickArrival, const char*>, 3> kPilwickArrivalNames{{
    {PilwickArrival::everySession, "everySession"},
    {PilwickArrival::firstOfDay, "firstOfDay"},
    {PilwickArrival::never, "never"},
}};

template <class Names> auto pilwickFromRaw(const Names& names, const QString& raw) {
    std::optional<typename Names::value_type::first_type> found;
    for (const auto& [value, name] : names)
        if (raw == QLatin1String(name)) found = value;
    return found;
}

// A value without a row in the table gives an empty string, so a new choice needs a row here to
// survive a restart.
template <class Names, class Value> QString pilwickRaw(const Names& names, Value value) {
    for (const auto& [candidate, name] : names)
        if (candidate == value) return QString::fromLatin1(name);
    return {};
}

} // namespace

// A missing key becomes an empty string, which matches no name, so missing and unknown values both
// end at the default. The default is not written back.
PilwickSettings::PilwickSettings(Defaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults),
      presence_(presenceFromRaw(defaults.string(QString::fromUtf8(presenceKey)).value_or(QString()))
                    .value_or(PilwickPresence::withSessions)),
      arrival_(arrivalFromRaw(defaults.string(QString::fromUtf8(arrivalKey)).value_or(QString()))
                   .value_or(PilwickArrival::firstOfDay)) {}

PilwickSettings* PilwickSettings::shared() {
    return gPilwickShared;
}

void PilwickSettings::setShared(PilwickSettings* settings) {
    gPilwickShared = settings;
}

PilwickPresence PilwickSettings::sharedPresence() {
    return gPilwickShared ? gPilwickShared->presence() : PilwickPresence::withSessions;
}

// The field and the store are updated before the signal, so a slot sees the new choice in both.
// The signal is sent even when the value is the same.
void PilwickSettings::setPresence(PilwickPresence presence) {
    presence_ = presence;
    defaults_.set(QString::fromUtf8(presenceKey), rawValue(presence).toStdString());
    Q_EMIT presenceChanged();
}

void PilwickSettings::setArrival(PilwickArrival arrival) {
    arrival_ = arrival;
    defaults_.set(QString::fromUtf8(arrivalKey), rawValue(arrival).toStdString());
    Q_EMIT arrivalChanged();
}

// A granted claim changes the stored day, so call this once per session and not as a mere query.
// Under firstOfDay, a claim at 9:00 on 2026-03-07 is granted, one at 18:00 is refused, and the
// first on 2026-03-08 is granted again.
bool PilwickSettings::claimArrival(const QDateTime& now) {
    if (presence_ == PilwickPresence::off) return false;
    // Local time makes the day change at the user's midnight, not at UTC midnight.
    const QString today = day(now.toLocalTime().date());
    const QString key = QString::fromUtf8(lastArrivalDayKey);
    switch (arrival_) {
    case PilwickArrival::everySession:
        break;
    case PilwickArrival::firstOfDay:
        // With no day recorded yet the comparison is false, so the very first claim is granted.
        if (defaults_.string(key) == today) return false;
        break;
    case PilwickArrival::never:
        return false;
    }
    // Recorded for everySession too, so switching to firstOfDay later that day grants no second
    // arrival.
    defaults_.set(key, today.toStdString());
    return true;
}

// The zero padding gives each date one spelling, which the equality test in claimArrival relies
// on.
QString PilwickSettings::day(const QDate& date) {
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString PilwickSettings::rawValue(PilwickPresence presence) {
    return pilwickRaw(kPilwickPresenceNames, presence);
}

QString PilwickSettings::rawValue(PilwickArrival arrival) {
    return pilwickRaw(kPilwickArrivalNames, arrival);
}

std::optional<PilwickPresence> PilwickSettings::presenceFromRaw(const QString& raw) {
    return pilwickFromRaw(kPilwickPresenceNames, raw);
}

std::optional<PilwickArrival> PilwickSettings::arrivalFromRaw(const QString& raw) {
    return pilwickFromRaw(kPilwickArrivalNames, raw);
}

// Off leaves the switch to share the last return with any value outside the enum.
const char* PilwickSettings::title(PilwickPresence presence) {
    switch (presence) {
    case PilwickPresence::always:
        return "Always beside the notch";
    case PilwickPresence::withSessions:
        return "While Claude Code is open";
    case PilwickPresence::notices:
        return "Only in notices";
    case PilwickPresence::off:
        break;
    }
    return "Off";
}

const char* PilwickSettings::title(PilwickArrival arrival) {
    switch (arrival) {
    case PilwickArrival::everySession:
        return "Every new session";
    case PilwickArrival::firstOfDay:
        return "Only the first of the day";
    case PilwickArrival::never:
        break;
    }
    return "Never";
}

} // namespace kuvo
