#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace kuvo {

// File operations of the history store (writes go through AtomicFile). Failures are results, never
// exceptions.
namespace ClipboardFiles {
// Above any list or image the store writes (images are at most 50 MB); a larger file is not read.
inline constexpr std::int64_t sizeLimit = 64 * 1024 * 1024;
// A regular file's bytes, read without ever waiting; none for anything else (a FIFO, a device, a folder),
// a file past `sizeLimit` or a read error.
std::optional<QByteArray> read(const QString& path);
bool exists(const QString& path);
// Moves `from` to `to` without ever replacing an existing `to`; when `to` is taken, tries `to` + "-1",
// "-2", … and returns the name used. A symbolic link to a file stays where it is: the file it leads to is
// moved aside (copied, then removed), so that the next write goes through the link.
std::optional<QString> moveAside(const QString& from, const QString& to);
// Creates the folder (and its missing parents) owner-only, and sets it to 0700.
bool makePrivateFolder(const QString& path);
} // namespace ClipboardFiles

} // namespace kuvo
