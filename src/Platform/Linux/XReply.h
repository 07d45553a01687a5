#pragma once

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace kuvo {

// xcb hands out replies, errors and events allocated with malloc; these own them.
struct XFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XReply = std::unique_ptr<T, XFree>;
using XError = XReply<xcb_generic_error_t>;
using XEvent = XReply<xcb_generic_event_t>;

} // namespace kuvo
