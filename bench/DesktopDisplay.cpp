/*
 * Drives and watches an X server over one xcb connection. Input goes out as XTest requests that
 * xcb buffers until a flush, so the public senders end with one. Map and unmap events come back
 * because the constructor selects them on the root window; the waits take them from xcb's queue
 * one by one and free them. An event that a wait passes over is lost to later waits, so waits must
 * follow the order in which things happen.
 */
#include "DesktopDisplay.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sys/select.h>

namespace desktopbench {

DesktopDisplay::DesktopDisplay() : c_(xcb_connect(nullptr, nullptr)) {
    // xcb_connect returns an object even on failure, so the error has to be asked for before the
    // setup is read.
    if (xcb_connection_has_error(c_)) fail("needs a display (run under scripts/with-desktop)");
    root_ = screen().root;
    symbols_ = xcb_key_symbols_alloc(c_);
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure events on the root report its direct children, the top-level windows. The flush
    // sends the request now; a window mapped before the server handles it would go unnoticed.
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(c_);
}

DesktopDisplay::~DesktopDisplay() {
    // The key table was allocated on this connection, so it is freed before the connection closes.
    if (symbols_) xcb_key_symbols_free(symbols_);
    xcb_disconnect(c_);
}

const xcb_screen_t& DesktopDisplay::screen() const {
    return *xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
}

xcb_keycode_t DesktopDisplay::keycode(xcb_keysym_t keysym) {
    xcb_keycode_t* const codes = xcb_key_symbols_get_keycode(symbols_, keysym);
    // The list is allocated for the caller and ends with XCB_NO_SYMBOL; its first code is taken
    // when several keys carry the symbol.
    const xcb_keycode_t code = codes ? codes[0] : XCB_NO_SYMBOL;
    std::free(codes);
    if (code == XCB_NO_SYMBOL) fail("no key code for a key the bench presses");
    return code;
}

void DesktopDisplay::key(xcb_keysym_t keysym, bool press) {
    sendKey(keysym, press);
    flush();
}

// With Control and Alt held and V as the key: Control down, Alt down, V down, V up, Alt up,
// Control up. One flush sends the whole chord together.
void DesktopDisplay::keys(const std::vector<xcb_keysym_t>& held, xcb_keysym_t key) {
    for (const xcb_keysym_t each : held)
        sendKey(each, true);
    sendKey(key, true);
    sendKey(key, false);
    for (auto each = held.rbegin(); each != held.rend(); ++each)
        sendKey(*each, false);
    flush();
}

void DesktopDisplay::moveTo(int x, int y) {
    // Detail 0 makes the motion absolute, in root coordinates.
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x), std::int16_t(y),
                        0);
    flush();
}

void DesktopDisplay::button(bool down) {
    xcb_test_fake_input(c_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    flush();
}

void DesktopDisplay::click(int x, int y) {
    moveTo(x, y);
    button(true);
    button(false);
}

void DesktopDisplay::flush() {
    xcb_flush(c_);
}

void DesktopDisplay::sync() {
    // Any request with a reply would do. The server answers in order, so the reply comes after the
    // events of earlier requests, which xcb has queued by then.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

void DesktopDisplay::discardEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
        std::free(event);
}

void DesktopDisplay::drain() {
    sync();
    discardEvents();
}

bool DesktopDisplay::waitFor(std::chrono::milliseconds bound,
                             const std::function<bool(const xcb_generic_event_t&)>& wanted) {
    const auto deadline = Clock::now() + bound;
    // A bound of zero returns false without looking at queued events.
    while (Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c_);
        if (!event) {
            waitForEvents(deadline);
            continue;
        }
        const bool taken = wanted(*event);
        // `wanted` sees the event only during the call, so it must copy what it needs.
        std::free(event);
        if (taken) return true;
    }
    return false;
}

std::optional<xcb_window_t> DesktopDisplay::waitForMap(std::chrono::milliseconds bound,
                                                       bool overrideRedirectOnly) {
    std::optional<xcb_window_t> mapped;
    waitFor(bound, [&](const xcb_generic_event_t& event) {
        // The mask drops the top bit, which marks events sent by another client with SendEvent.
        if ((event.response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (map.override_redirect || !overrideRedirectOnly) mapped = map.window;
        return mapped.has_value();
    });
    return mapped;
}

bool DesktopDisplay::waitForUnmap(xcb_window_t window, std::chrono::milliseconds bound) {
    return waitFor(bound, [&](const xcb_generic_event_t& event) {
        return (event.response_type & 0x7f) == XCB_UNMAP_NOTIFY &&
               reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window == window;
    });
}

int DesktopDisplay::height(xcb_window_t window) {
    auto* const geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    const int result = geometry ? geometry->height : 0;
    std::free(geometry);
    return result;
}

// Reads one-pixel-high strips and stops as soon as the answer is known: with `colours` 1, the
// second distinct colour ends it. In a window 100 high, `firstRow` 10 and `rowStep` 40 read rows
// 10, 50 and 90. A failed reply, as for an unmapped window, gives false.
bool DesktopDisplay::showsMoreColoursThan(xcb_window_t window, std::size_t colours, int firstRow,
                                          int rowStep) {
    auto* const geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    if (!geometry) return false;
    const std::uint16_t width = geometry->width, height = geometry->height;
    std::free(geometry);
    std::set<std::uint32_t> seen;
    for (int y = firstRow; y < height && seen.size() <= colours; y += rowStep) {
        auto* const image = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, std::int16_t(y), width, 1, ~0u),
            nullptr);
        if (!image) return false;
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        // Counts four bytes to a pixel.
        const int count = xcb_get_image_data_length(image) / 4;
        // The top byte of a 24-bit window's pixel is padding.
        for (int k = 0; k < count && seen.size() <= colours; ++k)
            seen.insert(pixels[k] & 0xffffffu);
        std::free(image);
        if (rowStep <= 0) break;
    }
    return seen.size() > colours;
}

// Only queues the event; the caller flushes.
void DesktopDisplay::sendKey(xcb_keysym_t keysym, bool press) {
    xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym), XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
}

void DesktopDisplay::waitForEvents(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left <= 0us) return;
    fd_set read;
    FD_ZERO(&read);
    const int fd = xcb_get_file_descriptor(c_);
    FD_SET(fd, &read);
    // The seconds field stays 0, so the cap also keeps the microseconds in range: 5 s left sleeps
    // 100 ms and waitFor comes round again, 30 ms left sleeps 30000 µs.
    timeval wait{0, static_cast<suseconds_t>(std::min<long>(left.count(), 100000))};
    ::select(fd + 1, &read, nullptr, nullptr, &wait);
}

} // namespace desktopbench
