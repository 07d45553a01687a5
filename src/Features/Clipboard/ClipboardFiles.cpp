#include "Features/Clipboard/ClipboardFiles.h"

#include "Base/BoundedFile.h"
#include "Base/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace kuvo::ClipboardFiles {

std::optional<QByteArray> read(const QString& path) {
    BoundedFile::Result file = BoundedFile::read(QFile::encodeName(path).toStdString(), sizeLimit);
    if (!file.ok()) return std::nullopt;
    return QByteArray(file.bytes.data(), qsizetype(file.bytes.size()));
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
    return !PrivateFolder::make(QFile::encodeName(path).toStdString());
}

} // namespace kuvo::ClipboardFiles
