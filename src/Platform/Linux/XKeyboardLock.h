#pragma once

#include "Base/OwnedFd.h"

#include <QByteArray>
#include <chrono>
#include <thread>

namespace kuvo {

// The whole keyboard taken by a connection of its own on a thread of its own, which throws every key away
// and lets go at its bound by itself: a main thread that hangs cannot keep the keyboard locked. This is the
// one X connection besides the shared one, for that reason.
class XKeyboardLock {
public:
    // `displayName` empty: $DISPLAY.
    explicit XKeyboardLock(QByteArray displayName = {});
    ~XKeyboardLock();
    XKeyboardLock(const XKeyboardLock&) = delete;
    XKeyboardLock& operator=(const XKeyboardLock&) = delete;

    // Takes the keyboard for `bound` at most; false (and nothing held) when the server refused it.
    bool lock(std::chrono::milliseconds bound);
    // Lets go now and waits for the thread; harmless when not locked.
    void unlock();
    bool isLocked() const { return thread_.joinable(); }

private:
    QByteArray displayName_;
    std::thread thread_;
    OwnedFd wake_; // an eventfd that tells the thread to let go
};

} // namespace kuvo
