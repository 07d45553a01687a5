#pragma once

#include <QString>
#include <chrono>

namespace kuvo {

// One file kept in the tray: its absolute path and when it was added.
struct ShelfEntry {
    QString path;
    std::chrono::system_clock::time_point added;

    bool operator==(const ShelfEntry&) const = default;
};

} // namespace kuvo
