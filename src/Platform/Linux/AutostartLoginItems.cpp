#include "UI/LoginItem.h"

#include "Support/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kuvo {

AutostartLoginItem::AutostartLoginItem(QString program) : program_(std::move(program)) {}

QString AutostartLoginItem::entryPath() {
    return Paths::configHome() + QStringLiteral("/autostart/") + QLatin1String(Paths::bundleIdentifier) +
           QStringLiteral(".desktop");
}

bool AutostartLoginItem::isEnabled() const {
    return QFile::exists(entryPath());
}

std::optional<QString> AutostartLoginItem::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        QFile file(path);
        if (!file.exists() || file.remove()) return std::nullopt;
        return file.errorString();
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
    const QString program = program_.isEmpty() ? QCoreApplication::applicationFilePath() : program_;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // Exec quotes the path as the desktop-entry rules ask.
    QString quoted = program;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Kuvo Control\nExec=\"%1\"\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quoted);
    file.write(entry.toUtf8());
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

} // namespace kuvo
