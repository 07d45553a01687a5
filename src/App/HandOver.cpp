/*
 * Asks the running copy to reopen and leads both its answer and the time-out through finish().
 */
#include "App/HandOver.h"

#include "Platform/SingleInstance.h"

namespace kuvo {

void HandOver::reopen(std::chrono::milliseconds timeout, std::function<void()> done) {
    done_ = std::move(done);
    running_.reopenOtherCopy([this](bool) { finish(); });
    timeout_ = scheduler_.after(timeout, [this] { finish(); });
}

void HandOver::finish() {
    posted_.push_back(scheduler_.after(std::chrono::milliseconds(0), [this] {
        // The answer and the time-out may both have posted a call; the first to run gets past this
        // line.
        if (finished_) return;
        finished_ = true;
        if (done_) done_();
    }));
}

} // namespace kuvo
