/*
 * Runs the command-line sound tools pactl, pacat, paplay and sox, and turns their text into values
 * that tests can compare. The listing functions parse pactl's output: the index-to-name map feeds
 * the stream list, and the search by process id scans that list. The level functions build on one
 * another, from a single measurement of a sink's monitor to polling until it reaches a value. The
 * private server owns a temporary folder, the socket in it and a child process; its address has to
 * be passed to the calls meant to reach it, as an empty one leaves pactl to its default server.
 */
#include "Integration/SoundSupport.h"

#include "Integration/DesktopSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>

namespace kuvo::desktop {

namespace {

QStringList pactlArguments(const QStringList& arguments, const QString& server) {
    return server.isEmpty() ? arguments : QStringList{QStringLiteral("-s"), server} + arguments;
}

} // namespace

QString pactl(const QStringList& arguments, const QString& server) {
    const QStringList all = pactlArguments(arguments, server);
    const auto result = run(QStringLiteral("pactl"), all);
    EXPECT_TRUE(result.ok()) << all.join(' ').toStdString() << ": " << result.err.toStdString();
    return QString::fromUtf8(result.out).trimmed();
}

// The exit status is not looked at, so a server that does not answer gives an empty map and no
// test failure.
std::map<QString, QString> sinkNamesByIndex(const QString& server) {
    std::map<QString, QString> names;
    const auto out = QString::fromUtf8(
        run(QStringLiteral("pactl"),
            pactlArguments({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")},
                           server))
            .out);
    for (const auto& line : out.split('\n', Qt::SkipEmptyParts)) {
        const auto fields = line.split('\t');
        if (fields.size() >= 2) names[fields[0]] = fields[1];
    }
    return names;
}

std::vector<SinkInput> sinkInputs(const QString& server) {
    const auto names = sinkNamesByIndex(server);
    std::vector<SinkInput> result;
    const auto out =
        QString::fromUtf8(run(QStringLiteral("pactl"),
                              pactlArguments({QStringLiteral("list"), QStringLiteral("sink-inputs")}, server))
                              .out);
    static const QRegularExpression header(QStringLiteral("^Sink Input #(\\d+)"));
    static const QRegularExpression sink(QStringLiteral("^\\s*Sink: (\\d+)"));
    static const QRegularExpression pid(QStringLiteral("application\\.process\\.id = \"(\\d+)\""));
    for (const auto& line : out.split('\n')) {
        if (const auto m = header.match(line); m.hasMatch())
            result.push_back({m.captured(1).toUInt(), {}, 0});
        if (result.empty()) continue;
        // The names were read before the streams, so a sink made in between is not in the map; its
        // index then stays as the text.
        if (const auto m = sink.match(line); m.hasMatch())
            result.back().sink = names.count(m.captured(1)) ? names.at(m.captured(1)) : m.captured(1);
        if (const auto m = pid.match(line); m.hasMatch()) result.back().pid = m.captured(1).toLongLong();
    }
    return result;
}

std::optional<SinkInput> inputOf(qint64 pid, const QString& server) {
    for (const auto& input : sinkInputs(server))
        if (input.pid == pid) return input;
    return std::nullopt;
}

// One second is 48000 frames of 2 channels of 4 bytes, the 384000 bytes head lets through;
// trimming 0.25 s leaves 0.75 s to measure. sox prints its statistics on the error stream, hence
// the 2>&1.
double levelDb(const QString& sink) {
    const QString pipeline =
        QStringLiteral(
            "pacat -r -d %1.monitor --format=float32le --rate=48000 --channels=2 | head -c 384000 | "
            "sox -t raw -e floating-point -b 32 -r 48000 -c 2 - -n trim 0.25 stats 2>&1")
            .arg(sink);
    const auto result = run(QStringLiteral("bash"), {QStringLiteral("-c"), pipeline}, 10s);
    static const QRegularExpression rms(QStringLiteral("RMS lev dB\\s+(\\S+)"));
    const auto m = rms.match(QString::fromUtf8(result.out));
    if (!m.hasMatch()) {
        ADD_FAILURE() << "no level in: " << result.out.toStdString();
        // NaN fails the comparisons made by both polling callers, so they measure again, though
        // the failure recorded above already fails the test.
        return std::numeric_limits<double>::quiet_NaN();
    }
    return m.captured(1) == QStringLiteral("-inf") ? -std::numeric_limits<double>::infinity()
                                                   : m.captured(1).toDouble();
}

// A sine with a peak of 0.25 has an RMS level of about -15 dB, which clears the -20 dB threshold
// when nothing on the way lowers it.
bool audible(const QString& sink) {
    return waitUntil([&] { return levelDb(sink) > -20.0; }, 20s);
}

double settledDb(const QString& sink, double expected, double tolerance) {
    double level = 0;
    waitUntil(
        [&] {
            level = levelDb(sink);
            return std::abs(level - expected) <= tolerance;
        },
        20s);
    return level;
}

bool writeTone(const QString& path, int seconds) {
    return run(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
                QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), path,
                QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.25")})
        .ok();
}

Tone::Tone(const QString& file, const QString& sink, const QStringList& properties, const QString& server) {
    QStringList arguments{QStringLiteral("--device=") + sink};
    if (!server.isEmpty()) arguments << QStringLiteral("--server=") + server;
    for (const QString& property : properties)
        arguments << QStringLiteral("--property=") + property;
    process_.start(QStringLiteral("paplay"), arguments << file);
    process_.waitForStarted();
}

Tone::~Tone() {
    process_.stop(std::chrono::milliseconds(0));
}

// Members are built in the order of their declaration, so dir_ exists by the time its path is used
// here.
PrivateSoundServer::PrivateSoundServer() : socket_(dir_.filePath(QStringLiteral("native"))) {}

PrivateSoundServer::~PrivateSoundServer() {
    stop();
}

bool PrivateSoundServer::start() {
    auto environment = QProcessEnvironment::systemEnvironment();
    // Its runtime and state folders are its own, apart from the desktop's server.
    environment.insert(QStringLiteral("HOME"), dir_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                    QStringLiteral("--log-level=error"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_,
                    QStringLiteral("--load=module-null-sink sink_name=kuvo_private "
                                   "sink_properties=device.description=Kuvo_Private")});
    if (!process_.waitForStarted()) return false;
    // A started process may not have opened its socket yet, so pactl info is repeated until it
    // succeeds, for up to 20 seconds.
    return waitUntil(
        [&] {
            return run(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")})
                .ok();
        },
        20s);
}

void PrivateSoundServer::kill() {
    process_.kill();
    // Without this wait a start() that follows could find the old process still running, and
    // QProcess does not start a second one.
    process_.waitForFinished(5000);
}

void PrivateSoundServer::pause() {
    // processId() is 0 when nothing runs, and ::kill() takes pid 0 as the caller's whole process
    // group, the test included.
    if (process_.processId() > 0) ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
}

void PrivateSoundServer::resume() {
    if (process_.processId() > 0) ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
}

void PrivateSoundServer::stop() {
    // A process held by SIGSTOP does not act on SIGTERM until it continues, so it would sit out
    // the 5 seconds and be killed.
    resume();
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) kill();
}

} // namespace kuvo::desktop
