#pragma once

#include "Platform/Scheduler.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace kuvo {

class Displays;
class KeyEvents;
class KeyboardLockView;
class Permissions;
class Toast;

// Turns the keyboard off for a short time so it can be wiped: no key reaches any program while a dark
// overlay counts the seconds down. A click on the overlay, the end of the count or a safety deadline two
// seconds later lifts it; the keyboard lets go by itself at that deadline even if this program hangs.
class KeyboardLock : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds safetyMargin{2};

    KeyboardLock(KeyEvents& keys, Permissions& permissions, Scheduler& scheduler, Displays& displays,
                 Toast& toast, QObject* parent = nullptr);
    ~KeyboardLock() override;

    // Locks for `seconds`. `onUnlock` runs once when the lock ends, or at once when it cannot be made;
    // while a lock runs, another call does nothing and its `onUnlock` never runs.
    void lock(int seconds, std::function<void()> onUnlock);
    // Ends the lock now; harmless when none runs.
    void unlock();
    bool isLocked() const { return locked_; }
    int remaining() const { return remaining_; }
    // The overlay while a lock shows one.
    KeyboardLockView* overlay() const { return overlay_.get(); }

private:
    void showOverlay();
    void tick();

    KeyEvents& keys_;
    Permissions& permissions_;
    Scheduler& scheduler_;
    Displays& displays_;
    Toast& toast_;
    bool locked_ = false;
    int remaining_ = 30;
    std::function<void()> onUnlock_;
    std::unique_ptr<KeyboardLockView> overlay_;
    ScheduledHandle countdown_;
    ScheduledHandle safety_;
};

} // namespace kuvo
