#include "Platform/Linux/XShmAreaReader.h"

#include "Platform/Linux/XReply.h"

#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

namespace kuvo {

// A System V segment, marked for removal at once so that it goes with the last process attached.
class XShmAreaReader::Segment {
public:
    explicit Segment(std::size_t bytes) {
        id_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id_ < 0) return;
        void* at = shmat(id_, nullptr, 0);
        shmctl(id_, IPC_RMID, nullptr);
        if (at != reinterpret_cast<void*>(-1)) data_ = static_cast<std::uint8_t*>(at);
    }
    ~Segment() {
        if (data_) shmdt(data_);
    }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    int id() const { return id_; }
    const std::uint8_t* data() const { return data_; }

private:
    int id_ = -1;
    std::uint8_t* data_ = nullptr;
};

XShmAreaReader::XShmAreaReader(const QRect& pixels, Method method) : requested_(pixels), method_(method) {}

XShmAreaReader::~XShmAreaReader() {
    if (segment_ && connection_) {
        xcb_shm_detach(connection_.get(), seg_);
        xcb_flush(connection_.get());
    }
}

bool XShmAreaReader::connect() {
    int screenNumber = 0;
    connection_.reset(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* c = connection_.get();
    if (xcb_connection_has_error(c)) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) return false;
    const xcb_screen_t* screen = screens.data;
    if (screen->root_depth != 24 && screen->root_depth != 32) return false;
    root_ = screen->root;
    area_ = requested_.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (area_.isEmpty()) return false;

    if (const auto* randr = xcb_get_extension_data(c, &xcb_randr_id); randr && randr->present) {
        const XReply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 2), nullptr));
        if (version) {
            randrEvent_ = randr->first_event;
            xcb_randr_select_input(c, root_, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        }
    }
    if (method_ == Method::plain) return true;
    const auto* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) return true;
    auto segment = std::make_unique<Segment>(static_cast<std::size_t>(area_.width()) * area_.height() * 4);
    if (!segment->data()) return true;
    const xcb_shm_seg_t seg = xcb_generate_id(c);
    // A server on another machine cannot attach our memory: the plain request then.
    if (XError(xcb_request_check(
            c, xcb_shm_attach_checked(c, seg, static_cast<std::uint32_t>(segment->id()), 0))))
        return true;
    seg_ = seg;
    segment_ = std::move(segment);
    return true;
}

bool XShmAreaReader::screensChanged() {
    bool changed = false;
    while (XEvent event{xcb_poll_for_event(connection_.get())}) {
        if (randrEvent_ != 0 && (event->response_type & 0x7f) == randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
            changed = true;
    }
    return changed;
}

std::optional<QImage> XShmAreaReader::read() {
    if (failed_) return std::nullopt;
    if (!started_) {
        started_ = true;
        if (!connect()) failed_ = true;
    }
    if (!failed_ && (screensChanged() || xcb_connection_has_error(connection_.get()))) failed_ = true;
    if (failed_) return std::nullopt;
    auto image = segment_ ? readShared() : readPlain();
    if (!image) failed_ = true;
    return image;
}

QImage XShmAreaReader::copyOut(const std::uint8_t* data, int stride) const {
    QImage image(area_.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    const int width = area_.width();
    for (int y = 0; y < area_.height(); ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // The padding byte of a depth-24 root is no alpha.
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
    return image;
}

std::optional<QImage> XShmAreaReader::readShared() {
    xcb_connection_t* c = connection_.get();
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, root_, static_cast<std::int16_t>(area_.x()),
                          static_cast<std::int16_t>(area_.y()), static_cast<std::uint16_t>(area_.width()),
                          static_cast<std::uint16_t>(area_.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, seg_,
                          0),
        &error));
    const XError owned(error);
    if (!reply) return std::nullopt;
    QImage image = copyOut(segment_->data(), area_.width() * 4);
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<QImage> XShmAreaReader::readPlain() {
    xcb_connection_t* c = connection_.get();
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(area_.x()),
                      static_cast<std::int16_t>(area_.y()), static_cast<std::uint16_t>(area_.width()),
                      static_cast<std::uint16_t>(area_.height()), ~0u),
        &error));
    const XError owned(error);
    if (!reply) return std::nullopt;
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.get()));
    if (length < static_cast<std::size_t>(area_.width()) * area_.height() * 4) return std::nullopt;
    QImage image = copyOut(xcb_get_image_data(reply.get()), area_.width() * 4);
    if (image.isNull()) return std::nullopt;
    return image;
}

} // namespace kuvo
