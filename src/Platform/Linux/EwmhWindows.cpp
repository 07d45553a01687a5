#include "Platform/Linux/EwmhWindows.h"

#include "Platform/Geometry.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kuvo {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

struct Extents {
    double left = 0, right = 0, top = 0, bottom = 0;
};

// Every request of one window, sent together so a whole list costs one round trip.
struct Pending {
    xcb_window_t id;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t pid;
    xcb_get_property_cookie_t netName;
    xcb_get_property_cookie_t wmName;
    xcb_get_property_cookie_t state;
    xcb_get_property_cookie_t extents;
};

QString trimmedName(const char* data, std::size_t length, bool utf8) {
    // Some clients count a terminating NUL into the property.
    while (length > 0 && data[length - 1] == '\0')
        --length;
    const auto size = static_cast<qsizetype>(length);
    return utf8 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

} // namespace

struct EwmhWindows::Connection {
    xcb_connection_t* c = nullptr;
    int screen = 0;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    bool randr = false;

    explicit Connection(const QByteArray& displayName) {
        c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screen);
        if (xcb_connection_has_error(c)) return;
        if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr)) return;
        ewmhReady = screen >= 0 && screen < ewmh.nb_screens;
        if (!ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
        if (ewmhReady && extension && extension->present) {
            // The server answers RandR requests by the version the client announced.
            const Reply<xcb_randr_query_version_reply_t> version(
                xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
            randr = version && (version->major_version > 1 || version->minor_version >= 3);
        }
    }
    ~Connection() {
        if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
        if (c) xcb_disconnect(c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return ewmhReady && !xcb_connection_has_error(c); }
    xcb_window_t root() const { return ewmh.screens[screen]->root; }

    // The reference of the coordinate flip: the RandR primary output, else the whole root window.
    double primaryHeight() const {
        if (randr) {
            const Reply<xcb_randr_get_output_primary_reply_t> primary(
                xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, root()), nullptr));
            if (primary && primary->output != XCB_NONE) {
                const Reply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
                    c, xcb_randr_get_output_info(c, primary->output, XCB_CURRENT_TIME), nullptr));
                if (output && output->crtc != XCB_NONE) {
                    const Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
                        c, xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME), nullptr));
                    if (crtc && crtc->height > 0) return crtc->height;
                }
            }
        }
        const Reply<xcb_get_geometry_reply_t> rootGeometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, root()), nullptr));
        return rootGeometry ? rootGeometry->height : ewmh.screens[screen]->height_in_pixels;
    }

    Pending request(xcb_window_t id) {
        return Pending{id,
                       xcb_get_geometry(c, id),
                       xcb_translate_coordinates(c, id, root(), 0, 0),
                       xcb_ewmh_get_wm_pid(&ewmh, id),
                       xcb_ewmh_get_wm_name(&ewmh, id),
                       xcb_icccm_get_wm_name(c, id),
                       xcb_ewmh_get_wm_state(&ewmh, id),
                       xcb_ewmh_get_frame_extents(&ewmh, id)};
    }

    Extents extentsOf(xcb_get_property_cookie_t cookie) {
        xcb_ewmh_get_extents_reply_t extents{};
        if (!xcb_ewmh_get_frame_extents_reply(&ewmh, cookie, &extents, nullptr)) return {};
        return Extents{double(extents.left), double(extents.right), double(extents.top),
                       double(extents.bottom)};
    }

    // Reads every reply, also when an early one shows the window is gone, so none is left queued.
    std::optional<WindowInfo> collect(const Pending& pending, double primaryHeight) {
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, pending.geometry, nullptr));
        const Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, pending.origin, nullptr));

        WindowInfo info;
        info.id = pending.id;

        uint32_t pid = 0;
        if (xcb_ewmh_get_wm_pid_reply(&ewmh, pending.pid, &pid, nullptr)) info.pid = pid;

        xcb_ewmh_get_utf8_strings_reply_t netName{};
        if (xcb_ewmh_get_wm_name_reply(&ewmh, pending.netName, &netName, nullptr)) {
            info.title = trimmedName(netName.strings, netName.strings_len, true);
            xcb_ewmh_get_utf8_strings_reply_wipe(&netName);
        }
        xcb_icccm_get_text_property_reply_t wmName{};
        if (xcb_icccm_get_wm_name_reply(c, pending.wmName, &wmName, nullptr)) {
            if (info.title.isEmpty())
                info.title = trimmedName(wmName.name, wmName.name_len, wmName.encoding == ewmh.UTF8_STRING);
            xcb_icccm_get_text_property_reply_wipe(&wmName);
        }

        xcb_ewmh_get_atoms_reply_t state{};
        if (xcb_ewmh_get_wm_state_reply(&ewmh, pending.state, &state, nullptr)) {
            const xcb_atom_t* end = state.atoms + state.atoms_len;
            info.minimized =
                std::find(static_cast<const xcb_atom_t*>(state.atoms), end, ewmh._NET_WM_STATE_HIDDEN) != end;
            xcb_ewmh_get_atoms_reply_wipe(&state);
        }

        const Extents extents = extentsOf(pending.extents);
        if (!geometry || !origin) return std::nullopt;
        const QRectF topLeft(origin->dst_x - extents.left, origin->dst_y - extents.top,
                             geometry->width + extents.left + extents.right,
                             geometry->height + extents.top + extents.bottom);
        info.frame = flipRect(topLeft, primaryHeight);
        return info;
    }
};

EwmhWindows::EwmhWindows(const QByteArray& displayName) : x_(std::make_unique<Connection>(displayName)) {}

EwmhWindows::~EwmhWindows() = default;

bool EwmhWindows::isAvailable() const {
    return x_->ok();
}

std::optional<WindowId> EwmhWindows::activeWindow() const {
    if (!x_->ok()) return std::nullopt;
    xcb_window_t active = XCB_NONE;
    if (!xcb_ewmh_get_active_window_reply(&x_->ewmh, xcb_ewmh_get_active_window(&x_->ewmh, x_->screen),
                                          &active, nullptr) ||
        active == XCB_NONE)
        return std::nullopt;
    return active;
}

std::vector<WindowInfo> EwmhWindows::windows() const {
    if (!x_->ok()) return {};
    xcb_ewmh_get_windows_reply_t list{};
    if (!xcb_ewmh_get_client_list_stacking_reply(
            &x_->ewmh, xcb_ewmh_get_client_list_stacking(&x_->ewmh, x_->screen), &list, nullptr))
        return {};
    std::vector<Pending> pending;
    pending.reserve(list.windows_len);
    for (uint32_t i = 0; i < list.windows_len; ++i)
        pending.push_back(x_->request(list.windows[i]));
    xcb_ewmh_get_windows_reply_wipe(&list);

    const double height = x_->primaryHeight();
    std::vector<WindowInfo> result;
    result.reserve(pending.size());
    for (const Pending& each : pending)
        if (auto info = x_->collect(each, height)) result.push_back(std::move(*info));
    return result;
}

std::optional<WindowInfo> EwmhWindows::window(WindowId id) const {
    if (!x_->ok() || id == XCB_NONE) return std::nullopt;
    const Pending pending = x_->request(id);
    return x_->collect(pending, x_->primaryHeight());
}

bool EwmhWindows::setFrame(WindowId id, const QRectF& frame) {
    if (!x_->ok() || id == XCB_NONE) return false;
    xcb_connection_t* c = x_->c;
    const auto extentsCookie = xcb_ewmh_get_frame_extents(&x_->ewmh, id);
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const Extents extents = x_->extentsOf(extentsCookie);
    if (!geometry) return false;

    // Static gravity: the coordinates are the client area's own, inside the decorations.
    const QRectF outer = flipRect(frame, x_->primaryHeight());
    const auto x = static_cast<int32_t>(std::lround(outer.x() + extents.left));
    const auto y = static_cast<int32_t>(std::lround(outer.y() + extents.top));
    const auto width = std::max<long>(1, std::lround(outer.width() - extents.left - extents.right));
    const auto height = std::max<long>(1, std::lround(outer.height() - extents.top - extents.bottom));
    const auto flags = static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(
        XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y | XCB_EWMH_MOVERESIZE_WINDOW_WIDTH |
        XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
    xcb_ewmh_request_moveresize_window(&x_->ewmh, x_->screen, id, XCB_GRAVITY_STATIC,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags, static_cast<uint32_t>(x),
                                       static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                                       static_cast<uint32_t>(height));
    return xcb_flush(c) > 0;
}

bool EwmhWindows::activate(WindowId id) {
    if (!x_->ok() || id == XCB_NONE) return false;
    xcb_connection_t* c = x_->c;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry) return false;
    const xcb_window_t current = activeWindow().value_or(XCB_NONE);
    // Source "other": a pager acting for the user, which window managers do not refuse as focus stealing.
    xcb_ewmh_request_change_active_window(&x_->ewmh, x_->screen, id, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, current);
    return xcb_flush(c) > 0;
}

} // namespace kuvo
