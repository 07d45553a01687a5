/*
 * Queues state queries and commands separately, each with its reply callback, and releases them
 * oldest first when the test calls answer() or finishCommand(). Position changes bypass the
 * queues. The list of running players is independent of both, so starting or quitting a player
 * leaves waiting calls in place.
 */
#pragma once

#include "Platform/MediaPlayers.h"

#include <deque>

namespace kuvo {

// Players held in memory. Queries and commands wait until the test answers them, so it decides what
// each player says and when; every call is recorded.
class FakeMediaPlayers : public MediaPlayers {
public:
    struct Sent {
        QString busName;
        Command command;
    };
    struct Moved {
        QString busName;
        QString trackId;
        qint64 microseconds;
        qint64 currentMicroseconds;
    };

    std::vector<MediaPlayerIdentity> running;
    std::deque<std::pair<QString, StateReply>> queries;
    std::deque<std::pair<Sent, Done>> commands;
    std::vector<Moved> moves;

    std::vector<MediaPlayerIdentity> players() const override { return running; }
    void queryState(const QString& busName, StateReply reply) override {
        queries.emplace_back(busName, std::move(reply));
    }
    void send(const QString& busName, Command command, Done done = {}) override {
        commands.emplace_back(Sent{busName, command}, std::move(done));
    }
    void setPosition(const QString& busName, const QString& trackId, qint64 microseconds,
                     qint64 currentMicroseconds, Done done = {}) override {
        moves.push_back({busName, trackId, microseconds, currentMicroseconds});
        // Reports success at once, so a move never waits for finishCommand().
        if (done) done(true);
    }

    void start(MediaPlayerIdentity player) {
        running.push_back(std::move(player));
        Q_EMIT playersChanged();
    }
    void quit(const QString& busName) {
        std::erase_if(running, [&](const auto& player) { return player.busName == busName; });
        Q_EMIT playersChanged();
    }
    // Answers the oldest query; false when none waits.
    bool answer(std::optional<MediaPlayerState> state) {
        if (queries.empty()) return false;
        auto reply = std::move(queries.front().second);
        // The entry leaves the queue before its reply runs, so a reply that queries again adds a
        // new entry at the back: with A and B waiting, answering A leaves B, then the new query.
        queries.pop_front();
        reply(std::move(state));
        return true;
    }
    bool finishCommand(bool succeeded = true) {
        if (commands.empty()) return false;
        auto done = std::move(commands.front().second);
        commands.pop_front();
        // The callback is optional; a command sent without one still counts as finished and
        // returns true.
        if (done) done(succeeded);
        return true;
    }
    void signal() { Q_EMIT playbackSignalled(); }
};

} // namespace kuvo
