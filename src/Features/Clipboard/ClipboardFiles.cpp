#include "Features/Clipboard/ClipboardFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo::ClipboardFiles {
namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, const QByteArray& data) {
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

} // namespace

bool writeAtomically(const QString& path, const QByteArray& data, bool ownerOnly) {
    const QFileInfo info(path);
    QByteArray temporary = QFile::encodeName(
        info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    Descriptor file{::mkstemp(temporary.data())}; // mkstemp creates the file with mode 0600
    if (file.fd < 0) return false;
    bool ok = writeAll(file.fd, data) && ::fsync(file.fd) == 0;
    if (ok && !ownerOnly) ::fchmod(file.fd, 0644);
    ok = ::close(file.fd) == 0 && ok;
    file.fd = -1;
    if (ok) ok = ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) ::unlink(temporary.constData());
    return ok;
}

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
