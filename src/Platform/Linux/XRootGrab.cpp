#include "Platform/Linux/XRootGrab.h"

#include "Platform/Linux/XReply.h"

#include <cstring>
#include <memory>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace kuvo {
namespace {

struct GrabDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// A System V segment, removed at once so that it goes with the last process that has it attached.
class GrabSegment {
public:
    explicit GrabSegment(std::size_t bytes) {
        id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id_ < 0) return;
        void* at = shmat(id_, nullptr, 0);
        shmctl(id_, IPC_RMID, nullptr);
        if (at != reinterpret_cast<void*>(-1)) data_ = static_cast<uchar*>(at);
    }
    ~GrabSegment() {
        if (data_) shmdt(data_);
    }
    GrabSegment(const GrabSegment&) = delete;
    GrabSegment& operator=(const GrabSegment&) = delete;
    int id() const { return id_; }
    const uchar* data() const { return data_; }

private:
    int id_ = -1;
    uchar* data_ = nullptr;
};

QImage grabCopy(const uchar* data, const QSize& size) {
    // A 24- or 32-bit root in the server's little-endian order is Qt's RGB32.
    const QImage view(data, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
    return view.copy();
}

std::optional<QImage> grabShared(xcb_connection_t* c, xcb_window_t root, const QRect& area) {
    const XReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version) return std::nullopt;
    GrabSegment segment(static_cast<std::size_t>(area.width()) * area.height() * 4);
    if (!segment.data()) return std::nullopt;
    const xcb_shm_seg_t seg = xcb_generate_id(c);
    if (XError(xcb_request_check(
            c, xcb_shm_attach_checked(c, seg, static_cast<std::uint32_t>(segment.id()), 0))))
        return std::nullopt;
    const XReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, root, static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                          static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                          ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, seg, 0),
        nullptr));
    xcb_shm_detach(c, seg);
    xcb_flush(c);
    if (!reply) return std::nullopt;
    return grabCopy(segment.data(), area.size());
}

std::optional<QImage> grabPlain(xcb_connection_t* c, xcb_window_t root, const QRect& area) {
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        &error));
    XError owned(error);
    if (!reply) return std::nullopt;
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.get()));
    if (length < static_cast<std::size_t>(area.width()) * area.height() * 4) return std::nullopt;
    return grabCopy(xcb_get_image_data(reply.get()), area.size());
}

} // namespace

std::optional<QImage> XRootGrab::grab(const QRect& pixels) {
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, GrabDisconnect> connection(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) return std::nullopt;
    const xcb_screen_t* screen = screens.data;
    if (screen->root_depth != 24 && screen->root_depth != 32) return std::nullopt;
    const QRect area = pixels.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (area.isEmpty()) return QImage();
    if (const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id); shm && shm->present)
        if (auto image = grabShared(c, screen->root, area)) return image;
    return grabPlain(c, screen->root, area);
}

} // namespace kuvo
