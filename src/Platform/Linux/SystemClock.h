/*
 * Answers from the standard clocks: wall time may jump when it is set, monotonic time never goes
 * back.
 */
#pragma once

#include "Platform/Clock.h"

namespace kuvo {

class SystemClock : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point monotonicNow() const override {
        return std::chrono::steady_clock::now();
    }
};

} // namespace kuvo
