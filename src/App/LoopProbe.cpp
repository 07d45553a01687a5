/*
 * Runs a precise repeating timer and appends a line to a file when a tick comes late.
 */
#include "App/LoopProbe.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kuvo {

LoopProbe::LoopProbe(const std::string& path, QObject* parent)
    : QObject(parent), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {
    // Without a file the timer is not started, so ticked() can rely on a valid descriptor.
    if (fd_ < 0) return;
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(tick);
    connect(&timer_, &QTimer::timeout, this, &LoopProbe::ticked);
    due_ = std::chrono::steady_clock::now() + tick;
    timer_.start();
}

LoopProbe::~LoopProbe() {
    if (fd_ >= 0) ::close(fd_);
}

void LoopProbe::ticked() {
    const auto now = std::chrono::steady_clock::now();
    const auto late = std::chrono::duration_cast<std::chrono::microseconds>(now - due_);
    // Counted from this tick and not from the old schedule, so one long stall does not make the
    // following ticks late too. A tick 12 ms after the last one is 7 ms late and writes 7000.
    due_ = now + tick;
    // An early tick gives a negative value and returns here as well.
    if (late < std::chrono::milliseconds(1)) return;
    char line[64];
    const int length = std::snprintf(
        line, sizeof line, "%lld %lld\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count()),
        static_cast<long long>(late.count()));
    if (length > 0 && ::write(fd_, line, static_cast<std::size_t>(length)) < 0) {
        // A probe that cannot write has nothing to say.
    }
}

} // namespace kuvo
