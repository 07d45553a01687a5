// The media bridge over the real session bus: mpv (with its MPRIS script) playing two tagged files, read
// back and driven through the bridge and checked with playerctl; a python player for the answers real
// players do not give (wrong types, non-finite numbers, separators in titles, artwork files, a hang, a
// quit) and for launch-and-play from a desktop entry.

#include "Fakes/FakeApplications.h"
#include "Features/Media/MediaBridge.h"
#include "Features/Media/PlayerDirectory.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Linux/MprisMediaPlayers.h"
#include "Platform/Linux/QtScheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/XdgApplications.h"
#include "Support/Defaults.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

// KUVO_FIXTURES must expand to a plain string literal, since it is joined to the rest of the path
// by literal concatenation at build time.
const QString kFixture = QStringLiteral(KUVO_FIXTURES "/media/mpris-player.py");

QString playerctl(const QString& player, const QStringList& arguments) {
    const auto result =
        desktop::run(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), player} + arguments);
    return QString::fromUtf8(result.out).trimmed();
}

// Opening for writing empties an existing file, so each call replaces the whole contents. The file
// is closed on return, so another process that is prompted afterwards reads the complete text. A
// failed open or a short write gives false.
bool writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The directories and bridges are locals of the test bodies, so they are destroyed before these
// members, which they are built from.
struct MediaDesktop : ::testing::Test {
    QTemporaryDir root;
    Defaults defaults;
    QtScheduler scheduler;
    SystemClock clock;
    MprisMediaPlayers players;

    void SetUp() override { KUVO_REQUIRE_DESKTOP(); }

    // Reads the current list on every call, which lets it serve as the condition of a wait. The
    // bus name must match exactly.
    bool running(const QString& busName) {
        for (const auto& player : players.players())
            if (player.busName == busName) return true;
        return false;
    }
};

// A tagged sine tone of `seconds`.
QString mediaTone(const QString& folder, const QString& name, const QString& title, const QString& artist) {
    const QString path = folder + QLatin1Char('/') + name;
    // The null input and `synth` make the sound from nothing: 120 seconds at 440 Hz, mono, 8000
    // samples a second. The mpv test expects exactly that length as its duration. `--comment` sets
    // the first tag and `--add-comment` adds to it, so both tags end up in the file.
    const auto made = desktop::run(QStringLiteral("sox"),
                                   {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                    QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("--comment"),
                                    QStringLiteral("TITLE=") + title, QStringLiteral("--add-comment"),
                                    QStringLiteral("ARTIST=") + artist, path, QStringLiteral("synth"),
                                    QStringLiteral("120"), QStringLiteral("sine"), QStringLiteral("440")},
                                   30s);
    // An empty path reports that sox failed; callers assert on it before they hand the path to a
    // player.
    return made.ok() ? path : QString();
}

TEST_F(MediaDesktop, TheBridgeFollowsAndDrivesMpv) {
    const QString first = mediaTone(root.path(), QStringLiteral("a.flac"), QStringLiteral("First Song"),
                                    QStringLiteral("Kuvo Band"));
    const QString second = mediaTone(root.path(), QStringLiteral("b.flac"), QStringLiteral("Second Song"),
                                     QStringLiteral("Kuvo Band"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    desktop::ChildProcess mpv;
    // Both files go on one playlist so that the next and previous commands have somewhere to go.
    // The null audio output needs no sound device yet still plays in real time, so the position
    // advances. The script is what gives mpv its name on the bus; without it the wait below would
    // run out.
    mpv.start(QStringLiteral("mpv"), {QStringLiteral("--no-config"), QStringLiteral("--no-video"),
                                      QStringLiteral("--ao=null"), QStringLiteral("--idle=no"),
                                      QStringLiteral("--script=/usr/lib/mpv-mpris/mpris.so"), first, second});
    const QString bus = QStringLiteral("org.mpris.MediaPlayer2.mpv");
    ASSERT_TRUE(waitUntil([&] { return running(bus); }, 15s)) << "mpv never joined the bus";

    FakeApplications applications;
    PlayerDirectory directory(players, applications, defaults);
    MediaBridge bridge(&directory, scheduler, clock);
    EXPECT_EQ(bridge.activePlayer(), MusicPlayer::appleMusic);
    bridge.startPolling();
    // The record is empty until a first answer is in, so its presence is tested before the title
    // is read.
    ASSERT_TRUE(waitUntil(
        [&] { return bridge.nowPlaying() && bridge.nowPlaying()->title == QLatin1String("First Song"); },
        10s));
    // A fresh answer, to compare with playerctl's reading taken at once.
    const auto fresh = [&] {
        // Relies on startPolling putting a query in flight before it returns; otherwise the wait
        // would end at once and leave the old record in place.
        bridge.stopPolling();
        bridge.startPolling();
        return waitUntil([&] { return !bridge.queryInFlight(); }, 3s);
    };
    ASSERT_TRUE(fresh());
    // mpv is playing, so its position moves on between the two readings. Taking this one straight
    // after the fresh answer keeps the gap inside the half second allowed below.
    const double position = playerctl(QStringLiteral("mpv"), {QStringLiteral("position")}).toDouble();
    // A copy, so the checks below all look at one answer even if the bridge's record changes.
    const NowPlayingInfo playing = *bridge.nowPlaying();
    EXPECT_EQ(playing.artist, QStringLiteral("Kuvo Band"));
    EXPECT_TRUE(playing.isPlaying);
    EXPECT_EQ(playing.duration, 120);
    EXPECT_NEAR(playing.position, position, 0.5);

    bridge.playPause();
    // No wait stands between the command and this check, so the flag has to flip inside playPause,
    // before mpv has confirmed anything.
    EXPECT_FALSE(bridge.nowPlaying()->isPlaying) << "shown at once";
    // playerctl asks mpv independently of the bridge, which shows that the command arrived and not
    // just that the bridge changed its own record.
    EXPECT_TRUE(waitUntil([&] {
        return playerctl(QStringLiteral("mpv"), {QStringLiteral("status")}) == QLatin1String("Paused");
    }));
    bridge.nextTrack();
    // The player is checked first and the bridge second, so a failure tells a lost command from a
    // missed read-back.
    EXPECT_TRUE(waitUntil([&] {
        return playerctl(QStringLiteral("mpv"), {QStringLiteral("metadata"), QStringLiteral("title")}) ==
               QLatin1String("Second Song");
    }));
    EXPECT_TRUE(waitUntil(
        [&] { return bridge.nowPlaying() && bridge.nowPlaying()->title == QLatin1String("Second Song"); },
        3s))
        << "the poll after the command";
    bridge.previousTrack();
    EXPECT_TRUE(waitUntil(
        [&] { return bridge.nowPlaying() && bridge.nowPlaying()->title == QLatin1String("First Song"); },
        3s));
    // mpv is still paused here, so the position stays at the target while it is being read; during
    // playback it could run out of the one-second tolerance.
    bridge.seek(60);
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(playerctl(QStringLiteral("mpv"), {QStringLiteral("position")}).toDouble() - 60) < 1;
    })) << playerctl(QStringLiteral("mpv"), {QStringLiteral("position")}).toStdString();
    bridge.playPause();
    EXPECT_TRUE(waitUntil([&] {
        return playerctl(QStringLiteral("mpv"), {QStringLiteral("status")}) == QLatin1String("Playing");
    }));
    mpv.stop();
}

// Test and player talk through two files: the player takes its answers from `state` and logs the
// calls it receives in `calls`. Rewriting `state` changes what a running player answers next.
struct FixturePlayer : MediaDesktop {
    desktop::ChildProcess process;
    QString state;
    QString calls;
    QString bus = QStringLiteral("org.mpris.MediaPlayer2.kuvofixture");

    void SetUp() override {
        MediaDesktop::SetUp();
        state = root.filePath(QStringLiteral("state.json"));
        calls = root.filePath(QStringLiteral("calls"));
    }
    // The state is written before the process starts, so the player finds it from the beginning.
    // The argument `kuvofixture` has to match the end of `bus`, or the wait for the name would run
    // out. False means a failed write or a player that did not appear within ten seconds.
    bool start(const QByteArray& json) {
        if (!writeFile(state, json)) return false;
        process.start(QStringLiteral("/usr/bin/python3"),
                      {kFixture, QStringLiteral("kuvofixture"), state, calls});
        return waitUntil([&] { return running(bus); }, 10s);
    }
};

TEST_F(FixturePlayer, OddAnswersGiveSafeRecordsAndAHangOrAQuitNeverStopsTheBridge) {
    // Values are written as a pair of D-Bus type and value: `s` is a string, `x` a 64-bit integer,
    // `d` a double, `as` a list of strings. This lets a test send a property with a type that the
    // MPRIS standard does not give it.
    ASSERT_TRUE(start(R"({"PlaybackStatus": ["s", "Playing"]})"));
    FakeApplications applications;
    PlayerDirectory directory(players, applications, defaults);
    MediaBridge bridge(&directory, scheduler, clock);
    std::vector<QUrl> fetched;
    // Stands in for the download: the address is noted and the callback is dropped, so no network
    // is used and no picture ever arrives this way.
    bridge.fetchImage = [&](const QUrl& url, std::function<void(QImage)>) { fetched.push_back(url); };
    // One full round: replace the state, poll, wait for the query to end, return the record. The
    // checks inside are EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto answer = [&](const QByteArray& json) -> std::optional<NowPlayingInfo> {
        EXPECT_TRUE(writeFile(state, json));
        bridge.poll();
        EXPECT_TRUE(waitUntil([&] { return !bridge.queryInFlight(); }, 3s));
        return bridge.nowPlaying();
    };

    struct Case {
        const char* what;
        QByteArray json;
        double position;
        int duration;
        QString title;
        QString artist;
    };
    // The control character is appended by itself because in one literal `\x01c` would be read as
    // the single character 0x1C. U+0001 also ends the title in the bridge's track key, so a title
    // that contains it must still come through whole.
    const QString separators = QStringLiteral("a|~|b") + QChar(0x0001) + QStringLiteral("c");
    // Times arrive in microseconds and leave in seconds: a length of 150000000.0 gives 150, a
    // position of 2500000 gives 2.5. Not-a-number, infinite, negative and oversized values give 0,
    // and so does a length sent as text: "200" is not parsed. A title or artist sent as a number
    // gives an empty text, while a list of artists is joined, so X and Y give "X, Y". NaN and
    // Infinity are not standard JSON, but Python's json module accepts them.
    const Case cases[] = {
        {"NaN and a length as a double",
         R"({"PlaybackStatus": ["s", "Playing"], "Position": ["d", NaN],
            "Metadata": {"xesam:title": ["s", "T"], "mpris:length": ["d", 150000000.0]}})",
         0,
         150,
         QStringLiteral("T"),
         {}},
        {"infinite and huge",
         R"({"PlaybackStatus": ["s", "Playing"], "Position": ["d", Infinity],
            "Metadata": {"mpris:length": ["d", 1e300]}})",
         0,
         0,
         {},
         {}},
        {"negative, a length as a text, an artist as a number",
         R"({"PlaybackStatus": ["s", "Paused"],
            "Position": ["x", -5000000], "Metadata": {"mpris:length": ["s", "200"], "xesam:artist": ["x", 7]}})",
         0,
         0,
         {},
         {}},
        {"an artist as one text, the title as a number",
         R"({"PlaybackStatus": ["s", "Playing"],
            "Position": ["x", 2500000], "Metadata": {"xesam:artist": ["s", "Solo"], "xesam:title": ["x", 3]}})",
         2.5,
         0,
         {},
         QStringLiteral("Solo")},
        {"separators in the title",
         R"({"PlaybackStatus": ["s", "Playing"], "Metadata": {"xesam:title": ["s", "a|~|b\u0001c"],
            "xesam:artist": ["as", ["X", "Y"]], "mpris:length": ["x", 90000000]}})",
         0, 90, separators, QStringLiteral("X, Y")},
    };
    for (const Case& c : cases) {
        const auto info = answer(c.json);
        // An odd field must not cost the whole record; the checks below also need it to exist
        // before they read it.
        ASSERT_TRUE(info) << c.what;
        EXPECT_DOUBLE_EQ(info->position, c.position) << c.what;
        EXPECT_EQ(info->duration, c.duration) << c.what;
        EXPECT_EQ(info->title, c.title) << c.what;
        EXPECT_EQ(info->artist, c.artist) << c.what;
    }

    // Artwork addresses: only https with a host is downloaded; local files are read here.
    QImage picture(16, 16, QImage::Format_RGB32);
    // A new QImage of this kind has uninitialised pixels until it is filled.
    picture.fill(Qt::blue);
    const QString png = root.filePath(QStringLiteral("cover.png"));
    ASSERT_TRUE(picture.save(png));
    const QString fifo = root.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. A bridge that opened it like a regular file would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = root.filePath(QStringLiteral("big.png"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused. Growing the file by
        // resize avoids writing that much data.
        ASSERT_TRUE(file.resize(MediaBridge::artworkFileLimit + 1));
    }
    int track = 0;
    // The address is put in by the last `arg` call, so percent signs in an encoded address are not
    // taken for placeholders.
    const auto withArt = [&](const QString& address) {
        // A new title each time: file artwork is keyed by the track.
        return answer(QStringLiteral(
                          R"({"PlaybackStatus": ["s", "Playing"], "Metadata": {"xesam:title": ["s", "art %1"],
            "mpris:artUrl": ["s", "%2"]}})")
                          .arg(++track)
                          .arg(address)
                          .toUtf8());
    };
    withArt(QUrl::fromLocalFile(png).toString());
    EXPECT_TRUE(waitUntil([&] { return !bridge.artwork().isNull(); }, 3s)) << "a regular file";
    // The cover was showing before the first of these, so that round also proves that a refused
    // file clears the previous track's picture. /dev/zero has no end, so reading it until it is
    // finished would never return.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), big}) {
        withArt(QUrl::fromLocalFile(path).toString());
        EXPECT_TRUE(waitUntil([&] { return bridge.artwork().isNull(); }, 3s)) << path.toStdString();
    }
    struct Address {
        const char* text;
        bool fetched;
    };
    // QUrl lower-cases the scheme, so the capital HTTPS counts as https. The last address has
    // three slashes and therefore an empty host.
    for (const Address& a :
         {Address{"https://art.example/1.jpg", true}, Address{"HTTPS://art.example/2.jpg", true},
          Address{"http://art.example/3.jpg", false}, Address{"https:///4.jpg", false}}) {
        // The growth is compared, not the total, so each address is judged alone. The count is
        // read as soon as the answer is in, so the fetch has to be requested by then.
        const std::size_t before = fetched.size();
        withArt(QString::fromUtf8(a.text));
        EXPECT_EQ(fetched.size() - before, a.fetched ? 1u : 0u) << a.text;
    }

    // A player that never answers: the call times out, the bridge clears the record and asks again later.
    ASSERT_TRUE(
        answer(R"({"PlaybackStatus": ["s", "Playing"], "Metadata": {"xesam:title": ["s", "Kept"]}})"));
    // The record "Kept" was put in place just before, so finding none after the timeout shows that
    // it was cleared.
    ASSERT_TRUE(writeFile(state, R"({"hang": true})"));
    bridge.poll();
    EXPECT_TRUE(bridge.queryInFlight());
    EXPECT_TRUE(waitUntil([&] { return !bridge.queryInFlight(); }, 3s)) << "the call timed out";
    EXPECT_FALSE(bridge.nowPlaying());
    ASSERT_TRUE(answer(R"({"PlaybackStatus": ["s", "Playing"], "Metadata": {"xesam:title": ["s", "Kept"]}})"))
        << "the next poll goes out and is answered";

    // A player that quits: the record goes, the track key stays.
    bridge.startWatching(); // which asks once: answered before the player goes
    // Without this wait the player could go while a question is still open, and the record might
    // then vanish through the failed call instead of the quit.
    ASSERT_TRUE(waitUntil([&] { return !bridge.queryInFlight(); }, 3s));
    process.stop();
    EXPECT_TRUE(waitUntil([&] { return !bridge.nowPlaying(); }, 5s));
    // For this track, which names no artist, the key is the title followed by U+0001.
    EXPECT_EQ(bridge.lastTrackKey(), QStringLiteral("Kept") + QChar(0x0001));
}

TEST_F(FixturePlayer, ASignalOfThePlayerPollsOnceWhileWatching) {
    ASSERT_TRUE(start(R"({"PlaybackStatus": ["s", "Playing"], "Metadata": {"xesam:title": ["s", "One"]}})"));
    FakeApplications applications;
    PlayerDirectory directory(players, applications, defaults);
    MediaBridge bridge(&directory, scheduler, clock);
    int changes = 0;
    // Connected before watching starts, so the first answer is counted as well and `before` below
    // starts from a true figure.
    QObject::connect(&bridge, &MediaBridge::nowPlayingChanged, [&] { ++changes; });
    bridge.startWatching();
    ASSERT_TRUE(waitUntil([&] { return bridge.nowPlaying().has_value(); }, 3s));
    // Changing the file tells the bridge nothing; it learns of the new title only by asking again.
    ASSERT_TRUE(writeFile(
        state, R"({"PlaybackStatus": ["s", "Playing"], "Metadata": {"xesam:title": ["s", "Two"]}})"));
    const int before = changes;
    // Asks the fixture to send its change signal. The call blocks until the fixture replies.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(bus, QStringLiteral("/org/mpris/MediaPlayer2"),
                                       QStringLiteral("org.kelvorand.Fixture"), QStringLiteral("Announce")));
    EXPECT_TRUE(waitUntil([&] { return bridge.nowPlaying()->title == QLatin1String("Two"); }, 3s));
    EXPECT_EQ(changes, before + 1) << "one poll for one signal";
}

// The player is not started by the test. Only its state file is prepared, so that the process
// launched from the desktop entry finds it.
TEST_F(FixturePlayer, LaunchAndPlayStartsThePlayerFromItsDesktopEntryAndPlaysIt) {
    const QString applicationsFolder = root.filePath(QStringLiteral("applications"));
    ASSERT_TRUE(writeFile(
        state, R"({"PlaybackStatus": ["s", "Paused"], "Metadata": {"xesam:title": ["s", "Launched"]},
        "Identity": "Kuvo Fixture", "DesktopEntry": "kuvo-fixture-player"})"));
    // The entry runs the same script with the same arguments as `start`, so the launched player
    // takes the expected bus name and writes to the same log.
    ASSERT_TRUE(
        writeFile(applicationsFolder + QStringLiteral("/kuvo-fixture-player.desktop"),
                  // The temporary folder's name holds spaces.
                  "[Desktop Entry]\nType=Application\nName=Kuvo Fixture\nMimeType=audio/mpeg;\nExec=" +
                      DesktopEntry::execValue({QStringLiteral("/usr/bin/python3"), kFixture,
                                               QStringLiteral("kuvofixture"), state, calls})
                          .toUtf8() +
                      "\n"));
    // Makes the entry the default for audio/mpeg in the only folder the lookup below is given.
    ASSERT_TRUE(writeFile(applicationsFolder + QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\naudio/mpeg=kuvo-fixture-player.desktop\n"));
    XdgApplications applications({applicationsFolder});
    PlayerDirectory directory(players, applications, defaults);
    // The value's name does not tell the program: here appleMusic stands for the fixture, as the
    // display name checked further down shows.
    ASSERT_TRUE(directory.isInstalled(MusicPlayer::appleMusic));
    directory.setPreferred(MusicPlayer::appleMusic);
    MediaBridge bridge(&directory, scheduler, clock);
    // With a player already running there would be nothing to launch, and the test would prove
    // nothing.
    ASSERT_FALSE(directory.isRunning(MusicPlayer::appleMusic));
    bridge.playPause(); // nothing runs: the preferred player is launched and played
    EXPECT_TRUE(bridge.launching());
    EXPECT_TRUE(waitUntil([&] { return !bridge.launching(); }, 15s));
    EXPECT_TRUE(waitUntil([&] { return bridge.nowPlaying() && bridge.nowPlaying()->isPlaying; }, 5s));
    EXPECT_EQ(directory.displayName(MusicPlayer::appleMusic), QStringLiteral("Kuvo Fixture"));
    QFile log(calls);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The bridge can set its playing flag by itself, so the log is what proves that the command
    // arrived. With the line break, the search matches a logged `Play` but not `PlayPause`.
    EXPECT_TRUE(log.readAll().contains("Play\n"));
    // The launched player is not our child: found by its bus name and ended.
    const QDBusMessage owner = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"))
        << bus);
    ASSERT_FALSE(owner.arguments().isEmpty());
    const auto pid = static_cast<pid_t>(owner.arguments().constFirst().toUInt());
    // `kill` with 0 signals the caller's whole process group. A failed lookup reads as 0, so it
    // must stop the test here.
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
}

// The real program: with the notch closed it asks the player only when the player signals a change;
// open, every two seconds; closed again, no more.
TEST_F(FixturePlayer, TheProgramAsksThePlayerOnlyOnItsSignalsUntilTheNotchOpens) {
    ASSERT_TRUE(start(R"({"PlaybackStatus": ["s", "Playing"], "Metadata": {"xesam:title": ["s", "Song"]}})"));
    // Counts over the whole log since the player started, so the checks below compare differences.
    // A log that does not exist yet counts as 0.
    const auto queries = [&] {
        QFile log(calls);
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count("GetAll\n")) : 0;
    };
    const auto pointerTo = [](int x, int y) {
        desktop::run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    };
    // Moves the pointer away from the top edge before the program starts, so that it does not open
    // the notch by hovering.
    pointerTo(100, 500);
    desktop::AppProcess app({}, desktop::isolatedEnvironment(root.filePath(QStringLiteral("home"))));
    // Watching starts with a look at the player; then the program is left alone for a while.
    ASSERT_TRUE(waitUntil([&] { return queries() >= 1; }, 20s)) << app.log().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Each try takes the count and watches for two seconds. A new question makes the try
            // fail and the next one begins from the higher count, so the outer wait ends only
            // after a quiet stretch.
            const int before = queries();
            return !waitUntil([&] { return queries() > before; }, 2s);
        },
        20s));
    const int settled = queries();
    // Six seconds would cover about three rounds of two-second polling, so a poll left running
    // would show up.
    EXPECT_FALSE(waitUntil([&] { return queries() > settled; }, 6s)) << "asked while closed, unprompted";

    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(bus, QStringLiteral("/org/mpris/MediaPlayer2"),
                                       QStringLiteral("org.kelvorand.Fixture"), QStringLiteral("Announce")));
    // The exact count is awaited first, then a further second shows that no second question
    // follows.
    EXPECT_TRUE(waitUntil([&] { return queries() == settled + 1; }, 10s));
    EXPECT_FALSE(waitUntil([&] { return queries() > settled + 1; }, 1s)) << "one question per signal";

    pointerTo(960, 10); // hovering opens the notch
    const int opened = queries();
    // Every two seconds while open: three questions take at least one interval and a bit, however busy
    // the machine; the bound is slack for a loaded machine under the sanitizers.
    QElapsedTimer open;
    open.start();
    EXPECT_TRUE(waitUntil([&] { return queries() >= opened + 3; }, 30s)) << "every two seconds while open";
    RecordProperty("three_questions_open_ms", static_cast<int>(open.elapsed()));
    EXPECT_GE(open.elapsed(), 1500) << "asked more often than every two seconds";
    pointerTo(960, 600);
    // Once closed, an answer in flight may still land; then nothing more.
    EXPECT_TRUE(waitUntil(
        [&] {
            // The quiet stretch is three seconds, longer than the polling interval, so polling
            // that had not stopped would break it.
            const int before = queries();
            return !waitUntil([&] { return queries() > before; }, 3s);
        },
        10s));
    process.stop();
}

} // namespace
} // namespace kuvo
