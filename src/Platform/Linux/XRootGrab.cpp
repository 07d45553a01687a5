#include "Platform/Linux/XRootGrab.h"

#include "Platform/Linux/XReply.h"

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace kuvo {
namespace {

struct GrabDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

} // namespace

// The plain request rather than shared memory: a segment made for one grab is fresh memory that both the
// server and we fault in page by page, which costs more than the pixels' trip through the socket. The reply
// lands in a buffer the allocator hands out again on the next grab, and the image adopts it uncopied.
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

    xcb_generic_error_t* error = nullptr;
    XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        &error));
    const XError owned(error);
    if (!reply) return std::nullopt;
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.get()));
    if (reply->depth != screen->root_depth ||
        length < static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()) * 4)
        return std::nullopt;
    // A 24- or 32-bit root in the server's little-endian order is Qt's RGB32, rows padded to 32 bits.
    QImage image(
        xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32,
        [](void* owner) { std::free(owner); }, reply.get());
    // The image frees the reply from here on; one Qt refused still belongs to us.
    if (image.isNull()) return std::nullopt;
    (void)reply.release();
    return image;
}

} // namespace kuvo
