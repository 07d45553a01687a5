/*
 * Answers from fields the test sets and queues reopen callbacks, which `completeReopen` runs one
 * at a time, oldest first.
 */
#include "Fakes/FakeSingleInstance.h"

namespace kuvo {

void FakeSingleInstance::reopenOtherCopy(std::function<void(bool delivered)> finished) {
    ++reopenCalls;
    pending_.push_back(std::move(finished));
}

bool FakeSingleInstance::waitUntilReleased(std::chrono::milliseconds bound) {
    // The bound is only recorded; the answer comes at once, without waiting.
    waitBounds.push_back(bound);
    if (released) otherRunning = false;
    return released;
}

bool FakeSingleInstance::claim() {
    ++claimCalls;
    // A refused claim leaves an earlier `claimed` as it was.
    if (claimResult) claimed = true;
    return claimResult;
}

bool FakeSingleInstance::completeReopen(bool delivered) {
    if (pending_.empty()) return false;
    // Taken off first: the answer may quit or ask again.
    const auto finished = std::move(pending_.front());
    pending_.pop_front();
    if (finished) finished(delivered);
    return true;
}

} // namespace kuvo
