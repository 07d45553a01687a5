#pragma once

#include "Platform/SingleInstance.h"

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace kuvo {

// Scripted answers; reopen requests stay pending until the test completes them, so "answered", "failed" and
// "never answered" are all in the test's hands. Nothing here runs by itself.
class FakeSingleInstance : public SingleInstance {
    Q_OBJECT
public:
    using SingleInstance::SingleInstance;

    bool available = true;
    bool otherRunning = false;
    // What waitUntilReleased answers; true also frees the name (otherRunning becomes false).
    bool released = true;
    bool claimResult = true;

    int reopenCalls = 0;
    std::vector<std::chrono::milliseconds> waitBounds;
    int claimCalls = 0;
    bool claimed = false;

    bool isAvailable() const override { return available; }
    bool otherCopyRunning() const override { return otherRunning; }
    void reopenOtherCopy(std::function<void(bool delivered)> finished) override;
    bool waitUntilReleased(std::chrono::milliseconds bound) override;
    bool claim() override;

    std::size_t pendingReopens() const { return pending_.size(); }
    // Answers the oldest pending reopen request; false when none is pending.
    bool completeReopen(bool delivered);
    // As if another copy had called Reopen on this one.
    void requestReopen() { Q_EMIT reopenRequested(); }

private:
    std::deque<std::function<void(bool)>> pending_;
};

} // namespace kuvo
