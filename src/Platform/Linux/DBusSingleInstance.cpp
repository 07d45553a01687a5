#include "Platform/Linux/DBusSingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace kuvo {

// The whole surface the bus sees: one method, no reply value. Kept apart from the backend so nothing else
// of it can ever be called from outside.
class DBusReopenEndpoint final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.kelvorand.kuvo.control")
public:
    using QObject::QObject;
public Q_SLOTS:
    Q_SCRIPTABLE void Reopen() { Q_EMIT called(); }
Q_SIGNALS:
    void called();
};

namespace {
QString name() {
    return QString::fromLatin1(DBusSingleInstance::serviceName);
}
QString path() {
    return QString::fromLatin1(DBusSingleInstance::objectPath);
}
} // namespace

DBusSingleInstance::DBusSingleInstance(QObject* parent)
    : DBusSingleInstance(QDBusConnection::sessionBus(), parent) {}

DBusSingleInstance::DBusSingleInstance(QDBusConnection connection, QObject* parent)
    : SingleInstance(parent), connection_(std::move(connection)) {}

DBusSingleInstance::~DBusSingleInstance() {
    if (!claimed_ || !connection_.isConnected()) return;
    connection_.unregisterObject(path());
    // Released synchronously, so a copy waiting for the name hears of it before this process is gone.
    const QDBusReply<bool> released = connection_.interface()->unregisterService(name());
    if (!released.isValid())
        qWarning("SingleInstance: no se pudo liberar el nombre en el bus: %s",
                 qPrintable(released.error().message()));
}

bool DBusSingleInstance::isAvailable() const {
    return connection_.isConnected();
}

bool DBusSingleInstance::otherCopyRunning() const {
    if (!connection_.isConnected()) return false;
    // An error here is the bus's "no owner".
    const QDBusReply<QString> owner = connection_.interface()->serviceOwner(name());
    return owner.isValid() && !owner.value().isEmpty() && owner.value() != connection_.baseService();
}

void DBusSingleInstance::reopenOtherCopy(std::function<void(bool delivered)> finished) {
    if (!finished) finished = [](bool) {};
    if (!connection_.isConnected()) {
        QMetaObject::invokeMethod(
            this, [finished = std::move(finished)] { finished(false); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        name(), path(), QString::fromLatin1(interfaceName), QStringLiteral("Reopen"));
    // The watcher reports a call that already failed from the event loop too, so `finished` never runs inside
    // this function.
    auto* const watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [finished = std::move(finished)](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (done->isError())
                    qInfo("SingleInstance: la otra copia no atendió Reopen: %s",
                          qPrintable(done->error().message()));
                finished(!done->isError());
            });
}

bool DBusSingleInstance::waitUntilReleased(std::chrono::milliseconds bound) {
    if (!connection_.isConnected()) return true;
    // Watching starts before the first look, so a release in between still ends the wait.
    QDBusServiceWatcher watcher(name(), connection_, QDBusServiceWatcher::WatchForUnregistration);
    const QDeadlineTimer deadline(bound);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    // Another copy may take the freed name before we look again; then wait on for what is left.
    while (otherCopyRunning()) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) return false;
        timer.start(static_cast<int>(std::min<qint64>(remaining, std::numeric_limits<int>::max())));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool DBusSingleInstance::claim() {
    if (claimed_) return true;
    if (!connection_.isConnected()) return false;
    // The object goes up before the name, so a caller that sees the name can already reach it.
    auto* const endpoint = new DBusReopenEndpoint(this);
    connect(endpoint, &DBusReopenEndpoint::called, this, &SingleInstance::reopenRequested);
    if (!connection_.registerObject(path(), endpoint, QDBusConnection::ExportScriptableSlots)) {
        qWarning("SingleInstance: la ruta %s ya está registrada en esta conexión", objectPath);
        delete endpoint;
        return false;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        connection_.interface()->registerService(name(), QDBusConnectionInterface::DontQueueService,
                                                 QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        if (!reply.isValid())
            qWarning("SingleInstance: no se pudo pedir el nombre %s: %s", serviceName,
                     qPrintable(reply.error().message()));
        connection_.unregisterObject(path());
        delete endpoint;
        return false;
    }
    claimed_ = true;
    return true;
}

} // namespace kuvo

#include "DBusSingleInstance.moc"
