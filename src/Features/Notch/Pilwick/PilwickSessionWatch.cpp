/*
 * Compares successive lists of session ids to find newcomers, and separately reduces a list of
 * sessions to one mood without keeping any state.
 */
#include "Features/Notch/Pilwick/PilwickSessionWatch.h"

#include <algorithm>

namespace kuvo {

QStringList PilwickSessionWatch::newSessions(const QStringList& ids) {
    QSet<QString> current(ids.begin(), ids.end());
    QStringList result;
    // Calls with [a, b], [a, c], [a, b] return nothing, then c, then b. An empty first list still
    // counts as the first look, so whatever follows it is new.
    if (known_)
        for (const QString& id : ids)
            if (!known_->contains(id)) result << id;
    known_ = std::move(current);
    return result;
}

PilwickMood PilwickMoods::summarizing(const std::vector<AgentSession>& sessions, bool pending, double now) {
    using State = AgentSession::State;
    // Checked before the empty list, so a pending request shows even without sessions.
    if (pending) return PilwickMood::waiting;
    if (sessions.empty()) return PilwickMood::idle;
    const auto any = [&](auto test) { return std::ranges::any_of(sessions, test); };
    const auto inState = [&](State state) {
        return any([state](const AgentSession& session) { return session.state == state; });
    };
    if (inState(State::waiting)) return PilwickMood::waiting;
    if (inState(State::working)) return PilwickMood::working;
    if (inState(State::thinking)) return PilwickMood::thinking;
    // A session updated after `now` counts as just done.
    if (any([now](const AgentSession& session) {
            // Strictly less: 7.9 s after the update still cheers, 8 s does not.
            return session.state == State::done && now - session.updated < doneSeconds;
        }))
        return PilwickMood::done;
    return PilwickMood::idle;
}

} // namespace kuvo
