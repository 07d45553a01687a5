#pragma once

#include "Platform/MediaPlayers.h"

#include <QDBusConnection>
#include <QVariantMap>

class QDBusMessage;

namespace kuvo {

// The MPRIS players on the session bus (org.mpris.MediaPlayer2.*). The list of players follows the bus's
// name changes; each player's name and desktop entry are asked once when it appears. Every call goes out
// asynchronously with the interface's timeout. Without a session bus there are no players.
class MprisMediaPlayers : public MediaPlayers {
    Q_OBJECT
public:
    explicit MprisMediaPlayers(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    std::vector<MediaPlayerIdentity> players() const override { return players_; }
    void queryState(const QString& busName, StateReply reply) override;
    void send(const QString& busName, Command command, Done done = {}) override;
    void setPosition(const QString& busName, const QString& trackId, qint64 microseconds,
                     qint64 currentMicroseconds, Done done = {}) override;

    // The state in a GetAll answer of the player interface; wrong types give empty fields.
    static MediaPlayerState stateFrom(const QVariantMap& properties);

private Q_SLOTS:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void added(const QString& busName);
    void removed(const QString& busName);
    void call(const QDBusMessage& message, Done done);

    QDBusConnection bus_;
    std::vector<MediaPlayerIdentity> players_;
};

} // namespace kuvo
