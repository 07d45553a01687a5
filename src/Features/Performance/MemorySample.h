#pragma once

#include <QString>
#include <optional>

namespace kuvo {

enum class MemoryPressure { normal, warning, critical };

namespace MemoryPressures {
// "normal", "warning", "critical".
QString rawValue(MemoryPressure pressure);
std::optional<MemoryPressure> fromRaw(const QString& raw);
// The user-visible name.
QString title(MemoryPressure pressure);
} // namespace MemoryPressures

// Memory in bytes. On Linux `active` is what applications hold (total less what is available, less the
// wired and compressed parts), so `active` + `wired` + `compressed` is what `free` calls used.
struct MemorySample {
    double active = 0;
    double wired = 0;
    double compressed = 0;
    double free = 0;
    double physical = 0;
    // Swap in use, read from the same file.
    double swapUsed = 0;

    bool operator==(const MemorySample&) const = default;

    double used() const { return active + wired + compressed; }
    MemoryPressure pressure() const;
};

} // namespace kuvo
