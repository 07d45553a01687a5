#pragma once

#include <cstdint>
#include <optional>

namespace kuvo {

// One logical processor's scheduler ticks since boot. On Linux: user; system with interrupts and stolen
// time; idle with I/O wait; nice.
struct CPUTicks {
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    std::uint64_t nice = 0;

    bool operator==(const CPUTicks&) const = default;

    // Busy percent of the ticks since `earlier`, at most 100; nothing when no tick passed. A counter lower
    // than before (the kernel's I/O-wait count can step back) adds nothing.
    std::optional<double> busyPercentSince(const CPUTicks& earlier) const {
        const auto since = [](std::uint64_t now, std::uint64_t before) {
            return now >= before ? now - before : 0;
        };
        const double busy = double(since(user, earlier.user)) + double(since(system, earlier.system)) +
                            double(since(nice, earlier.nice));
        const double total = busy + double(since(idle, earlier.idle));
        if (total <= 0) return std::nullopt;
        const double percent = busy / total * 100;
        return percent < 100 ? percent : 100;
    }
};

} // namespace kuvo
