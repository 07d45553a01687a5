#pragma once

#include "Platform/Scheduler.h"

namespace kuvo {

// Delayed actions on QTimers of the main thread. Precise timers, since the stall log measures 20 ms ticks.
class QtScheduler : public Scheduler {
public:
    ScheduledHandle after(std::chrono::milliseconds delay, std::function<void()> action) override;
    ScheduledHandle every(std::chrono::milliseconds interval, std::function<void()> action) override;
};

} // namespace kuvo
