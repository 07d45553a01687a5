/*
 * Turns environment variables into folder and file paths. The XDG home getters share one rule, an
 * absolute value from the environment or else a folder under home(), and the settings and cache
 * folders are built on top of them. Nothing is cached or created on disk here, so a returned path
 * may not exist.
 */
#include "Platform/Paths.h"

#include "Base/ProgramLayout.h"

#include <QCoreApplication>

#include <QDir>

namespace kuvo::Paths {

namespace {
QString xdg(const char* variable, const char* fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    // XDG base directories must be absolute; a relative value is ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return home() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}
} // namespace

QString home() {
    const QString value = qEnvironmentVariable("HOME");
    return value.isEmpty() ? QDir::homePath() : QDir::cleanPath(value);
}
QString configHome() {
    return xdg("XDG_CONFIG_HOME", ".config");
}
QString dataHome() {
    return xdg("XDG_DATA_HOME", ".local/share");
}
QString cacheHome() {
    return xdg("XDG_CACHE_HOME", ".cache");
}
QString systemRoot() {
    const QString value = qEnvironmentVariable("KUVO_SYSTEM_ROOT");
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QStringLiteral("/");
}
QStringList dataDirs() {
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // The default stands in only for an unset or empty variable; a list of nothing but relative
    // entries gives an empty result.
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList result;
    // "/a/:b::/c" gives "/a" and "/c".
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) result << QDir::cleanPath(dir);
    return result;
}

QString defaultsFolder() {
    return configHome() + QLatin1Char('/') + QLatin1String(bundleIdentifier);
}
QString cacheFolder() {
    return cacheHome() + QLatin1Char('/') + QLatin1String(bundleIdentifier);
}

// Lists both possible places of the library without checking which one exists, so callers must
// expect a missing file.
QStringList programFiles() {
    // The library sits in the private folder once installed, beside the executable in a build folder.
    const QString bin = QCoreApplication::applicationDirPath();
    const QString library = QString::fromLatin1(ProgramLayout::applicationLibrary);
    return {QCoreApplication::applicationFilePath(),
            QDir::cleanPath(bin + QStringLiteral("/../") +
                            QLatin1String(ProgramLayout::privateLibraryFolder) + QLatin1Char('/') + library),
            bin + QLatin1Char('/') + library};
}

} // namespace kuvo::Paths
