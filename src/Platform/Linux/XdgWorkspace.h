#pragma once

#include "Platform/Workspace.h"

#include <QHash>
#include <QSet>

class QDBusServiceWatcher;

namespace kuvo {
class SystemSleep;
}

namespace kuvo {

// Links and files go to xdg-open (one argument, no shell); "show in the file manager" is
// org.freedesktop.FileManager1.ShowItems. An application runs while its id owns its session-bus name,
// followed by its owner changes and never asked for synchronously;
// wake is the platform's one sleep watcher's, time-zone changes come from timedated.
class XdgWorkspace : public Workspace {
    Q_OBJECT
public:
    explicit XdgWorkspace(SystemSleep& sleep, QObject* parent = nullptr);

    void openUrl(const QUrl& url) override;
    void revealFile(const QString& path) override;
    bool isRunning(const QString& applicationId) const override;
    void watchApplication(const QString& applicationId) override;

private Q_SLOTS:
    void timedatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);

private:
    void setRunning(const QString& applicationId, bool running);

    QHash<QString, QDBusServiceWatcher*> watchers_;
    QSet<QString> running_;
};

} // namespace kuvo
