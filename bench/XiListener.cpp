// The least a program following the pointer must do: connect, select the raw XInput2 events the program
// selects on the root (motion and buttons, of the master devices) and read each one, printing nothing.
// bench/notch-pointer.sh compares the program's CPU time with this client's over the same sweep.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

int main() {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
    if (xcb_connection_has_error(c.get())) {
        std::fprintf(stderr, "xi2-listener: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    auto* const version =
        xcb_input_xi_query_version_reply(c.get(), xcb_input_xi_query_version(c.get(), 2, 2), nullptr);
    if (!version) {
        std::fprintf(stderr, "xi2-listener: no XInput2\n");
        return 1;
    }
    std::free(version);
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(c.get(), root, 1, &selection.head);
    xcb_flush(c.get());
    while (xcb_generic_event_t* const event = xcb_wait_for_event(c.get()))
        std::free(event);
    return 0;
}
