/*
 * Builds the GetAll call for one interface's properties and unpacks its reply into a map.
 */
#include "Platform/Linux/DBusProperties.h"

#include <QDBusArgument>

namespace kuvo::DBusProperties {

QDBusMessage getAll(const QString& service, const QString& path, const QString& interface) {
    auto call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << interface;
    return call;
}

std::optional<QVariantMap> fromReply(const QDBusMessage& reply) {
    // A map arrives still packed as a QDBusArgument, so a first argument of a plain type, such as
    // a string, is refused before the cast.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return std::nullopt;
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

} // namespace kuvo::DBusProperties
