#pragma once

#include "Platform/Linux/XReply.h"

#include <QString>
#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

namespace kuvo {

// Asks for the whole of a window property; `type` XCB_GET_PROPERTY_TYPE_ANY takes any type.
xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);
// The reply, or none; an error is consumed.
XReply<xcb_get_property_reply_t> propertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie);

// The 32-bit items (CARDINAL, WINDOW, ATOM) of a property of `type`; empty when it is absent or another type.
std::vector<std::uint32_t> propertyWords(const xcb_get_property_reply_t* reply, xcb_atom_t type);
// A text property: UTF-8 when its type is `utf8String`, Latin-1 otherwise; empty when absent.
QString propertyText(const xcb_get_property_reply_t* reply, xcb_atom_t utf8String);

// Sends a 32-bit client message about `window` to the root window, where the window manager takes requests.
void sendToWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                         const std::uint32_t (&data)[5]);

} // namespace kuvo
