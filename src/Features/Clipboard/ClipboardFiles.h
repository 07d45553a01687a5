#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kuvo {

// File operations of the history store. Failures are results, never exceptions.
namespace ClipboardFiles {
// Writes through a temporary file that is 0600 from creation, flushed to disk, then renamed over `path`.
bool writeAtomically(const QString& path, const QByteArray& data, bool ownerOnly = true);
std::optional<QByteArray> read(const QString& path);
bool exists(const QString& path);
// Moves `from` to `to` without ever replacing an existing `to`; when `to` is taken, tries `to` + "-1",
// "-2", … and returns the name used.
std::optional<QString> moveAside(const QString& from, const QString& to);
// Creates the folder (and its parents) and sets it to 0700.
bool makePrivateFolder(const QString& path);
} // namespace ClipboardFiles

} // namespace kuvo
