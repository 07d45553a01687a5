#pragma once

#include "Platform/Scheduler.h"

#include <map>
#include <memory>

namespace kuvo {

class FakeClock;

// Runs scheduled actions when the test advances time, in due order. With a FakeClock attached, the
// clock moves to each action's due time before it runs.
class FakeScheduler : public Scheduler {
public:
    explicit FakeScheduler(FakeClock* clock = nullptr) : clock_(clock) {}
    ~FakeScheduler() override;

    ScheduledHandle after(std::chrono::milliseconds delay, std::function<void()> action) override;
    ScheduledHandle every(std::chrono::milliseconds interval, std::function<void()> action) override;

    // Moves time forward by `by`, running every action that falls due on the way.
    void advance(std::chrono::milliseconds by);
    // Runs what is due now (a zero delay) without moving time.
    void runDue() { advance(std::chrono::milliseconds(0)); }
    std::size_t pendingCount() const;
    std::chrono::milliseconds elapsed() const { return now_; }

    struct Entry;

private:
    FakeClock* clock_;
    std::chrono::milliseconds now_{0};
    std::uint64_t nextSequence_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries_;
    ScheduledHandle add(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                        std::function<void()> action);
};

} // namespace kuvo
