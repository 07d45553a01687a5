/*
 * Runs one keyboard lock at a time, from the permission check to the owner's unlock action. lock()
 * has KeyEvents take the keyboard, shows the overlay and starts two timers; the count, the
 * overlay's click, the safety timer and the destructor all end in unlock(). The flag locked_
 * decides whether that call has a lock to undo.
 */
#include "Features/Tools/KeyboardLock.h"

#include "Features/Tools/KeyboardLockView.h"
#include "Platform/Displays.h"
#include "Platform/Geometry.h"
#include "Platform/KeyEvents.h"
#include "Platform/Permissions.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QPointer>

namespace kuvo {

using namespace std::chrono_literals;

KeyboardLock::KeyboardLock(KeyEvents& keys, Permissions& permissions, Scheduler& scheduler,
                           Displays& displays, Toast& toast, QObject* parent)
    : QObject(parent), keys_(keys), permissions_(permissions), scheduler_(scheduler), displays_(displays),
      toast_(toast) {}

KeyboardLock::~KeyboardLock() {
    // The owner's unlock action may be gone already; the keyboard must not stay locked all the same.
    onUnlock_ = nullptr;
    unlock();
}

void KeyboardLock::lock(int seconds, std::function<void()> onUnlock) {
    if (locked_) return;
    if (!permissions_.accessibilityGranted()) {
        permissions_.requestAccessibility();
        toast_.post(T("Needs the Accessibility permission"), QStringLiteral("exclamationmark.shield.fill"),
                    1.6);
        if (onUnlock) onUnlock();
        return;
    }
    // For 30 seconds this is 32: the count normally ends the lock first, and the same span goes to
    // KeyEvents and to the safety timer.
    const std::chrono::milliseconds safety = std::chrono::seconds(seconds) + safetyMargin;
    if (!keys_.lockKeyboard(safety)) {
        if (onUnlock) onUnlock();
        return;
    }
    locked_ = true;
    onUnlock_ = std::move(onUnlock);
    remaining_ = seconds;
    showOverlay();
    // The guarded pointer turns a callback that outlives this object into a no-op.
    const QPointer<KeyboardLock> self(this);
    countdown_ = scheduler_.every(1s, [self] {
        if (self) self->tick();
    });
    safety_ = scheduler_.after(safety, [self] {
        if (self) self->unlock();
    });
}

void KeyboardLock::tick() {
    --remaining_;
    if (overlay_) overlay_->setRemaining(remaining_);
    // Tested with "or less" so that a lock asked for 0 seconds ends at the first tick, where the
    // count reaches -1.
    if (remaining_ <= 0) unlock();
}

void KeyboardLock::showOverlay() {
    const auto screens = displays_.screens();
    if (screens.empty()) return; // the lock holds all the same and ends by the count or the safety
    const QPointer<KeyboardLock> self(this);
    overlay_ = std::make_unique<KeyboardLockView>([self] {
        if (self) self->unlock();
    });
    // Together with showing without activation, these flags keep the overlay from taking focus
    // from the active window.
    overlay_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    overlay_->setAttribute(Qt::WA_ShowWithoutActivating);
    overlay_->setAttribute(Qt::WA_TranslucentBackground);
    overlay_->setRemaining(remaining_);
    // The primary screen, listed first.
    overlay_->setGeometry(flipRect(screens.front().frame, displays_.primaryHeight()).toAlignedRect());
    overlay_->show();
    overlay_->raise();
}

void KeyboardLock::unlock() {
    // The timers go first, even when no lock runs. Clearing locked_ before the calls below makes a
    // nested unlock() return early.
    countdown_.reset();
    safety_.reset();
    if (!locked_) return;
    locked_ = false;
    keys_.unlockKeyboard();
    if (overlay_) {
        overlay_->hide();
        overlay_.release()->deleteLater(); // it may be running its own click
    }
    // Runs last and from a local copy, with onUnlock_ already empty, so the action may start a new
    // lock without its state being overwritten here.
    if (auto done = std::exchange(onUnlock_, nullptr)) done();
}

} // namespace kuvo
