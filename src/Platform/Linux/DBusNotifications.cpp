/*
 * Posts notifications to the desktop's service over the session bus without waiting for its
 * answers. The constructor watches the service's name and asks the bus two questions; answers and
 * changes alike go through learn, which keeps running_ and activatable_ and, with the last answer,
 * releases what post held back. From then on post hands requests straight to send while the
 * service is there. send remembers the id the service returns in serviceIds_, so the same
 * identifier replaces its banner next time, and forget drops ids that have closed.
 */
#include "Platform/Linux/DBusNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QVariantMap>
#include <utility>

namespace kuvo {

Q_LOGGING_CATEGORY(lcNotifications, "com.kelvorand.kuvo.control.notifications")

namespace {
// The name serves both as bus name and as interface name, hence its two places in the calls below.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Banners stay for the service's own default time.
constexpr int kDefaultTimeout = -1;
} // namespace

DBusNotifications::DBusNotifications(QObject* parent) : QObject(parent) {
    auto bus = QDBusConnection::sessionBus();
    // Without a bus no question is counted, so the state is known at once and absent: post then
    // drops requests instead of holding them.
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(forget(uint, uint)));
    // Watching first: the bus answers in order, so no change between the question and the watch is lost.
    auto* watcher = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // Not an answer to a question, so the count of open questions stays as it is.
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { learn(running_, true, false); });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        serviceIds_.clear(); // a new instance numbers afresh
        learn(running_, false, false);
    });

    // Counts the question before sending it, so learn cannot take the state as known while one is
    // open. `fact` must be a member, as the reply writes to it long after this constructor has
    // returned.
    auto ask = [this, &bus](QDBusMessage question, bool& fact, auto read) {
        ++unanswered_;
        auto* call = new QDBusPendingCallWatcher(bus.asyncCall(question), this);
        connect(call, &QDBusPendingCallWatcher::finished, this,
                [this, &fact, read](QDBusPendingCallWatcher* reply) {
                    reply->deleteLater();
                    learn(fact, read(*reply), true);
                });
    };
    const QString daemon = QStringLiteral("org.freedesktop.DBus");
    auto hasOwner = QDBusMessage::createMethodCall(daemon, QStringLiteral("/org/freedesktop/DBus"), daemon,
                                                   QStringLiteral("NameHasOwner"));
    hasOwner << kService;
    ask(hasOwner, running_, [](const QDBusPendingCall& call) {
        const QDBusPendingReply<bool> reply = call;
        // An error counts as "no" but still closes its question; otherwise held requests would
        // wait for good.
        return !reply.isError() && reply.value();
    });
    // A service started on demand is there too, even before its first call.
    ask(QDBusMessage::createMethodCall(daemon, QStringLiteral("/org/freedesktop/DBus"), daemon,
                                       QStringLiteral("ListActivatableNames")),
        activatable_, [](const QDBusPendingCall& call) {
            const QDBusPendingReply<QStringList> reply = call;
            return !reply.isError() && reply.value().contains(kService);
        });
}

void DBusNotifications::forget(uint serviceId, uint /*reason*/) {
    // Searches by value, since the service knows its own ids and not our identifiers. An id that
    // is not in the table changes nothing.
    serviceIds_.removeIf([serviceId](const auto& entry) { return entry.value() == serviceId; });
}

void DBusNotifications::learn(bool& fact, bool value, bool answersQuestion) {
    // Both are read before the fact changes, to compare with afterwards. With two questions open,
    // the first answer takes the count from 2 to 1 and tells nobody; the second takes it to 0 and
    // signals.
    const bool before = isAvailable();
    const bool wasKnown = unanswered_ == 0;
    fact = value;
    if (answersQuestion) --unanswered_;
    const bool known = unanswered_ == 0;
    if (known && !wasKnown) {
        // Emptied in either case: if the service turns out to be absent, the held requests are
        // dropped.
        const QList<NotificationRequest> held = std::exchange(held_, {});
        if (isAvailable())
            for (const NotificationRequest& request : held)
                send(request);
    }
    // A service that stops but can be started on demand stays available, so no signal goes out for
    // it.
    if (known && (!wasKnown || before != isAvailable())) Q_EMIT availabilityChanged(isAvailable());
}

void DBusNotifications::post(const NotificationRequest& request) {
    if (!isKnown()) {
        if (held_.size() < maxHeld) held_.push_back(request);
        return;
    }
    if (isAvailable()) send(request);
}

void DBusNotifications::send(const NotificationRequest& request) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.kelvorand.kuvo.control"));
    if (!request.soundName.isEmpty()) hints.insert(QStringLiteral("sound-name"), request.soundName);
    // 0 asks for a new notification. An empty identifier is not stored below, so it does not
    // replace anything.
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
            // An id handed out again belongs to this notification alone now.
            forget(reply.value(), 0);
            if (!identifier.isEmpty()) serviceIds_.insert(identifier, reply.value());
            Q_EMIT delivered(identifier, reply.value());
        });
}

} // namespace kuvo
