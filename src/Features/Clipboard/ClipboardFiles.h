#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kuvo {

// File operations of the history store (writes go through AtomicFile). Failures are results, never
// exceptions.
namespace ClipboardFiles {
std::optional<QByteArray> read(const QString& path);
bool exists(const QString& path);
// Moves `from` to `to` without ever replacing an existing `to`; when `to` is taken, tries `to` + "-1",
// "-2", … and returns the name used.
std::optional<QString> moveAside(const QString& from, const QString& to);
// Creates the folder (and its parents) and sets it to 0700.
bool makePrivateFolder(const QString& path);
} // namespace ClipboardFiles

} // namespace kuvo
