/*
 * Bounded reading, an existence check, a move that looks for a free name, and owner-only folder
 * creation, with failures handed back as results. The move reads its source first when that is a
 * link to a file, and otherwise leaves the work to a single rename.
 */
#include "Features/Clipboard/ClipboardFiles.h"

#include "Base/AtomicFile.h"
#include "Base/BoundedFile.h"
#include "Base/OwnedFd.h"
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
    // A link to a file stays, so that the next write goes through it: what it leads to is moved aside by
    // copying it and removing it there.
    const QFileInfo info(from);
    const std::optional<QByteArray> linked =
        info.isSymLink() && info.isFile() ? read(from) : std::optional<QByteArray>();
    const std::optional<std::string> linkedFile =
        linked ? AtomicFile::linkTarget(source.toStdString()) : std::nullopt;
    // With `to` as "list", the names tried are "list", "list-1" and so on up to "list-999"; if all
    // are taken the result is none.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString target = attempt == 0 ? to : to + QStringLiteral("-%1").arg(attempt);
        const QByteArray name = QFile::encodeName(target);
        if (linked && linkedFile) {
            // O_EXCL claims the name by creating an empty file, so the write that follows can only
            // replace a file made here.
            const OwnedFd copy(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!copy) {
                if (errno == EEXIST) continue;
                return std::nullopt;
            }
            const bool written =
                AtomicFile::write(name.toStdString(),
                                  std::string_view(linked->constData(), std::size_t(linked->size())))
                    .ok();
            // The linked file is removed only after a complete copy; on failure just the claimed
            // name is given up.
            if (!written) {
                ::unlink(name.constData());
                return std::nullopt;
            }
            ::unlink(linkedFile->c_str());
            return target;
        }
        // RENAME_NOREPLACE makes the check and the move one step, leaving no gap in which another
        // process could take the name.
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool makePrivateFolder(const QString& path) {
    return !PrivateFolder::make(QFile::encodeName(path).toStdString());
}

} // namespace kuvo::ClipboardFiles
