/*
 * Keeps a list of the media players on the bus and sends them queries and commands without
 * blocking. The list starts from ListNames and then follows NameOwnerChanged; added() and
 * removed() are the two places that change its membership, and both signal it. Playback state is
 * not cached: a property change just emits a signal, and the listener calls queryState() for the
 * values. Replies come through watchers owned by this object, so its destruction drops the
 * callbacks still waiting.
 */
#include "Platform/Linux/MprisMediaPlayers.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QRegularExpression>

namespace kuvo {

namespace {

// The final dot matters: a player's bus name has its own part after it.
const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kMprisRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Unwraps the variants and the containers QtDBus leaves undecoded.
QVariant mprisPlain(QVariant value) {
    // Values in a property map may come wrapped in a D-Bus variant, which hides the type the
    // checks below look at.
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        // Maps and string lists arrive still marshalled. "a{sv}" is the type of the metadata and
        // "as" that of the artists; another signature gives an invalid value, which the readers
        // below treat as absent.
        const QString signature = argument.currentSignature();
        if (signature == QLatin1String("a{sv}")) return qdbus_cast<QVariantMap>(argument);
        if (signature == QLatin1String("as")) return qdbus_cast<QStringList>(argument);
        return {};
    }
    return value;
}

// Takes real strings only, so a number sent in place of a text gives an empty text and not its
// digits.
QString mprisText(const QVariant& value) {
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

// Players differ in the number type they send: 250000000 as a 64-bit integer or as a double gives
// the same result. A string such as "250" gives nullopt, though QVariant would convert it.
std::optional<double> mprisNumber(const QVariant& value) {
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

// What the bus takes as an object path; the protocol's "no track" path names none.
bool mprisIsTrack(const QString& path) {
    // "/" and "/track/12" match; an empty text, "track:12", "/track/" and "/a//b" do not.
    static const QRegularExpression valid(QStringLiteral("^/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$"));
    return valid.match(path).hasMatch() && path != QLatin1String("/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

QDBusMessage mprisCall(const QString& busName, const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(busName, kMprisPath, interface, method);
}

} // namespace

MprisMediaPlayers::MprisMediaPlayers(QDBusConnection bus, QObject* parent)
    : MediaPlayers(parent), bus_(std::move(bus)) {
    // Without a bus the object stays usable with an empty list.
    if (!bus_.isConnected()) return;
    const QString dbus = QStringLiteral("org.freedesktop.DBus");
    // Subscribed before the names are listed, so a player that starts in between is not missed; if
    // both report it, added() ignores the second.
    bus_.connect(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameOwnerChanged"),
                 this, SLOT(onNameOwnerChanged(QString, QString, QString)));
    // An empty service name accepts the signal from any sender; the handler filters by interface.
    bus_.connect(QString(), kMprisPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QDBusMessage)));
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                                      QStringLiteral("ListNames")),
                       static_cast<int>(callTimeout.count())),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        // The bus lists every name on it, so other services are skipped here.
        for (const QString& name : reply.arguments().constFirst().toStringList())
            if (name.startsWith(kMprisPrefix)) added(name);
    });
}

// An empty old owner means the name is new, an empty new owner that it is gone. If both are set,
// the name passed to another process: the entry is removed and added again, so its identity is
// read afresh.
void MprisMediaPlayers::onNameOwnerChanged(const QString& name, const QString& oldOwner,
                                           const QString& newOwner) {
    if (!name.startsWith(kMprisPrefix)) return;
    if (!oldOwner.isEmpty()) removed(name);
    if (!newOwner.isEmpty()) added(name);
}

void MprisMediaPlayers::onPropertiesChanged(const QDBusMessage& message) {
    // The first argument names the interface that changed; changes to the root interface or to
    // other objects' interfaces are ignored.
    if (message.arguments().isEmpty() || message.arguments().constFirst().toString() != kMprisPlayer) return;
    Q_EMIT playbackSignalled();
}

// Lists the player at once with an empty identity and signals that, then signals again when the
// identity arrives. A player that never answers stays listed by its bus name.
void MprisMediaPlayers::added(const QString& busName) {
    for (const auto& player : players_)
        if (player.busName == busName) return;
    players_.push_back({busName, {}, {}});
    Q_EMIT playersChanged();
    QDBusMessage getAll = mprisCall(busName, kProperties, QStringLiteral("GetAll"));
    getAll << kMprisRoot;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(getAll, static_cast<int>(callTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, busName] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        const auto properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        // Looks the entry up again by name, because the list may have changed while the call ran;
        // if the player has gone, the answer is dropped.
        for (auto& player : players_) {
            if (player.busName != busName) continue;
            player.identity = mprisText(mprisPlain(properties.value(QStringLiteral("Identity"))));
            player.desktopEntry = mprisText(mprisPlain(properties.value(QStringLiteral("DesktopEntry"))));
            Q_EMIT playersChanged();
        }
    });
}

void MprisMediaPlayers::removed(const QString& busName) {
    // Signals only when an entry was really erased, so an unknown name causes no update.
    const auto count = std::erase_if(players_, [&](const auto& player) { return player.busName == busName; });
    if (count > 0) Q_EMIT playersChanged();
}

// Each field is read on its own, so one that is absent or of the wrong type comes out empty
// without spoiling the others. Without usable metadata, the status and position are still
// returned.
MediaPlayerState MprisMediaPlayers::stateFrom(const QVariantMap& properties) {
    MediaPlayerState state;
    state.playbackStatus = mprisText(mprisPlain(properties.value(QStringLiteral("PlaybackStatus"))));
    state.positionMicroseconds = mprisNumber(mprisPlain(properties.value(QStringLiteral("Position"))));
    // Needs its own unwrapping: the map is nested inside the property map, and its fields are
    // wrapped once more.
    const QVariant metadata = mprisPlain(properties.value(QStringLiteral("Metadata")));
    if (metadata.userType() != QMetaType::QVariantMap) return state;
    const QVariantMap fields = metadata.toMap();
    state.title = mprisText(mprisPlain(fields.value(QStringLiteral("xesam:title"))));
    const QVariant artists = mprisPlain(fields.value(QStringLiteral("xesam:artist")));
    // The protocol's list, or the single text some players send instead.
    if (artists.userType() == QMetaType::QStringList)
        state.artist = artists.toStringList().join(QStringLiteral(", "));
    else
        state.artist = mprisText(artists);
    state.artUrl = mprisText(mprisPlain(fields.value(QStringLiteral("mpris:artUrl"))));
    state.lengthMicroseconds = mprisNumber(mprisPlain(fields.value(QStringLiteral("mpris:length"))));
    // Taken as an object path or as plain text; setPosition() checks later whether it can be used
    // as a path.
    const QVariant track = mprisPlain(fields.value(QStringLiteral("mpris:trackid")));
    if (track.userType() == qMetaTypeId<QDBusObjectPath>())
        state.trackId = track.value<QDBusObjectPath>().path();
    else
        state.trackId = mprisText(track);
    return state;
}

// A failed or timed-out call answers with nullopt, which differs from a state with empty fields
// sent by a player that did reply.
void MprisMediaPlayers::queryState(const QString& busName, StateReply reply) {
    QDBusMessage getAll = mprisCall(busName, kProperties, QStringLiteral("GetAll"));
    getAll << kMprisPlayer;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(getAll, static_cast<int>(callTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, reply = std::move(reply)] {
        watcher->deleteLater();
        const QDBusMessage answer = watcher->reply();
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
            reply(std::nullopt);
            return;
        }
        reply(stateFrom(qdbus_cast<QVariantMap>(answer.arguments().constFirst())));
    });
}

// Maps the command to the method name of the player interface; the outcome reaches done through
// call().
void MprisMediaPlayers::send(const QString& busName, Command command, Done done) {
    QString method;
    switch (command) {
    case Command::playPause:
        method = QStringLiteral("PlayPause");
        break;
    case Command::next:
        method = QStringLiteral("Next");
        break;
    case Command::previous:
        method = QStringLiteral("Previous");
        break;
    case Command::play:
        method = QStringLiteral("Play");
        break;
    }
    call(mprisCall(busName, kMprisPlayer, method), std::move(done));
}

void MprisMediaPlayers::setPosition(const QString& busName, const QString& trackId, qint64 microseconds,
                                    qint64 currentMicroseconds, Done done) {
    // Without a track to name, the relative move.
    if (mprisIsTrack(trackId)) {
        QDBusMessage message = mprisCall(busName, kMprisPlayer, QStringLiteral("SetPosition"));
        // Wrapped as an object path, because a plain string would be sent with another D-Bus type
        // than SetPosition takes.
        message << QVariant::fromValue(QDBusObjectPath(trackId)) << microseconds;
        call(message, std::move(done));
        return;
    }
    QDBusMessage message = mprisCall(busName, kMprisPlayer, QStringLiteral("Seek"));
    // Seek takes an offset: from 60000000 to a target of 90000000 it sends 30000000, and the other
    // way round -30000000. The result is only as exact as the current position passed in.
    message << static_cast<qint64>(microseconds - currentMicroseconds);
    call(message, std::move(done));
}

// Shared end of all commands: done gets true for a normal reply and false for an error or a
// timeout. It may be empty when the caller does not care.
void MprisMediaPlayers::call(const QDBusMessage& message, Done done) {
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(message, static_cast<int>(callTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (done) done(watcher->reply().type() == QDBusMessage::ReplyMessage);
    });
}

} // namespace kuvo
