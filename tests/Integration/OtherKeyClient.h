/*
 * Takes key grabs over an X connection of its own, so the server sees them as a different client's
 * and refuses the same combination to the program under test. A grab lasts until it is released or
 * the connection closes with the object.
 */
#pragma once

#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace kuvo::desktop {

// Another X client holding keys on the root window, as another application would.
class OtherKeyClient {
public:
    OtherKeyClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherKeyClient() { xcb_disconnect(connection_); }
    OtherKeyClient(const OtherKeyClient&) = delete;
    OtherKeyClient& operator=(const OtherKeyClient&) = delete;

    // Grabs keysym with exactly `modifiers`; true when the server granted it.
    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers) {
        keycode_ = keycodeOf(keysym);
        // The checked form keeps a refusal for xcb_request_check on the next line, which waits for
        // the server's verdict. The server refuses when another client already holds this key with
        // these modifiers.
        const auto cookie = xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode_,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        std::free(error);
        return error == nullptr;
    }
    void ungrabAll() {
        // Releases the keycode of the latest grab, under every modifier combination.
        xcb_ungrab_key(connection_, keycode_, root_, XCB_MOD_MASK_ANY);
        // Ungrabbing has no reply of its own. Waiting for the reply to a later request proves the
        // server has handled it, so the key is free on return.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); // sync
    }

private:
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        // The list is allocated for the caller and has to be freed here; a keysym can sit on
        // several keycodes, and the first is taken.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_keycode_t keycode_ = 0;
};

} // namespace kuvo::desktop
