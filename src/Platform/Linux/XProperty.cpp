#include "Platform/Linux/XProperty.h"

#include <limits>

namespace kuvo {

xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type) {
    // The length counts 32-bit units; the server sends what there is.
    return xcb_get_property(c, 0, window, property, type, 0, std::numeric_limits<std::uint32_t>::max() / 4);
}

XReply<xcb_get_property_reply_t> propertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    // Taken here, an error (the window went) is not left queued for the event loop.
    xcb_generic_error_t* error = nullptr;
    XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, &error));
    const XError owned(error);
    return reply;
}

std::vector<std::uint32_t> propertyWords(const xcb_get_property_reply_t* reply, xcb_atom_t type) {
    if (!reply || reply->type != type || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
    return std::vector<std::uint32_t>(values, values + count);
}

QString propertyText(const xcb_get_property_reply_t* reply, xcb_atom_t utf8String) {
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    qsizetype length = xcb_get_property_value_length(reply);
    // Some clients count a terminating NUL into the property.
    while (length > 0 && data[length - 1] == '\0')
        --length;
    return reply->type == utf8String ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
}

void sendToWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                         const std::uint32_t (&data)[5]) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (int i = 0; i < 5; ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

} // namespace kuvo
