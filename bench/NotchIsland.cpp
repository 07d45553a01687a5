/*
 * Finds the island's window by its title and reports on it over the connection of a display it
 * borrows. find() has to come first, as it sets the window that height() and waitForHeight() ask
 * about. Waiting judges the events the display hands over and falls back on one query of the
 * height. The colour search needs no window: it reads the root's pixels.
 */
#include "NotchIsland.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace desktopbench {

void NotchIsland::find() {
    const auto deadline = Clock::now() + 20s;
    while (!(window_ = named("Kuvo Control notch"))) {
        if (Clock::now() > deadline) fail("the program showed no island");
        std::this_thread::sleep_for(50ms);
    }
}

std::uint16_t NotchIsland::height() {
    return std::uint16_t(display_.height(window_));
}

std::optional<Clock::time_point> NotchIsland::waitForHeight(std::uint16_t wanted,
                                                            std::chrono::milliseconds bound) {
    Clock::time_point seen;
    const bool reached = display_.waitFor(bound, [&](const xcb_generic_event_t& event) {
        // Stamped before the event is examined, so the checks add nothing to the measured time. It
        // counts only when waitFor() reports success.
        seen = Clock::now();
        if ((event.response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        return notify.window == window_ && notify.height == wanted;
    });
    if (reached) return seen;
    // Covers a window that already had the height and so sent no event; the time is then that of
    // this query.
    if (height() == wanted) return Clock::now();
    return std::nullopt;
}

NotchIsland::Box NotchIsland::findColour(int x, int y, int width, int height, int r, int g, int b,
                                         int tolerance) {
    xcb_connection_t* const c = display_.connection();
    Box box{x + width, y + height, x - 1, y - 1};
    const auto image =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, display_.root(), std::int16_t(x),
                                          std::int16_t(y), std::uint16_t(width), std::uint16_t(height), ~0u),
                            nullptr);
    if (!image) return {};
    if (xcb_get_image_data_length(image) >= width * height * 4) {
        const std::uint8_t* data = xcb_get_image_data(image);
        for (int i = 0; i < width * height; ++i) {
            const std::uint8_t* p = data + 4 * i;
            // Bytes are taken as blue, green, red, and each channel is judged alone: r = 200 with
            // tolerance 30 accepts 170 to 230.
            if (std::abs(p[2] - r) > tolerance || std::abs(p[1] - g) > tolerance ||
                std::abs(p[0] - b) > tolerance)
                continue;
            // Pixels run row by row: with width 50, i = 125 is column 25 of row 2.
            const int px = x + i % width, py = y + i / width;
            box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px),
                   std::max(box.bottom, py)};
        }
    }
    std::free(image);
    return box.empty() ? Box{} : box;
}

xcb_window_t NotchIsland::named(const std::string& title) {
    xcb_connection_t* const c = display_.connection();
    const auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, display_.root()), nullptr);
    if (!tree) return XCB_NONE;
    xcb_window_t found = XCB_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        const auto property = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr);
        // The value has no closing zero, so its length bounds the string. The whole title has to
        // match, not a part of it.
        if (property && std::string(static_cast<const char*>(xcb_get_property_value(property)),
                                    std::size_t(xcb_get_property_value_length(property))) == title)
            found = children[i];
        std::free(property);
    }
    std::free(tree);
    return found;
}

} // namespace desktopbench
