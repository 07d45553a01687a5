#pragma once

#include "Features/Notch/Agents/AgentSession.h"
#include "KuvoKit/PilwickMood.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kuvo {

// Which agent sessions were already seen, so a new one can fly the mascot in. The sessions present at
// the first look never count as new.
class PilwickSessionWatch {
public:
    // The ids not seen at the previous call, in order (an id listed twice is reported twice); then
    // remembers exactly these ids, so a session that leaves and comes back is new again.
    QStringList newSessions(const QStringList& ids);

private:
    std::optional<QSet<QString>> known_;
};

namespace PilwickMoods {
// How long a finished session keeps the resident mascot cheering.
inline constexpr double doneSeconds = 8;
// The resident mascot's mood from the sessions: a pending request or a waiting session first, then
// working, thinking, a session done less than 8 s ago; idle otherwise. The sessions' order never matters.
// `now` in the sessions' clock, seconds since 1970.
PilwickMood summarizing(const std::vector<AgentSession>& sessions, bool pending, double now);
} // namespace PilwickMoods

} // namespace kuvo
