#pragma once

#include <QString>
#include <cstdint>

namespace kuvo {

// The program a process belongs to: the process itself raised to its topmost ancestor running the same
// executable (a browser's or a player's helpers share their main process), with that ancestor's
// executable and short name. Read from `procRoot` (the proc file system, or a fixture tree in tests).
struct ProcessOwner {
    std::int32_t pid = 0;
    QString executable; // empty when the link cannot be read (another user's process)
    QString name;       // the "comm" name; empty when unreadable
};

ProcessOwner processOwner(std::int32_t pid, const QString& procRoot = QStringLiteral("/proc"));

} // namespace kuvo
