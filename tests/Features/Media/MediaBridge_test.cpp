// The media bridge against fake players and a fake clock: which player is active, what a player's answer
// becomes, the polling and watching rules, the optimistic play/pause, track-change notices, artwork keys
// and addresses, commands and launch-and-play.

#include "Fakes/TestPlatform.h"
#include "Features/Media/MediaBridge.h"
#include "Features/Media/PlayerDirectory.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include <sys/stat.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

const QString kSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
// Represents a player other than Spotify; the bridge reports it as MusicPlayer::appleMusic.
const QString kOther = QStringLiteral("org.mpris.MediaPlayer2.mpv");

// Builds a player's answer. Artist and track id are fixed, so between two answers the title is
// what tells tracks apart. Times are in microseconds: by default 5 s into a track of 200 s.
MediaPlayerState mediaState(const QString& title, const QString& status = QStringLiteral("Playing"),
                            double positionUs = 5e6, double lengthUs = 200e6, const QString& art = {}) {
    MediaPlayerState state;
    state.playbackStatus = status;
    state.title = title;
    state.artist = QStringLiteral("Artist");
    state.positionMicroseconds = positionUs;
    state.lengthMicroseconds = lengthUs;
    state.artUrl = art;
    state.trackId = QStringLiteral("/track/1");
    return state;
}

struct MediaBridgeTest : ::testing::Test {
    TestPlatform t;
    FakeMediaPlayers& players = *t.mediaPlayers;
    // The directory refers to the fakes above and the bridge to the directory, so this order of
    // members has to stay.
    PlayerDirectory directory{players, *t.applications, t.defaults};
    MediaBridge bridge{&directory, *t.scheduler, *t.clock};
    std::vector<QUrl> fetched;
    std::vector<NowPlayingInfo> announced;

    void SetUp() override {
        // Only notes the address and never calls back, so no picture arrives through a fetch and a
        // change of artwork in a test is the bridge's own doing.
        bridge.fetchImage = [this](const QUrl& url, std::function<void(QImage)>) { fetched.push_back(url); };
        bridge.onTrackChange = [this](const NowPlayingInfo& info) { announced.push_back(info); };
    }
    // Adds the player to the list without emitting a signal, so the bridge finds it only the next
    // time it looks.
    void run(const QString& busName, const QString& identity = {}) {
        players.running.push_back({busName, identity, {}});
    }
    // One poll answered with `state`.
    void pollWith(std::optional<MediaPlayerState> state) {
        bridge.poll();
        // Fails when the poll asked nothing, for instance because no player runs or a query is
        // still open.
        ASSERT_TRUE(players.answer(std::move(state)));
    }
};

TEST_F(MediaBridgeTest, TheActivePlayerIsThePreferredOneWhenItRunsElseTheFirstRunning) {
    struct Case {
        bool spotify, other;
        const char* preferred;
        std::optional<MusicPlayer> active;
    };
    const Case cases[] = {
        {true, true, nullptr, MusicPlayer::spotify},
        {true, true, "com.apple.Music", MusicPlayer::appleMusic},
        {true, false, "com.apple.Music", MusicPlayer::spotify},
        {false, true, "com.spotify.client", MusicPlayer::appleMusic},
        {true, true, "org.example.unknown", MusicPlayer::spotify},
        {false, false, "com.spotify.client", std::nullopt},
    };
    for (const Case& c : cases) {
        players.running.clear();
        // The other player goes into the list first. Spotify still wins without a usable
        // preference, so the order of this list is not what decides.
        if (c.other) run(kOther);
        if (c.spotify) run(kSpotify);
        if (c.preferred)
            t.defaults.set(QLatin1String(MusicPlayers::preferredKey), c.preferred);
        else
            t.defaults.remove(QLatin1String(MusicPlayers::preferredKey));
        // A preferred player that is closed and a stored value that names no known player both
        // fall back to whichever player runs.
        EXPECT_EQ(bridge.activePlayer(), c.active)
            << c.spotify << c.other << (c.preferred ? c.preferred : "");
    }
}

// Covers the conversion from a player's raw answer, whose numbers and texts can be anything, to
// the record the rest of the program shows.
TEST_F(MediaBridgeTest, AnAnswerBecomesARecordWithSafeNumbersAndWholeTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double positionUs, lengthUs;
        double position;
        int duration;
    };
    // Position keeps its fraction, 250e3 µs giving 0.25 s, while duration is cut to whole seconds,
    // 200.9 giving 200. NaN, infinite and negative values and those from 2^31 s up become 0, as
    // the duration has to fit an int; 2^31 - 1 is the largest that passes.
    const Case cases[] = {
        {250e3, 200.9e6, 0.25, 200},
        {nan, nan, 0, 0},
        {inf, -inf, 0, 0},
        {-5e6, -1, 0, 0},
        {3e15, 3e15, 0, 0},                 // past 2^31 s
        {2147483648e6, 2147483648e6, 0, 0}, // 2^31 s
        {2147483647e6, 2147483647e6, 2147483647.0, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        const auto info = MediaBridge::record(
            mediaState(QStringLiteral("t"), QStringLiteral("Playing"), c.positionUs, c.lengthUs),
            QStringLiteral("Spotify"), MusicPlayer::spotify);
        ASSERT_TRUE(info);
        EXPECT_DOUBLE_EQ(info->position, c.position) << c.positionUs;
        EXPECT_EQ(info->duration, c.duration) << c.lengthUs;
    }
    // Separators of other formats stay inside the title; a second line and a huge title are cut.
    const QString separators = QStringLiteral("a|~|b") + QChar(0x0001) + QStringLiteral("c");
    EXPECT_EQ(MediaBridge::record(mediaState(separators), {}, MusicPlayer::spotify)->title, separators);
    EXPECT_EQ(MediaBridge::record(mediaState(QStringLiteral("one\ntwo")), {}, MusicPlayer::spotify)->title,
              QStringLiteral("one"));
    // 1 << 20 is over a million characters, which are cut to exactly textLimit.
    EXPECT_EQ(MediaBridge::record(mediaState(QString(1 << 20, QLatin1Char('x'))), {}, MusicPlayer::spotify)
                  ->title.size(),
              MediaBridge::textLimit);
    const auto paused = MediaBridge::record(mediaState(QStringLiteral("t"), QStringLiteral("Paused")),
                                            QStringLiteral("mpv"), MusicPlayer::appleMusic);
    EXPECT_FALSE(paused->isPlaying);
    // The bundle id follows from the MusicPlayer value, while the player name is the text passed
    // in, so the two can name different programs.
    EXPECT_EQ(paused->bundleID, QStringLiteral("com.apple.Music"));
    EXPECT_EQ(paused->playerName, QStringLiteral("mpv"));
    EXPECT_FALSE(paused->artworkURL);
    // Stopped gives no record at all, whereas Paused gives one with isPlaying false.
    EXPECT_FALSE(MediaBridge::record(mediaState(QStringLiteral("t"), QStringLiteral("Stopped")), {},
                                     MusicPlayer::spotify));
}

TEST_F(MediaBridgeTest, PollingAsksOnceAtATimeEveryTwoSecondsAndOnlyWhilePolling) {
    run(kSpotify);
    bridge.startPolling();
    // Starting twice must neither ask twice nor set up a second timer.
    bridge.startPolling();
    ASSERT_EQ(players.queries.size(), 1u);
    EXPECT_TRUE(bridge.queryInFlight());
    t.scheduler->advance(2s); // the tick finds the first query unanswered: dropped
    EXPECT_EQ(players.queries.size(), 1u);
    ASSERT_TRUE(players.answer(mediaState(QStringLiteral("Song"))));
    EXPECT_FALSE(bridge.queryInFlight());
    EXPECT_EQ(bridge.nowPlaying()->title, QStringLiteral("Song"));
    t.scheduler->advance(2s);
    // answer() takes the query off the list, so a count of one here is a new query from the next
    // tick.
    EXPECT_EQ(players.queries.size(), 1u);
    ASSERT_TRUE(players.answer(std::nullopt)); // no answer (timed out): nothing playing
    EXPECT_FALSE(bridge.nowPlaying());
    bridge.stopPolling();
    // Long enough for five ticks if the timer were still running.
    t.scheduler->advance(10s);
    EXPECT_TRUE(players.queries.empty());
}

TEST_F(MediaBridgeTest, SampleModeNeverAsks) {
    run(kSpotify);
    // Set before the calls below, each of which would otherwise query the running player.
    bridge.setSampleMode();
    bridge.startPolling();
    bridge.startWatching();
    bridge.poll();
    players.signal();
    EXPECT_TRUE(players.queries.empty());
    EXPECT_FALSE(bridge.isPolling());
    EXPECT_FALSE(bridge.isWatching());
}

TEST_F(MediaBridgeTest, WatchingPollsOncePerSignalAndAPlayerThatQuitsTakesItsRecord) {
    run(kSpotify);
    bridge.startWatching();
    bridge.startWatching();
    ASSERT_EQ(players.queries.size(), 1u); // the first look
    ASSERT_TRUE(players.answer(mediaState(QStringLiteral("Song"))));
    players.signal();
    EXPECT_EQ(players.queries.size(), 1u);
    ASSERT_TRUE(players.answer(mediaState(QStringLiteral("Song"))));
    // The list of players is announced again but holds the same one, so there is no reason to ask.
    Q_EMIT players.playersChanged(); // the same player, telling its name
    EXPECT_TRUE(players.queries.empty());
    players.quit(kSpotify);
    // The record goes as soon as the player leaves, without waiting for a poll.
    EXPECT_FALSE(bridge.nowPlaying());
    EXPECT_TRUE(bridge.lastTrackKey()); // kept: the same track after a restart is not announced again
    bridge.stopWatching();
    players.signal();
    EXPECT_TRUE(players.queries.empty());
}

TEST_F(MediaBridgeTest, PlayPauseShowsTheNewStateAtOnceAndKeepsItAgainstAnAnswerOfBeforeTheCommand) {
    run(kSpotify);
    pollWith(mediaState(QStringLiteral("Song"), QStringLiteral("Playing")));
    bridge.playPause();
    // No answer has come yet: the bridge flipped the state itself when it sent the command.
    EXPECT_FALSE(bridge.nowPlaying()->isPlaying);
    ASSERT_EQ(players.commands.size(), 1u);
    EXPECT_EQ(players.commands.front().first.command, MediaPlayers::Command::playPause);
    t.clock->advance(1000ms);
    pollWith(mediaState(QStringLiteral("Song"), QStringLiteral("Playing")));
    EXPECT_FALSE(bridge.nowPlaying()->isPlaying) << "a reply 1.0 s later is older than the command";
    // 1000 + 200 ms reach exactly 1.2 s after the command, so the limit itself already belongs to
    // the player.
    t.clock->advance(200ms);
    pollWith(mediaState(QStringLiteral("Song"), QStringLiteral("Playing")));
    EXPECT_TRUE(bridge.nowPlaying()->isPlaying) << "from 1.2 s the player's word wins";
}

TEST_F(MediaBridgeTest, TrackChangesAreAnnouncedByTheRules) {
    run(kSpotify);
    pollWith(mediaState(QStringLiteral("A"), QStringLiteral("Paused")));
    EXPECT_TRUE(announced.empty()) << "the first track seen, paused, is silent";
    pollWith(mediaState(QStringLiteral("A"), QStringLiteral("Playing")));
    EXPECT_TRUE(announced.empty()) << "the same track";
    // Going from one known track to another is announced whatever the play state, which is why a
    // paused B counts.
    pollWith(mediaState(QStringLiteral("B"), QStringLiteral("Paused")));
    ASSERT_EQ(announced.size(), 1u) << "a known track to another, also paused";
    EXPECT_EQ(announced.back().title, QStringLiteral("B"));
    pollWith(mediaState(QStringLiteral("B"), QStringLiteral("Stopped")));
    EXPECT_FALSE(bridge.lastTrackKey()) << "a stop forgets the track";
    // After the stop no track is known, so C is again a first track, and paused it stays silent.
    pollWith(mediaState(QStringLiteral("C"), QStringLiteral("Paused")));
    EXPECT_EQ(announced.size(), 1u);
    pollWith(mediaState(QStringLiteral("D"), QStringLiteral("Playing")));
    // B and D make two. C was silent but was remembered, which makes D a change of track.
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(MediaBridgeTest, ArtworkIsFetchedOnlyFromHttpsAddressesAndOncePerAddress) {
    run(kSpotify);
    struct Case {
        const char* address;
        bool fetched;
        bool clears; // an address never fetched clears the picture; the same address leaves it
    };
    // The rows build on each other: the second repeats the first one's address, so nothing is
    // fetched and the picture stays. The scheme is matched without regard to case, and an https
    // address without a host is refused.
    const Case cases[] = {
        {"https://i.example.com/a.jpg", true, false},
        {"https://i.example.com/a.jpg", false, false},
        {"HTTPS://i.example.com/b.jpg", true, false},
        {"http://i.example.com/c.jpg", false, true},
        {"https:///nohost.jpg", false, true},
        {"not an address", false, true},
        {"", false, true},
    };
    for (const Case& c : cases) {
        // Puts a picture in place before each row, so that clearing it and leaving it alone can be
        // told apart.
        bridge.setArtwork(QImage(4, 4, QImage::Format_RGB32));
        // The list grows over all rows, so only the difference tells what this row fetched.
        const std::size_t before = fetched.size();
        pollWith(mediaState(QStringLiteral("Song"), QStringLiteral("Playing"), 0, 1e6,
                            QString::fromUtf8(c.address)));
        EXPECT_EQ(fetched.size() - before, c.fetched ? 1u : 0u) << c.address;
        EXPECT_EQ(bridge.artwork().isNull(), c.clears) << c.address;
    }
}

TEST(MediaArtworkFile, OnlyARegularFileOfBoundedSizeThatDecodesGivesAPicture) {
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("art.png"));
    ASSERT_TRUE(picture.save(png));
    const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is text, so the extension alone must not be
        // enough. The file closes with the block, which writes the text out before it is read.
        file.write("not a picture at all");
    }
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte past the limit; resize sets the length without the test writing that much data.
        ASSERT_TRUE(file.resize(MediaBridge::artworkFileLimit + 1));
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a FIFO in blocking mode waits for a writer. None ever comes here, so a reader that
    // opened it that way would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_EQ(MediaBridge::readArtworkFile(png).size(), QSize(8, 8));
    // /dev/zero never reaches an end, so reading it until one would not return; the last path is a
    // directory.
    for (const QString& path : {garbage, huge, fifo, QStringLiteral("/dev/zero"),
                                dir.filePath(QStringLiteral("missing")), dir.path()})
        EXPECT_TRUE(MediaBridge::readArtworkFile(path).isNull()) << path.toStdString();
}

TEST_F(MediaBridgeTest, CommandsReachTheActivePlayerAndAPollFollowsAQuarterSecondLater) {
    run(kSpotify);
    pollWith(mediaState(QStringLiteral("Song"), QStringLiteral("Playing"), 10e6));
    bridge.nextTrack();
    bridge.previousTrack();
    // Both commands go out without the first having finished.
    ASSERT_EQ(players.commands.size(), 2u);
    EXPECT_EQ(players.commands[0].first.command, MediaPlayers::Command::next);
    EXPECT_EQ(players.commands[1].first.command, MediaPlayers::Command::previous);
    EXPECT_EQ(players.commands[0].first.busName, kSpotify);
    // The delay before the follow-up poll runs from the command's completion, so 249 ms later
    // nothing has been asked and 1 ms more brings the query.
    players.finishCommand();
    t.scheduler->advance(249ms);
    EXPECT_TRUE(players.queries.empty());
    t.scheduler->advance(1ms);
    EXPECT_EQ(players.queries.size(), 1u);
    // Answers the follow-up poll and leaves the known position at 10 s, which the seek below hands
    // on.
    ASSERT_TRUE(players.answer(mediaState(QStringLiteral("Song"), QStringLiteral("Playing"), 10e6)));

    bridge.seek(42);
    // The new position is shown at once, before the player confirms it.
    EXPECT_DOUBLE_EQ(bridge.nowPlaying()->position, 42);
    ASSERT_EQ(players.moves.size(), 1u);
    EXPECT_EQ(players.moves[0].trackId, QStringLiteral("/track/1"));
    EXPECT_EQ(players.moves[0].microseconds, 42'000'000);
    // The position from before the seek is passed along with the target: 10 s as the current one,
    // 42 s as the new one.
    EXPECT_EQ(players.moves[0].currentMicroseconds, 10'000'000);
}

TEST_F(MediaBridgeTest, PlayPauseWithThePreferredPlayerClosedLaunchesItAndPlaysItOnceItIsThere) {
    // Installed but not running: the application can be launched, yet no player is on the bus.
    t.applications->entries.push_back({QStringLiteral("spotify"), QStringLiteral("Spotify"), {}, {}});
    directory.setPreferred(MusicPlayer::spotify);
    bridge.playPause();
    EXPECT_TRUE(bridge.launching());
    EXPECT_EQ(t.applications->launched, std::vector<QString>{QStringLiteral("spotify")});
    t.scheduler->advance(1400ms); // two tries, no player on the bus yet
    EXPECT_TRUE(players.commands.empty());
    run(kSpotify);
    // Tries are 700 ms apart, so this is the third, at 2.1 s, and the first to find the player.
    t.scheduler->advance(700ms);
    ASSERT_EQ(players.commands.size(), 1u);
    // The command is play and not playPause, because a toggle would pause a player that had
    // started playing by itself.
    EXPECT_EQ(players.commands.front().first.command, MediaPlayers::Command::play);
    players.finishCommand(true);
    EXPECT_FALSE(bridge.launching());
    EXPECT_EQ(players.queries.size(), 1u) << "a poll follows";
}

TEST_F(MediaBridgeTest, FifteenFailedTriesEndTheLaunch) {
    t.applications->entries.push_back({QStringLiteral("spotify"), QStringLiteral("Spotify"), {}, {}});
    bridge.launchAndPlay(MusicPlayer::spotify);
    // A second request during a launch is ignored, so the application is started once.
    bridge.launchAndPlay(MusicPlayer::spotify);
    EXPECT_EQ(t.applications->launched.size(), 1u);
    // Fourteen tries take 9.8 s and find nobody; the launch is still open because one try is left.
    t.scheduler->advance(700ms * 14);
    EXPECT_TRUE(bridge.launching());
    run(kSpotify);
    t.scheduler->advance(700ms); // the fifteenth try reaches the player, which refuses
    ASSERT_EQ(players.commands.size(), 1u);
    players.finishCommand(false);
    EXPECT_FALSE(bridge.launching());
    t.scheduler->advance(10s);
    // finishCommand() took the refused command off the list, so zero means that no sixteenth try
    // was made.
    EXPECT_EQ(players.commands.size(), 0u);
}

} // namespace
} // namespace kuvo
