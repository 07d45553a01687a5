/*
 * Drives a media player script through a JSON state file and the session bus. Both public calls
 * write the file first and reach the player only if that succeeded; start() must come before
 * play(), whose call needs the player on the bus.
 */
#include "Integration/MusicFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kuvo::desktop {

namespace {

using namespace std::chrono_literals;

// Ends in the same word that start() passes to the script as an argument; the two must change
// together.
const QString kMusicFixtureBus = QStringLiteral("org.mpris.MediaPlayer2.kuvofixture");

} // namespace

MusicFixture::MusicFixture(const QString& folder) : state_(folder + QStringLiteral("/music-state.json")) {}

bool MusicFixture::write(const QString& title, const QString& artist, bool playing) {
    // Pairs each value with its D-Bus signature, which JSON cannot carry: the title "Before"
    // becomes ["s", "Before"].
    const auto typed = [](const char* signature, const QJsonValue& value) {
        return QJsonArray{QString::fromLatin1(signature), value};
    };
    QJsonObject metadata{{QStringLiteral("xesam:title"), typed("s", title)}};
    // With an empty artist, as from start(), the key is left out rather than sent as a list
    // holding an empty string.
    if (!artist.isEmpty()) metadata.insert(QStringLiteral("xesam:artist"), typed("as", QJsonArray{artist}));
    const QJsonObject state{{QStringLiteral("PlaybackStatus"),
                             typed("s", playing ? QStringLiteral("Playing") : QStringLiteral("Paused"))},
                            {QStringLiteral("Metadata"), metadata}};
    QFile file(state_);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(QJsonDocument(state).toJson()) > 0;
}

bool MusicFixture::start(const QString& title) {
    if (!write(title, {}, false)) return false;
    process_.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(KUVO_FIXTURES "/media/mpris-player.py"), QStringLiteral("kuvofixture"), state_});
    return waitUntil(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kMusicFixtureBus); }, 10s);
}

bool MusicFixture::play(const QString& title, const QString& artist) {
    if (!write(title, artist, true)) return false;
    // Blocks until the player answers; an error or a timeout comes back as another message type
    // and gives false.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kMusicFixtureBus, QStringLiteral("/org/mpris/MediaPlayer2"),
                                       QStringLiteral("org.kelvorand.Fixture"), QStringLiteral("Announce")));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace kuvo::desktop
