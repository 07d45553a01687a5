// A connection of the bench's own to the X server of the virtual desktop: it sees top-level windows map,
// unmap and move, and sends keys and pointer input through XTest as a device does (a warp brings no raw
// XInput2 events, and a fake key press starts the clock at the key, not at a program's start).
#pragma once

#include "DesktopBench.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace desktopbench {

class DesktopDisplay {
public:
    // Ends the run without a display.
    DesktopDisplay();
    ~DesktopDisplay();
    DesktopDisplay(const DesktopDisplay&) = delete;
    DesktopDisplay& operator=(const DesktopDisplay&) = delete;

    xcb_connection_t* connection() const { return c_; }
    xcb_window_t root() const { return root_; }
    const xcb_screen_t& screen() const;

    // The key code of `keysym`; ends the run when the keyboard has none.
    xcb_keycode_t keycode(xcb_keysym_t keysym);
    void key(xcb_keysym_t keysym, bool press);
    // `key` pressed and released while `held` are down: pressed in order, let go in reverse.
    void keys(const std::vector<xcb_keysym_t>& held, xcb_keysym_t key);
    void moveTo(int x, int y);
    void button(bool down);
    void click(int x, int y);
    void flush();

    // A round trip: what was sent has been handled, and its events have been read.
    void sync();
    // Drops the events read so far.
    void discardEvents();
    // sync() then discardEvents().
    void drain();

    // Reads events until `wanted` takes one (true) or `bound` passes (false).
    bool waitFor(std::chrono::milliseconds bound,
                 const std::function<bool(const xcb_generic_event_t&)>& wanted);
    // The next top-level window mapped within `bound`: override-redirect ones only, or any.
    std::optional<xcb_window_t> waitForMap(std::chrono::milliseconds bound, bool overrideRedirectOnly);
    bool waitForUnmap(xcb_window_t window, std::chrono::milliseconds bound);

    // A window's height in pixels; 0 when it is gone.
    int height(xcb_window_t window);
    // Whether the window's rows from `firstRow` on, `rowStep` apart (only that row when 0), show more than
    // `colours` colours: drawn, not only filled.
    bool showsMoreColoursThan(xcb_window_t window, std::size_t colours, int firstRow, int rowStep);

private:
    void sendKey(xcb_keysym_t keysym, bool press);
    // Sleeps until the server has sent something or `deadline` has come, 100 ms at most.
    void waitForEvents(Clock::time_point deadline);

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_key_symbols_t* symbols_ = nullptr;
};

} // namespace desktopbench
