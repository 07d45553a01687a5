/*
 * Keeps one current record of what the active player plays, plus its artwork, and sends playback
 * commands to that player. Timer ticks, player signals and finished commands all lead to poll(),
 * whose reply goes through handleReply() to the record, the artwork and the track announcement.
 * The polling_ flag drops a poll that comes while another is unanswered, and lastArtworkURL_
 * decides whether a picture that arrives late still belongs to what is shown. Callbacks handed to
 * the players or to worker threads hold a QPointer, so an answer may outlive the bridge. Launching
 * a closed player is a separate retry loop that ends in a normal poll.
 */
#include "Features/Media/MediaBridge.h"

#include "Features/Media/PlayerDirectory.h"
#include "Platform/Clock.h"
#include "Support/UrlCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo {

namespace {

using namespace std::chrono_literals;

// Seconds from a player's microseconds: anything not finite, negative or from 2^31 s on reads as 0, so
// every value converts to a whole number of seconds in an int.
double mediaBridgeSeconds(const std::optional<double>& microseconds) {
    // The finite check has to come first: a NaN would fail both range comparisons below and be
    // returned as it is.
    if (!microseconds || !std::isfinite(*microseconds)) return 0;
    const double seconds = *microseconds / 1e6;
    return seconds < 0 || seconds >= 2147483648.0 ? 0 : seconds;
}

// One line, cut to a length a row can show.
QString mediaBridgeLine(const QString& text) {
    // Cutting first bounds the search for a line break to textLimit characters, however long the
    // text a player sends.
    QString line = text.left(MediaBridge::textLimit);
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]")));
    if (end >= 0) line.truncate(end);
    // The cut can fall between the two halves of a surrogate pair; the orphaned first half is
    // dropped, so a 512-character cut may give 511.
    if (!line.isEmpty() && line.back().isHighSurrogate()) line.chop(1);
    return line;
}

} // namespace

MediaBridge::MediaBridge(PlayerDirectory* directory, Scheduler& scheduler, Clock& clock, QObject* parent)
    : QObject(parent), directory_(directory), scheduler_(scheduler), clock_(clock) {
    // A default that can be replaced: updateArtwork() goes through this member and does not call
    // downloadImage() directly.
    fetchImage = [this](const QUrl& url, std::function<void(QImage)> done) {
        downloadImage(url, std::move(done));
    };
}

// The connections go while the members their lambdas read still exist; QObject itself would drop
// them only in its later base destructor.
MediaBridge::~MediaBridge() {
    stopWatching();
}

// The preferred player wins only while it runs; otherwise the first running one in the order of
// allCases is taken.
std::optional<MusicPlayer> MediaBridge::activePlayer() const {
    if (!directory_) return std::nullopt;
    if (const auto preferred = directory_->preferred(); preferred && directory_->isRunning(*preferred))
        return preferred;
    for (const MusicPlayer player : MusicPlayers::allCases)
        if (directory_->isRunning(player)) return player;
    return std::nullopt;
}

QString MediaBridge::activeBusName() const {
    const auto player = activePlayer();
    const auto running = player ? directory_->running(*player) : std::nullopt;
    return running ? running->busName : QString();
}

// Publishes directly and signals even when nothing changed. The track key and onTrackChange are
// left alone.
void MediaBridge::setNowPlaying(std::optional<NowPlayingInfo> info) {
    nowPlaying_ = std::move(info);
    Q_EMIT nowPlayingChanged();
}

void MediaBridge::setArtwork(QImage image) {
    artwork_ = std::move(image);
    Q_EMIT artworkChanged();
}

void MediaBridge::startPolling() {
    // The timer handle doubles as the "already polling" mark, so a second call neither asks again
    // nor adds a timer.
    if (timer_ || sampleMode_) return;
    poll();
    timer_ = scheduler_.every(pollInterval, [this] { poll(); });
}

void MediaBridge::stopPolling() {
    // A query already sent is not withdrawn; its reply still reaches handleReply().
    timer_.reset();
}

void MediaBridge::startWatching() {
    // A filled watch_ means the signals are connected; connecting twice would run each handler
    // twice.
    if (!watch_.empty() || sampleMode_ || !directory_) return;
    MediaPlayers& players = directory_->players();
    watch_.push_back(connect(&players, &MediaPlayers::playbackSignalled, this, [this] {
        if (activePlayer()) poll();
    }));
    // A player that quits takes its record with it, and another one becoming active is asked at once;
    // a player only telling its name is no reason to ask.
    watch_.push_back(connect(&players, &MediaPlayers::playersChanged, this, [this] {
        // poll() stores the name it asked, so later changes that leave the same player active
        // compare equal and ask nothing.
        if (activeBusName() != askedBusName_) poll();
    }));
    if (activePlayer()) poll();
}

void MediaBridge::stopWatching() {
    for (const auto& connection : watch_)
        disconnect(connection);
    watch_.clear();
}

void MediaBridge::poll() {
    // A poll during an open query is dropped, not queued; the next tick or signal asks again.
    if (sampleMode_ || polling_) return;
    const auto player = activePlayer();
    if (!player) {
        // Unlike clear(true), this path keeps lastTrackKey_, so the same track coming back with a
        // restarted player is not announced again.
        askedBusName_.clear();
        if (nowPlaying_) {
            nowPlaying_.reset();
            artwork_ = QImage();
            lastArtworkURL_.reset();
            Q_EMIT nowPlayingChanged();
            Q_EMIT artworkChanged();
        }
        return;
    }
    const auto running = directory_->running(*player);
    if (!running) return;
    askedBusName_ = running->busName;
    // Set before the call, so a reply delivered from inside queryState() still leaves it false.
    // Nothing but the reply clears it, so polling resumes only once the query is answered.
    polling_ = true;
    directory_->players().queryState(
        running->busName, [self = QPointer(this), player = *player](std::optional<MediaPlayerState> state) {
            if (!self) return;
            self->polling_ = false;
            self->handleReply(player, state);
        });
}

std::optional<NowPlayingInfo> MediaBridge::record(const MediaPlayerState& state, const QString& playerName,
                                                  MusicPlayer player) {
    // A status other than "Stopped" gives a record, and anything but "Playing" counts as paused.
    // The duration loses its fraction: 215900000 microseconds become 215.
    if (state.playbackStatus == QLatin1String("Stopped")) return std::nullopt;
    NowPlayingInfo info;
    info.playerName = playerName;
    info.bundleID = MusicPlayers::rawValue(player);
    info.title = mediaBridgeLine(state.title);
    info.artist = mediaBridgeLine(state.artist);
    info.isPlaying = state.playbackStatus == QLatin1String("Playing");
    if (!state.artUrl.isEmpty()) info.artworkURL = state.artUrl;
    info.position = mediaBridgeSeconds(state.positionMicroseconds);
    info.duration = static_cast<int>(mediaBridgeSeconds(state.lengthMicroseconds));
    return info;
}

// All fields are reset before the first signal, so a listener to one signal never reads the other
// half of the old state. Forgetting the track makes the next one count as the first, which is
// announced only if it is playing.
void MediaBridge::clear(bool forgetTrack) {
    const bool had = nowPlaying_.has_value();
    const bool hadArtwork = !artwork_.isNull();
    nowPlaying_.reset();
    artwork_ = QImage();
    lastArtworkURL_.reset();
    if (forgetTrack) lastTrackKey_.reset();
    if (had) Q_EMIT nowPlayingChanged();
    if (hadArtwork) Q_EMIT artworkChanged();
}

void MediaBridge::handleReply(MusicPlayer player, const std::optional<MediaPlayerState>& state) {
    // No answer and a stopped player are treated alike: both leave parsed empty and clear
    // everything.
    const auto parsed = state ? record(*state, directory_->displayName(player), player) : std::nullopt;
    if (!parsed) {
        clear(true);
        return;
    }
    NowPlayingInfo info = *parsed;
    // Kept for seek(), which has to name the track along with the new position.
    trackId_ = state->trackId;
    // The play/pause rule: a reply right after the command still shows the state before it.
    if (nowPlaying_ && lastPlayPauseAt_ && clock_.monotonicNow() - *lastPlayPauseAt_ < playPauseHold)
        info.isPlaying = nowPlaying_->isPlaying;
    nowPlaying_ = info;
    Q_EMIT nowPlayingChanged();
    updateArtwork(info);

    const QString key = trackKey(info);
    // Repeated polls of one track stop here, so a new position or a pause is not announced.
    if (lastTrackKey_ == key) return;
    // A first track found paused is recorded silently. Since its key is stored anyway, starting
    // that same track later is not announced either.
    const bool announce = info.isPlaying || lastTrackKey_.has_value();
    lastTrackKey_ = key;
    if (announce && onTrackChange) onTrackChange(info);
}

QString MediaBridge::trackKey(const NowPlayingInfo& info) {
    // The control character keeps the two parts apart: without it "AB" by "C" and "A" by "BC"
    // would share a key.
    return info.title + QChar(0x0001) + info.artist;
}

void MediaBridge::updateArtwork(const NowPlayingInfo& info) {
    const std::optional<QUrl> address =
        info.artworkURL ? std::optional(QUrl(*info.artworkURL)) : std::nullopt;
    // Local players name a file: keyed by the track, as a player that hands over the picture itself.
    if (address && address->isLocalFile()) {
        const QString key = QStringLiteral("music:") + trackKey(info);
        // Regular polls return here without reading the file again, while a new track is read even
        // if the player reuses the same path.
        if (lastArtworkURL_ == key) return;
        lastArtworkURL_ = key;
        loadFileArtwork(address->toLocalFile(), key);
        return;
    }
    // Remote pictures are keyed by address, so tracks sharing a cover do not fetch it twice. Two
    // unset addresses are equal as well.
    if (lastArtworkURL_ == info.artworkURL) return;
    // Stored before the address is checked, so a refused one clears the artwork once and not at
    // every poll.
    lastArtworkURL_ = info.artworkURL;
    const auto download = downloadAddress(info.artworkURL);
    if (!download) {
        setArtwork(QImage());
        return;
    }
    fetchImage(*download, [self = QPointer(this), key = info.artworkURL](QImage image) {
        // A failed download keeps what is shown; a late one for an earlier track is dropped.
        if (!self || image.isNull() || self->lastArtworkURL_ != key) return;
        self->setArtwork(std::move(image));
    });
}

void MediaBridge::loadFileArtwork(const QString& path, const QString& key) {
    // Reading and decoding run on a pool thread. The worker only carries the QPointer along; it is
    // tested and used back on the main thread, which is why the call is posted to qApp and not to
    // the bridge.
    QThreadPool::globalInstance()->start([self = QPointer(this), path, key] {
        QImage image = readArtworkFile(path);
        QMetaObject::invokeMethod(
            qApp,
            [self, key, image = std::move(image)]() mutable {
                // A file that could not be read sets a null image here, which removes the previous
                // track's cover.
                if (self && self->lastArtworkURL_ == key) self->setArtwork(std::move(image));
            },
            Qt::QueuedConnection);
    });
}

QImage MediaBridge::readArtworkFile(const QString& path) {
    // Non-blocking, so that a pipe without a writer cannot hold the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    QByteArray data;
    // The check uses the open descriptor, not the path, so it describes the very file that is
    // read. Empty files and those over the limit give a null image.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= artworkFileLimit) {
        data.resize(static_cast<qsizetype>(info.st_size));
        qsizetype done = 0;
        // read() may return less than asked, so it repeats until the measured size is reached. An
        // interrupted call is retried; an error or an early end stops the loop, and truncate()
        // drops the unfilled rest.
        while (done < data.size()) {
            const ssize_t got = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += got;
        }
        data.truncate(done);
    }
    ::close(fd);
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

std::optional<QUrl> MediaBridge::downloadAddress(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    // Strict parsing reports malformed text as invalid where the tolerant mode would repair it.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

void MediaBridge::downloadImage(const QUrl& url, std::function<void(QImage)> done) {
    // The program's disk cache when there is one, so artwork seen before is not fetched again.
    if (UrlCache* cache = UrlCache::shared()) {
        cache->fetch(url, artworkFileLimit, [done = std::move(done)](const QByteArray& body) {
            done(body.isEmpty() ? QImage() : QImage::fromData(body));
        });
        return;
    }
    if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    request.setTransferTimeout(10000);
    QNetworkReply* reply = network_->get(request);
    // The size is checked as data arrives. abort() makes the reply finish with an error, so the
    // handler below still runs and passes on a null image.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > artworkFileLimit) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // deleteLater() because the reply is still emitting its signal at this point.
        reply->deleteLater();
        done(reply->error() == QNetworkReply::NoError ? QImage::fromData(reply->readAll()) : QImage());
    });
}

void MediaBridge::playPause() {
    // The launch happens only when no known player runs at all, since activePlayer() falls back to
    // any running one.
    if (!activePlayer()) {
        if (directory_)
            if (const auto preferred = directory_->preferred()) launchAndPlay(*preferred);
        return;
    }
    // The record is flipped before the player answers, so the button reacts at once; the time
    // noted here lets handleReply() protect that guess from an outdated reply.
    lastPlayPauseAt_ = clock_.monotonicNow();
    if (nowPlaying_) {
        nowPlaying_->isPlaying = !nowPlaying_->isPlaying;
        Q_EMIT nowPlayingChanged();
    }
    send(MediaPlayers::Command::playPause);
}

void MediaBridge::nextTrack() {
    send(MediaPlayers::Command::next);
}

void MediaBridge::previousTrack() {
    send(MediaPlayers::Command::previous);
}

void MediaBridge::seek(int seconds) {
    const auto player = activePlayer();
    if (!player) return;
    const auto running = directory_->running(*player);
    if (!running) return;
    // Read before the record is overwritten below, so the player is given the old position as well
    // as the new one.
    const auto current = static_cast<qint64>((nowPlaying_ ? nowPlaying_->position : 0) * 1e6);
    if (nowPlaying_) {
        nowPlaying_->position = seconds;
        Q_EMIT nowPlayingChanged();
    }
    // Widened before multiplying: in a 32-bit int, 2148 seconds would already overflow as
    // microseconds.
    directory_->players().setPosition(running->busName, trackId_, qint64(seconds) * 1000000, current,
                                      [self = QPointer(this)](bool) {
                                          if (self) self->pollSoon();
                                      });
}

void MediaBridge::send(MediaPlayers::Command command) {
    const auto player = activePlayer();
    if (!player) return;
    const auto running = directory_->running(*player);
    if (!running) return;
    // The result is ignored: after a failure too, the poll that follows brings the record back to
    // what the player reports.
    directory_->players().send(running->busName, command, [self = QPointer(this)](bool) {
        if (self) self->pollSoon();
    });
}

void MediaBridge::pollSoon() {
    // Handles of polls that have run are removed here, so the list does not grow with each
    // command. Pending ones stay, so quick commands each keep their own poll.
    std::erase_if(soon_, [](const ScheduledHandle& handle) { return !handle->isPending(); });
    soon_.push_back(scheduler_.after(commandPollDelay, [this] { poll(); }));
}

void MediaBridge::launchAndPlay(MusicPlayer player) {
    // One launch at a time: a second press while launching changes nothing.
    if (launching_ || !directory_) return;
    setLaunching(true);
    if (!directory_->isRunning(player))
        if (const auto entry = directory_->entry(player)) directory_->applications().launch(entry->id);
    launchTriesDone_ = 0;
    launchPlayInFlight_ = false;
    launchTimer_ = scheduler_.every(launchTryInterval, [this, player] { launchTry(player); });
}

// Runs every 700 ms, at most 15 times, which gives the player about 10.5 seconds to appear and
// accept the play command.
void MediaBridge::launchTry(MusicPlayer player) {
    ++launchTriesDone_;
    const auto triesOver = [this] { return launchTriesDone_ >= launchTries; };
    // The last try stops the timer first; from then on either the pending reply or the end of this
    // method finishes the launch.
    if (triesOver()) launchTimer_.reset();
    // Until the player is on the bus, or while an earlier try is unanswered, a try goes by unused.
    const auto running = directory_->running(player);
    if (running && !launchPlayInFlight_) {
        launchPlayInFlight_ = true;
        directory_->players().send(running->busName, MediaPlayers::Command::play,
                                   [self = QPointer(this)](bool succeeded) {
                                       // A failed try before the last only clears the in-flight
                                       // flag, and the next tick sends again. A reply that comes
                                       // after the launch has ended is ignored.
                                       if (!self || !self->launching_) return;
                                       self->launchPlayInFlight_ = false;
                                       if (succeeded || self->launchTriesDone_ >= launchTries)
                                           self->finishLaunch();
                                   });
        return;
    }
    // With a command still unanswered the launch stays open, and its reply closes it.
    if (triesOver() && !launchPlayInFlight_) finishLaunch();
}

void MediaBridge::finishLaunch() {
    launchTimer_.reset();
    setLaunching(false);
    poll();
}

void MediaBridge::setLaunching(bool launching) {
    if (launching_ == launching) return;
    launching_ = launching;
    Q_EMIT launchingChanged();
}

} // namespace kuvo
