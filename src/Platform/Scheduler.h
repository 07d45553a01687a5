#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace kuvo {

// A pending delayed or repeating action on the main thread. Destroying the handle cancels it, so an owner
// that goes away takes its pending work with it.
class ScheduledAction {
public:
    virtual ~ScheduledAction() = default;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

using ScheduledHandle = std::unique_ptr<ScheduledAction>;

// Cancellable delayed actions on the main thread. Actions run on the main thread, also while a menu is open.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `action` once after `delay`.
    [[nodiscard]] virtual ScheduledHandle after(std::chrono::milliseconds delay,
                                                std::function<void()> action) = 0;
    // Runs `action` every `interval` until the handle is cancelled or destroyed.
    [[nodiscard]] virtual ScheduledHandle every(std::chrono::milliseconds interval,
                                                std::function<void()> action) = 0;
};

} // namespace kuvo
