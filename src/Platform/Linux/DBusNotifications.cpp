#include "Platform/Linux/DBusNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace kuvo {

Q_LOGGING_CATEGORY(lcNotifications, "com.kelvorand.kuvo.control.notifications")

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Banners stay for the service's own default time.
constexpr int kDefaultTimeout = -1;
} // namespace

DBusNotifications::DBusNotifications(QObject* parent) : QObject(parent) {}

bool DBusNotifications::isAvailable() const {
    const auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    if (bus.interface()->isServiceRegistered(kService)) return true;
    // A service started on demand is there too, even before its first call.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(kService);
}

void DBusNotifications::post(const NotificationRequest& request) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.kelvorand.kuvo.control"));
    if (!request.soundName.isEmpty()) hints.insert(QStringLiteral("sound-name"), request.soundName);
    const uint replaces = serviceIds_.value(request.identifier, 0);
    auto message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    message << QStringLiteral("Kuvo Control") << replaces << QString() << request.title << request.body
            << QStringList() << hints << kDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    const QString identifier = request.identifier;
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<uint> reply = *call;
            if (reply.isError()) {
                qCWarning(lcNotifications).noquote() << "notificación descartada:" << reply.error().name();
                return;
            }
            if (!identifier.isEmpty()) serviceIds_.insert(identifier, reply.value());
            Q_EMIT delivered(identifier, reply.value());
        });
}

} // namespace kuvo
