#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// A music player on the desktop as it names itself.
struct MediaPlayerIdentity {
    QString busName;      // "org.mpris.MediaPlayer2.spotify"
    QString identity;     // its own name for people ("Spotify"); may be empty
    QString desktopEntry; // its desktop-entry id without ".desktop"; may be empty

    bool operator==(const MediaPlayerIdentity&) const = default;
};

// One answer of a player about its playback, as it gave it: fields it left out or gave in another type
// than the protocol's stay empty, numbers are kept raw (they may be non-finite or huge).
struct MediaPlayerState {
    QString playbackStatus; // "Playing", "Paused", "Stopped"
    std::optional<double> positionMicroseconds;
    QString title;
    QString artist; // the artists joined with ", "
    QString artUrl;
    std::optional<double> lengthMicroseconds;
    QString trackId;

    bool operator==(const MediaPlayerState&) const = default;
};

// The music players of the session and their playback controls. Every call is asynchronous: its answer
// comes later on the main thread, and a player that does not answer within `callTimeout` counts as
// having failed, so nothing ever waits on a player.
class MediaPlayers : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds callTimeout{1000};

    enum class Command { playPause, next, previous, play };
    using StateReply = std::function<void(std::optional<MediaPlayerState>)>;
    using Done = std::function<void(bool succeeded)>;

    using QObject::QObject;

    // The players now running, in the order they appeared.
    virtual std::vector<MediaPlayerIdentity> players() const = 0;
    // Asks one player for its state; no state when the call failed or timed out.
    virtual void queryState(const QString& busName, StateReply reply) = 0;
    virtual void send(const QString& busName, Command command, Done done = {}) = 0;
    // Moves to `microseconds` in the track `trackId`; without a track id by the difference from
    // `currentMicroseconds`.
    virtual void setPosition(const QString& busName, const QString& trackId, qint64 microseconds,
                             qint64 currentMicroseconds, Done done = {}) = 0;

Q_SIGNALS:
    // A player came, went or told its name.
    void playersChanged();
    // Some player announced a change of its playback; what changed is not said.
    void playbackSignalled();
};

} // namespace kuvo
