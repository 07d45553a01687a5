#pragma once

// Helpers for the desktop tests of the sound backends: what the sound server of scripts/with-desktop
// holds, as pactl shows it, and what a sink plays, as sox measures it.

#include "Integration/DesktopSupport.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kuvo::desktop {

// Runs pactl (with `server` when given) and returns its trimmed output; a failure fails the test.
QString pactl(const QStringList& arguments, const QString& server = {});

// Sink names by server index, as text; `server` as pactl's -s takes it, the desktop's when empty.
std::map<QString, QString> sinkNamesByIndex(const QString& server = {});

// A sink-input as `pactl list sink-inputs` shows it.
struct SinkInput {
    std::uint32_t index = 0;
    QString sink; // by name
    qint64 pid = 0;
};
std::vector<SinkInput> sinkInputs(const QString& server = {});
std::optional<SinkInput> inputOf(qint64 pid, const QString& server = {});

// The RMS level in dB of a second of what `sink` plays, its first quarter dropped (a switch itself).
double levelDb(const QString& sink);
// Whether a tone has reached `sink`: a player's stream exists a while before its sound flows.
bool audible(const QString& sink);
// The level of `sink` once it settles within `tolerance` of `expected` (bounded): on a loaded machine one
// second can hold a start-up gap or an underrun. A level that is wrong stays wrong and fails.
double settledDb(const QString& sink, double expected, double tolerance);

// Writes `seconds` of a 1 kHz stereo sine at a quarter of full scale to `path` with sox.
bool writeTone(const QString& path, int seconds);

// A tone played by paplay on a sink until the object goes.
class Tone {
public:
    // `properties` are the stream's, as paplay's --property takes them ("application.id=org.x"); `server`
    // as pactl's -s takes it, the desktop's when empty.
    Tone(const QString& file, const QString& sink, const QStringList& properties = {},
         const QString& server = {});
    ~Tone();
    Tone(const Tone&) = delete;
    Tone& operator=(const Tone&) = delete;
    qint64 pid() const { return process_.processId(); }

private:
    ChildProcess process_;
};

// A sound server of the test's own on a socket of its own, so that it can be stopped and started again
// without taking the desktop's away from the tests that follow. Started as scripts/with-desktop starts
// its own, it dies with the test. It holds one null sink, kuvo_private ("Kuvo_Private").
class PrivateSoundServer {
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // As libpulse and pactl's -s take it.
    QString address() const { return QStringLiteral("unix:") + socket_; }
    // Starts it (again) and waits until it answers.
    bool start();
    // As a crash would: no goodbye to its clients.
    void kill();
    // Stops it (SIGSTOP), so it answers nothing until it goes on (SIGCONT): a hung server.
    void pause();
    void resume();
    void stop();

private:
    // libpulse reads a space in a server address as a separator between servers, and the default
    // folder name (the application's) has spaces.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/kuvo-pulse-XXXXXX")};
    QString socket_;
    ChildProcess process_;
};

// A sound server of the test's own, started, with two minutes of tone to play on it: how the tests that
// follow one server through its changes begin.
struct ServerWithTone {
    PrivateSoundServer server;
    QTemporaryDir dir;
    QString tone = dir.filePath(QStringLiteral("tone.wav"));

    // False when the server does not answer or the tone cannot be written.
    bool start() { return server.start() && writeTone(tone, 120); }
};

} // namespace kuvo::desktop
