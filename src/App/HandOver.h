#pragma once

#include "Platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <vector>

namespace kuvo {

class SingleInstance;

// Hands this launch over to the copy that already runs: asks it to reopen, then calls `done` once, when
// it answered or after the time-out, whichever comes first. A failed answer finishes all the same.
// Finishing is always posted to the main loop. Kept alive by its owner until the process quits.
class HandOver {
public:
    HandOver(SingleInstance& running, Scheduler& scheduler) : running_(running), scheduler_(scheduler) {}
    void reopen(std::chrono::milliseconds timeout, std::function<void()> done);

private:
    void finish();

    SingleInstance& running_;
    Scheduler& scheduler_;
    std::function<void()> done_;
    bool finished_ = false;
    ScheduledHandle timeout_;
    std::vector<ScheduledHandle> posted_;
};

} // namespace kuvo
