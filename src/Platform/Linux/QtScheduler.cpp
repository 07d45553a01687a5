/*
 * Wraps a QTimer in a handle that the caller owns: the timer starts at construction and stops when
 * the handle is destroyed, so a dropped handle means no action. Both kinds need a running Qt event
 * loop on their thread.
 */
#include "Platform/Linux/QtScheduler.h"

#include <QTimer>

namespace kuvo {

namespace {
class TimerAction : public ScheduledAction {
public:
    TimerAction(std::chrono::milliseconds interval, bool repeating, std::function<void()> action)
        : action_(std::move(action)) {
        timer_.setSingleShot(!repeating);
        // Coarse timers may be off by about 5%, so intervals below two seconds are precise: 1999
        // ms is, 2000 ms is not.
        timer_.setTimerType(interval < std::chrono::seconds(2) ? Qt::PreciseTimer : Qt::CoarseTimer);
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto action = action_; // the action may destroy this handle
            action();
        });
        timer_.start();
    }
    void cancel() override { timer_.stop(); }
    bool isPending() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> action_;
};
} // namespace

ScheduledHandle QtScheduler::after(std::chrono::milliseconds delay, std::function<void()> action) {
    return std::make_unique<TimerAction>(delay, false, std::move(action));
}

ScheduledHandle QtScheduler::every(std::chrono::milliseconds interval, std::function<void()> action) {
    return std::make_unique<TimerAction>(interval, true, std::move(action));
}

} // namespace kuvo
