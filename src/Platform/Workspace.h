#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace kuvo {

// The desktop around the program: opening links and files with their handlers, showing a file in the
// file manager, and which other applications run. An application runs while its desktop-entry id owns
// its name on the session bus, as D-Bus-activatable desktop applications do.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hands the link (a file URL included) to the desktop's handler for it; whether one was found is
    // not known.
    virtual void openUrl(const QUrl& url) = 0;
    // Shows the file selected in the file manager, else opens its folder.
    virtual void revealFile(const QString& path) = 0;
    // As last known, without asking anyone: false until the answer to `watchApplication` has come, and
    // for an id not watched.
    virtual bool isRunning(const QString& applicationId) const = 0;
    // Reports `applicationLaunched` and `applicationTerminated` for this id from now on; an application
    // found running when the watch begins is reported launched.
    virtual void watchApplication(const QString& applicationId) = 0;

Q_SIGNALS:
    void applicationLaunched(const QString& applicationId);
    void applicationTerminated(const QString& applicationId);
    // The machine woke from sleep.
    void didWake();
    // The system's time zone changed.
    void timeZoneChanged();
};

} // namespace kuvo
