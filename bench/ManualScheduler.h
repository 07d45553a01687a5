// A scheduler for benchmarks whose one repeating action runs by hand: each tick() is one tick of it.
#pragma once

#include "Platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace kuvo::bench {

class ManualScheduler : public Scheduler {
public:
    ScheduledHandle after(std::chrono::milliseconds, std::function<void()> action) override {
        return every({}, std::move(action));
    }
    ScheduledHandle every(std::chrono::milliseconds, std::function<void()> action) override {
        action_ = std::move(action);
        return std::make_unique<Handle>();
    }
    void tick() {
        if (action_) action_();
    }

private:
    struct Handle : ScheduledAction {
        void cancel() override {}
        bool isPending() const override { return true; }
    };
    std::function<void()> action_;
};

} // namespace kuvo::bench
