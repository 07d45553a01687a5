#pragma once

#include "Platform/Clock.h"

namespace kuvo {

// A clock that moves only when the test says so. Both clocks advance together.
class FakeClock : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return wall_; }
    std::chrono::steady_clock::time_point monotonicNow() const override { return monotonic_; }
    void advance(std::chrono::milliseconds by) {
        wall_ += by;
        monotonic_ += by;
    }
    void setNow(std::chrono::system_clock::time_point wall) { wall_ = wall; }

private:
    std::chrono::system_clock::time_point wall_{std::chrono::seconds(1'800'000'000)};
    std::chrono::steady_clock::time_point monotonic_{std::chrono::seconds(1000)};
};

} // namespace kuvo
