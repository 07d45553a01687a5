#pragma once

#include <chrono>

namespace kuvo {

// Wall and monotonic time. Wall time is for what is stored or shown; monotonic time for measuring gaps.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;
};

} // namespace kuvo
