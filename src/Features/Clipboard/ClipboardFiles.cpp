#include "Features/Clipboard/ClipboardFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace kuvo::ClipboardFiles {

std::optional<QByteArray> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

std::optional<QString> moveAside(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = attempt == 0 ? to : to + QStringLiteral("-%1").arg(attempt);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                        RENAME_NOREPLACE) == 0)
            return target;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool makePrivateFolder(const QString& path) {
    QDir().mkpath(path);
    return ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

} // namespace kuvo::ClipboardFiles
