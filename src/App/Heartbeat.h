#pragma once

#include "Platform/Scheduler.h"

#include <QString>
#include <chrono>
#include <functional>

namespace kuvo {

class Clock;

// Logs main-thread stalls: ticks every 20 ms and reports any gap above 60 ms between ticks.
class Heartbeat {
public:
    using Sink = std::function<void(const QString& line)>;
    // The default sink writes the line to standard error through Qt logging.
    Heartbeat(const Clock& clock, Scheduler& scheduler, Sink sink = {});
    void start();

    static constexpr std::chrono::milliseconds tick{20};
    static constexpr double stallMilliseconds = 60;

private:
    const Clock& clock_;
    Scheduler& scheduler_;
    Sink sink_;
    std::chrono::steady_clock::time_point last_;
    ScheduledHandle timer_;
};

} // namespace kuvo
