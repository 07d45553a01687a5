#pragma once

#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <optional>

// Reading all of one interface's properties through org.freedesktop.DBus.Properties.
namespace kuvo::DBusProperties {

// The GetAll call for `interface` of the object at `path`.
QDBusMessage getAll(const QString& service, const QString& path, const QString& interface);
// The properties a GetAll reply carries; none for an error, an empty message or a reply of another shape.
std::optional<QVariantMap> fromReply(const QDBusMessage& reply);

} // namespace kuvo::DBusProperties
