/*
 * Turns start at login on and off by writing or deleting one desktop file. The file is the whole
 * state: nothing is cached, so a change made outside the program shows at the next `isEnabled`.
 */
#include "Platform/Linux/AutostartLoginItems.h"

#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kuvo {

AutostartLoginItems::AutostartLoginItems(QString program) : program_(std::move(program)) {}

QString AutostartLoginItems::entryPath() {
    return Paths::configHome() + QStringLiteral("/autostart/") + QLatin1String(Paths::bundleIdentifier) +
           QStringLiteral(".desktop");
}

// Existence alone decides; the keys inside the file are not read.
bool AutostartLoginItems::isEnabled() const {
    return QFile::exists(entryPath());
}

std::optional<QString> AutostartLoginItems::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        QFile file(path);
        // A file that is already gone counts as success, so disabling twice is harmless.
        if (!file.exists() || file.remove()) return std::nullopt;
        return file.errorString();
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
    const QString program = program_.isEmpty() ? QCoreApplication::applicationFilePath() : program_;
    // QSaveFile writes to a temporary file and replaces the entry only in `commit`. A failed write
    // surfaces there too and leaves an earlier entry untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // TryExec: once the program is removed, the session skips the entry instead of failing at login.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Kuvo Control\nExec=%1\n"
                                         "TryExec=%2\nX-GNOME-Autostart-enabled=true\n")
                              .arg(DesktopEntry::execValue({program}), DesktopEntry::stringValue(program));
    file.write(entry.toUtf8());
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

} // namespace kuvo
