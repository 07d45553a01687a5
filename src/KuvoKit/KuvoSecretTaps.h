#pragma once

#include <chrono>
#include <optional>

namespace kuvo {

// Counts quick clicks: five in a row, none more than a second after the one before, complete a run.
class KuvoSecretTaps {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr int required = 5;
    static constexpr std::chrono::milliseconds maxGap{1000};

    // True when this click completes a run; the count then starts again from nothing.
    bool tap(TimePoint at);
    int count() const { return count_; }

private:
    int count_ = 0;
    std::optional<TimePoint> last_;
};

} // namespace kuvo
