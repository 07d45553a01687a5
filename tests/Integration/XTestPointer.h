/*
 * Opens its own connection to the X server and uses it to fake pointer input and to ask who owns
 * the drag selection. Each call waits for the server's answer, so on return the server has handled
 * the request, though other clients may not have read the resulting events yet.
 */
#pragma once

#include "Platform/Linux/XReply.h"

#include <cstdint>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace kuvo::desktop {

// The pointer moved and pressed as a device does (XTest), so another program's drag follows it; and who
// holds the drag-and-drop selection, which moves when a program starts a drag.
class XTestPointer {
public:
    XTestPointer() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
    }
    bool moveTo(int x, int y) { return device(XCB_MOTION_NOTIFY, 0, x, y); }
    xcb_window_t dragOwner() {
        xcb_connection_t* c = connection_.get();
        // The length sent leaves out the closing zero: 14 bytes of array give a name of 13.
        static constexpr char name[] = "XdndSelection";
        const XReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr));
        // XCB_NONE stands both for a failed request and for a selection nobody owns.
        if (!atom) return XCB_NONE;
        const XReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
        return owner ? owner->owner : XCB_NONE;
    }
    bool press() { return device(XCB_BUTTON_PRESS, 1); }
    bool release() { return device(XCB_BUTTON_RELEASE, 1); }

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    // For a motion event, button 0 means absolute coordinates; button events ignore x and y.
    bool device(std::uint8_t type, std::uint8_t button, int x = 0, int y = 0) {
        xcb_connection_t* c = connection_.get();
        const auto sent =
            xcb_test_fake_input_checked(c, type, button, XCB_CURRENT_TIME, root_,
                                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        return !XError(xcb_request_check(c, sent));
    }

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = XCB_NONE;
};

} // namespace kuvo::desktop
