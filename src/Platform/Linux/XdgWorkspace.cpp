/*
 * Connects the desktop's services to the workspace interface: wake and time zone news, opening
 * links, showing files in the file manager and tracking which applications run. Running
 * applications are followed by their names on the session bus, and setRunning() is where owner
 * changes and the first query meet before a signal goes out. Calls to the session bus are
 * asynchronous, with replies handled later through watchers owned by this object.
 */
#include "Platform/Linux/XdgWorkspace.h"

#include "Platform/SystemSleep.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

namespace kuvo {

Q_LOGGING_CATEGORY(lcWorkspace, "com.kelvorand.kuvo.control.workspace")

XdgWorkspace::XdgWorkspace(SystemSleep& sleep, QObject* parent) : Workspace(parent) {
    // Connected before the bus check, so wake news still arrives without a system bus.
    connect(&sleep, &SystemSleep::didWake, this, &Workspace::didWake);
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected()) return;
    system.connect(QString(), QStringLiteral("/org/freedesktop/timedate1"),
                   QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                   this, SLOT(timedatePropertiesChanged(QString, QVariantMap, QStringList)));
}

// The subscription selects by object path, and PropertiesChanged names the affected interface only
// in its first argument, hence the check here.
void XdgWorkspace::timedatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated) {
    if (interface != u"org.freedesktop.timedate1") return;
    const QString key = QStringLiteral("Timezone");
    // A service may send the new value or merely mark the property invalidated; both count, as the
    // signal carries no value.
    if (changed.contains(key) || invalidated.contains(key)) Q_EMIT timeZoneChanged();
}

void XdgWorkspace::openUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return;
    // One argument, never a shell: the link cannot become a command line.
    const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {argument}))
        qCWarning(lcWorkspace) << "xdg-open could not be started";
}

void XdgWorkspace::revealFile(const QString& path) {
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Opens the containing folder instead, so /tmp/a.txt leads to /tmp. The path is captured by
    // copy because this may run after revealFile() has returned.
    auto fallback = [this, path] { openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())); };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return fallback();
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [fallback](QDBusPendingCallWatcher* reply) {
        // Deferred, because the watcher is still emitting the signal being handled.
        reply->deleteLater();
        if (reply->isError()) fallback();
    });
}

bool XdgWorkspace::isRunning(const QString& applicationId) const {
    return running_.contains(applicationId);
}

void XdgWorkspace::setRunning(const QString& applicationId, bool running) {
    // Repeated reports of the same state end here, so listeners hear only real changes. Below, the
    // set is updated before the signal, so a slot calling isRunning() sees the new state.
    if (running == running_.contains(applicationId)) return;
    if (running) {
        running_.insert(applicationId);
        Q_EMIT applicationLaunched(applicationId);
    } else {
        running_.remove(applicationId);
        Q_EMIT applicationTerminated(applicationId);
    }
}

void XdgWorkspace::watchApplication(const QString& applicationId) {
    if (watchers_.contains(applicationId)) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Nothing is recorded without a bus, so a later call can try again.
    if (!bus.isConnected()) return;
    // Watching owner changes covers the name appearing, vanishing and passing between owners. It
    // is set up before the query below, so no change falls between the two.
    auto* watcher =
        new QDBusServiceWatcher(applicationId, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            [this](const QString& name) { setRunning(name, true); });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& name) { setRunning(name, false); });
    watchers_.insert(applicationId, watcher);
    // Whether it already runs; an owner change that comes first has the last word.
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << applicationId;
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // Drops the query once an owner change arrives; otherwise a late "not owned" could overwrite
    // the newer "running".
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, pending, &QObject::deleteLater);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, applicationId](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                const QDBusReply<bool> owned = *answer;
                // An error reply leaves the known state as it is.
                if (owned.isValid()) setRunning(applicationId, owned.value());
            });
}

} // namespace kuvo
