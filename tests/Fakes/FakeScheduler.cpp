/*
 * Simulates time without waiting: actions sit in a map by sequence number, and `advance`
 * repeatedly picks the earliest one due, moves the time to it and runs it. Handles hold weak
 * pointers and only mark an entry cancelled; the sweep at the top of each round erases it.
 */
#include "Fakes/FakeScheduler.h"

#include "Fakes/FakeClock.h"

#include <algorithm>

namespace kuvo {

struct FakeScheduler::Entry {
    std::chrono::milliseconds due;
    std::chrono::milliseconds interval; // 0 for a one-shot action
    std::uint64_t sequence;
    std::function<void()> action;
    bool cancelled = false;
};

namespace {
class FakeHandle : public ScheduledAction {
public:
    explicit FakeHandle(std::weak_ptr<FakeScheduler::Entry> entry) : entry_(std::move(entry)) {}
    // Dropping the handle cancels the action, so a caller must keep it for as long as the action
    // is wanted.
    ~FakeHandle() override { cancel(); }
    void cancel() override {
        if (auto e = entry_.lock()) e->cancelled = true;
    }
    bool isPending() const override {
        auto e = entry_.lock();
        return e && !e->cancelled;
    }

private:
    std::weak_ptr<FakeScheduler::Entry> entry_;
};
} // namespace

FakeScheduler::~FakeScheduler() = default;

ScheduledHandle FakeScheduler::add(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                   std::function<void()> action) {
    auto entry = std::make_shared<Entry>(Entry{now_ + std::max(delay, std::chrono::milliseconds(0)), interval,
                                               nextSequence_, std::move(action)});
    entries_[nextSequence_++] = entry;
    return std::make_unique<FakeHandle>(entry);
}

ScheduledHandle FakeScheduler::after(std::chrono::milliseconds delay, std::function<void()> action) {
    return add(delay, std::chrono::milliseconds(0), std::move(action));
}

ScheduledHandle FakeScheduler::every(std::chrono::milliseconds interval, std::function<void()> action) {
    // At least 1 ms between repeats, because `advance` treats an interval of 0 as one-shot. The
    // first delay is not raised: `every(0)` is due now, then at 1 ms.
    return add(interval, std::max(interval, std::chrono::milliseconds(1)), std::move(action));
}

void FakeScheduler::advance(std::chrono::milliseconds by) {
    const auto target = now_ + by;
    for (;;) {
        std::erase_if(entries_, [](const auto& item) { return item.second->cancelled; });
        std::shared_ptr<Entry> next;
        // The strict comparison lets the earlier sequence win a tie. From 0, with `every(10)` and
        // `after(25)`, advancing by 30 runs actions at 10, 20, 25 and 30.
        for (const auto& [sequence, entry] : entries_)
            if (entry->due <= target && (!next || entry->due < next->due)) next = entry;
        if (!next) break;
        if (clock_ && next->due > now_) clock_->advance(next->due - now_);
        now_ = std::max(now_, next->due);
        // Settled before the action runs, so a one-shot action no longer counts as pending while
        // it executes.
        if (next->interval.count() > 0)
            next->due += next->interval;
        else
            next->cancelled = true;
        auto action = next->action; // the action may cancel or replace itself
        action();
    }
    if (clock_ && target > now_) clock_->advance(target - now_);
    now_ = target;
}

std::size_t FakeScheduler::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& item) { return !item.second->cancelled; }));
}

} // namespace kuvo
