#include "Platform/Linux/XKeyboardLock.h"

#include "Platform/Linux/XReply.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct LockDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using LockConnection = std::unique_ptr<xcb_connection_t, LockDisconnect>;

// A grab the shared connection held a moment ago (the hot key that asked for the lock) may still be in
// force; it ends with that key, so the grab is tried again for a short while.
constexpr int lockGrabAttempts = 30;
constexpr auto lockGrabPause = 10ms;

bool lockGrab(xcb_connection_t* c, xcb_window_t root) {
    for (int attempt = 0; attempt < lockGrabAttempts; ++attempt) {
        const XReply<xcb_grab_keyboard_reply_t> grab(xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr));
        if (!grab) return false;
        if (grab->status == XCB_GRAB_STATUS_SUCCESS) return true;
        if (grab->status != XCB_GRAB_STATUS_ALREADY_GRABBED && grab->status != XCB_GRAB_STATUS_FROZEN)
            return false;
        std::this_thread::sleep_for(lockGrabPause);
    }
    return false;
}

// The thread: every event is thrown away until the wake descriptor is written or the bound passes.
void lockHold(LockConnection connection, int wake, std::chrono::steady_clock::time_point until) {
    xcb_connection_t* c = connection.get();
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left <= 0ms) break;
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        if (fds[1].revents) break;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        if (xcb_connection_has_error(c)) return; // the server has let go with the connection
    }
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
}

} // namespace

XKeyboardLock::XKeyboardLock(QByteArray displayName) : displayName_(std::move(displayName)) {}

XKeyboardLock::~XKeyboardLock() {
    unlock();
}

bool XKeyboardLock::lock(std::chrono::milliseconds bound) {
    if (isLocked()) return true;
    int screenNumber = 0;
    LockConnection connection(
        xcb_connect(displayName_.isEmpty() ? nullptr : displayName_.constData(), &screenNumber));
    if (xcb_connection_has_error(connection.get())) return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0 || !lockGrab(connection.get(), screens.data->root)) return false;
    wake_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_) return false; // the connection goes, and the grab with it
    thread_ =
        std::thread(lockHold, std::move(connection), wake_.get(), std::chrono::steady_clock::now() + bound);
    return true;
}

void XKeyboardLock::unlock() {
    if (!isLocked()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_.get(), &one, sizeof one);
    thread_.join();
    wake_.reset();
}

} // namespace kuvo
