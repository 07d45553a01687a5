#pragma once

#include "Features/Media/MusicPlayer.h"
#include "Features/Media/NowPlayingInfo.h"
#include "Platform/MediaPlayers.h"
#include "Platform/Scheduler.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace kuvo {

class Clock;
class PlayerDirectory;

// A notch panel's view of the music players: what the active player plays (its record and artwork),
// asked while the panel is open or when a player signals a change, and the playback commands. At most
// one state query is in flight; every answer arrives on the main thread. Main thread only.
class MediaBridge : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval{2000};
    static constexpr std::chrono::milliseconds commandPollDelay{250};
    static constexpr std::chrono::milliseconds launchTryInterval{700};
    static constexpr int launchTries = 15;
    // A reply sooner than this after a play/pause was produced before the player carried it out.
    static constexpr std::chrono::milliseconds playPauseHold{1200};
    static constexpr qint64 artworkFileLimit = 8 * 1024 * 1024;
    // Titles and artists longer than this are cut: they are shown on one line anyway.
    static constexpr int textLimit = 512;

    using ImageFetch = std::function<void(const QUrl&, std::function<void(QImage)>)>;

    // Without a directory the bridge knows no player and never reports one.
    MediaBridge(PlayerDirectory* directory, Scheduler& scheduler, Clock& clock, QObject* parent = nullptr);
    ~MediaBridge() override;

    const std::optional<NowPlayingInfo>& nowPlaying() const { return nowPlaying_; }
    const QImage& artwork() const { return artwork_; }
    bool launching() const { return launching_; }
    bool isPolling() const { return timer_ != nullptr; }
    bool isWatching() const { return !watch_.empty(); }
    // A state query is in flight.
    bool queryInFlight() const { return polling_; }
    const std::optional<QString>& lastTrackKey() const { return lastTrackKey_; }
    PlayerDirectory* directory() const { return directory_; }
    std::optional<MusicPlayer> activePlayer() const;

    // Snapshot mode: nothing is asked of the players, and the published state is set from outside.
    void setSampleMode() { sampleMode_ = true; }
    bool sampleMode() const { return sampleMode_; }
    void setNowPlaying(std::optional<NowPlayingInfo> info);
    void setArtwork(QImage image);

    // Called when the track changes.
    std::function<void(const NowPlayingInfo&)> onTrackChange;
    // Downloads an https artwork address; a test puts its own in place.
    ImageFetch fetchImage;

    void startPolling();
    void stopPolling();
    void startWatching();
    void stopWatching();
    void poll();
    void playPause();
    void nextTrack();
    void previousTrack();
    void seek(int seconds);
    void launchAndPlay(MusicPlayer player);

    // The record of one answer of `player`; none when it reports itself stopped.
    static std::optional<NowPlayingInfo> record(const MediaPlayerState& state, const QString& playerName,
                                                MusicPlayer player);
    // The address artwork may be downloaded from: https with a host, nothing else.
    static std::optional<QUrl> downloadAddress(const std::optional<QString>& text);
    // A local artwork file: a regular file of at most `artworkFileLimit` bytes that decodes. Never waits
    // on a pipe or a device. Blocking: called off the main thread.
    static QImage readArtworkFile(const QString& path);
    static QString trackKey(const NowPlayingInfo& info);

Q_SIGNALS:
    void nowPlayingChanged();
    void artworkChanged();
    void launchingChanged();

private:
    QString activeBusName() const;
    void handleReply(MusicPlayer player, const std::optional<MediaPlayerState>& state);
    void clear(bool forgetTrack);
    void updateArtwork(const NowPlayingInfo& info);
    void loadFileArtwork(const QString& path, const QString& key);
    void send(MediaPlayers::Command command);
    void pollSoon();
    void launchTry(MusicPlayer player);
    void finishLaunch();
    void setLaunching(bool launching);
    void downloadImage(const QUrl& url, std::function<void(QImage)> done);

    PlayerDirectory* directory_;
    Scheduler& scheduler_;
    Clock& clock_;
    std::optional<NowPlayingInfo> nowPlaying_;
    QImage artwork_;
    bool launching_ = false;
    bool polling_ = false;
    bool sampleMode_ = false;
    ScheduledHandle timer_;
    std::vector<QMetaObject::Connection> watch_;
    std::vector<ScheduledHandle> soon_;
    ScheduledHandle launchTimer_;
    int launchTriesDone_ = 0;
    bool launchPlayInFlight_ = false;
    std::optional<QString> lastTrackKey_;
    std::optional<QString> lastArtworkURL_;
    QString trackId_;
    QString askedBusName_; // the player the last poll went to
    std::optional<std::chrono::steady_clock::time_point> lastPlayPauseAt_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace kuvo
