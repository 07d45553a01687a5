/*
 * Finds the process that stands for a whole program by climbing parent pids under procRoot while
 * the executable stays the same, then reads the name of the one it stopped at. Files that cannot
 * be read give empty strings or parent 0, which end the climb without an error.
 */
#include "Platform/Linux/ProcessOwner.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace kuvo {

namespace {

QString ownerExecutable(const QString& procRoot, std::int32_t pid) {
    std::error_code failed;
    const auto target = std::filesystem::read_symlink(
        (procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/exe")).toStdString(), failed);
    return failed ? QString() : QString::fromStdString(target.string());
}

// The parent pid from "pid (comm) state ppid …"; the name may hold spaces and parentheses, so the fields
// are read after the last ")".
std::int32_t ownerParent(const QString& procRoot, std::int32_t pid) {
    QFile file(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = file.read(4096);
    const auto close = stat.lastIndexOf(')');
    if (close < 0) return 0;
    // For "42 (a) b) S 7 1" the text after the last ")" becomes "S 7 1", so fields[1] is the
    // parent, 7.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toInt() : 0;
}

QString ownerName(const QString& procRoot, std::int32_t pid) {
    QFile file(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/comm"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

} // namespace

ProcessOwner processOwner(std::int32_t pid, const QString& procRoot) {
    if (pid <= 0) return {};
    ProcessOwner owner{pid, ownerExecutable(procRoot, pid), {}};
    // Bounded: a corrupt tree must not loop.
    for (int depth = 0; depth < 64 && !owner.executable.isEmpty(); ++depth) {
        const std::int32_t parent = ownerParent(procRoot, owner.pid);
        // Pids 0 and 1 end the climb. A parent whose link cannot be read gives an empty string,
        // which differs from the non-empty executable here and ends it too.
        if (parent <= 1 || ownerExecutable(procRoot, parent) != owner.executable) break;
        owner.pid = parent;
    }
    owner.name = ownerName(procRoot, owner.pid);
    return owner;
}

} // namespace kuvo
