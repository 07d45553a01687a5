/*
 * Takes window pictures in two stages. On the caller's thread, captureWindows() asks for the
 * windows' state and size, drops those it can't read and, where Composite is there, redirects them
 * and names their pixmaps. The resulting sources go to a single worker thread, where read()
 * fetches the pixels on a second connection and captureImageOf() turns each reply into an image;
 * the map is then posted back for `done`. Redirections and pixmap names pile up in redirected_ and
 * pixmaps_ until releaseWindows(). grabArea() and openArea() take another path: they convert
 * coordinates and hand over to XRootGrab and XShmAreaReader.
 */
#include "Platform/Linux/XCompositeScreenCapture.h"

#include "Platform/Geometry.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"
#include "Platform/Linux/XRootGrab.h"
#include "Platform/Linux/XShmAreaReader.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <deque>
#include <optional>

#include <xcb/composite.h>

namespace kuvo {

namespace {

// Replies in flight at once: each can be a whole window's pixels, held by xcb until read.
constexpr std::size_t captureInFlight = 4;

std::optional<QImage> captureImageOf(const xcb_get_image_reply_t& reply,
                                     const XCompositeScreenCapture::Source& source) {
    const int width = source.size.width(), height = source.size.height();
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(&reply));
    const auto stride = static_cast<std::size_t>(width) * 4;
    // The view below reads stride * height bytes, so a shorter reply is turned down: 100 x 50
    // pixels need 400 * 50 = 20000.
    if (length < stride * static_cast<std::size_t>(height)) return std::nullopt;
    // Both depths are read as four bytes a pixel; at depth 24 the fourth is no alpha, and RGB32
    // ignores it.
    const QImage::Format format =
        source.depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage view(xcb_get_image_data(&reply), width, height, static_cast<qsizetype>(stride), format);
    // The view borrows the reply's memory, which goes with the reply, so the result must own its
    // pixels. scaled() to an equal size would give an image still sharing that memory, hence
    // copy().
    QImage image = source.target == source.size
                       ? view.copy()
                       : view.scaled(source.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(source.pixelRatio);
    return image;
}

} // namespace

XCompositeScreenCapture::XCompositeScreenCapture(std::shared_ptr<XConnection> x) : x_(std::move(x)) {
    // One thread, so reads run one after the other in the order they were asked for.
    worker_.setMaxThreadCount(1);
    if (!x_ || !x_->isAvailable() || !x_->extension(xcb_composite_id)) return;
    xcb_connection_t* c = x_->get();
    // Naming window pixmaps needs 0.2.
    const XReply<xcb_composite_query_version_reply_t> version(
        xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    composite_ = version && (version->major_version > 0 || version->minor_version >= 2);
}

XCompositeScreenCapture::~XCompositeScreenCapture() {
    // A read still running may find its pixmaps freed; the server then answers with an error and
    // read() leaves those windows out.
    releaseWindows();
    worker_.waitForDone();
}

void XCompositeScreenCapture::captureWindows(const std::vector<WindowId>& ids, double maxPoints,
                                             std::function<void(Images)> done) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    std::vector<Source> sources;
    if (x_ && x_->isAvailable()) {
        xcb_connection_t* c = x_->get();
        struct Asked {
            WindowId id;
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
        };
        // Both requests go out for every window before the first reply is awaited, so the whole
        // list costs about one round trip.
        std::vector<Asked> asked;
        asked.reserve(ids.size());
        for (const WindowId id : ids)
            asked.push_back({id, xcb_get_window_attributes(c, id), xcb_get_geometry(c, id)});
        for (const Asked& each : asked) {
            xcb_generic_error_t* error = nullptr;
            const XReply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, each.attributes, &error));
            XError attributesError(error);
            // Cleared so that the two XErrors can't end up holding the same pointer.
            error = nullptr;
            const XReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, each.geometry, &error));
            XError geometryError(error);
            // Minimised windows and those on other desktops are unmapped: nothing of them to read.
            if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            // captureImageOf() has a format for these two depths only.
            if (geometry->depth != 24 && geometry->depth != 32) continue;
            const QSize size(geometry->width, geometry->height);
            // The size is passed in points: 2000 x 1000 pixels at ratio 2 go in as 1000 x 500.
            const Fit fitted = fit(QSizeF(size) / ratio, maxPoints, ratio);
            if (fitted.pixels.isEmpty()) continue;
            // The drawable starts as the window itself and is swapped for a pixmap below once
            // naming has succeeded.
            sources.push_back({each.id, each.id, size, geometry->depth, fitted.pixels, ratio});
        }
        if (composite_) {
            // Asked all at once and checked after, so the windows cost one round trip together.
            struct Naming {
                std::optional<xcb_void_cookie_t> redirect;
                xcb_void_cookie_t name;
                xcb_pixmap_t pixmap;
            };
            std::vector<Naming> namings;
            namings.reserve(sources.size());
            for (const Source& source : sources) {
                Naming naming{};
                // redirected_ outlives the call, so a window captured again before
                // releaseWindows(), or listed twice in `ids`, is redirected once. The redirect has
                // to precede the naming, which fails on a window that isn't redirected.
                if (std::find(redirected_.begin(), redirected_.end(), source.window) == redirected_.end()) {
                    naming.redirect = xcb_composite_redirect_window_checked(c, source.window,
                                                                            XCB_COMPOSITE_REDIRECT_AUTOMATIC);
                    // Noted before the outcome is known; if the redirect failed, releaseWindows()
                    // swallows the error of undoing it.
                    redirected_.push_back(source.window);
                }
                naming.pixmap = xcb_generate_id(c);
                naming.name = xcb_composite_name_window_pixmap_checked(c, source.window, naming.pixmap);
                namings.push_back(naming);
            }
            // Each check waits until the server has handled the request. The worker asks over
            // another connection, whose requests have no order relative to these, so the pixmaps
            // must exist before it starts.
            for (std::size_t i = 0; i < sources.size(); ++i) {
                if (namings[i].redirect) XError(xcb_request_check(c, *namings[i].redirect));
                // A window that could not be named is read itself instead.
                if (XError(xcb_request_check(c, namings[i].name))) continue;
                // Only names that took effect are kept, as releaseWindows() frees each entry.
                pixmaps_.push_back(namings[i].pixmap);
                sources[i].drawable = namings[i].pixmap;
            }
        }
        x_->flush();
    }
    // Started even with no sources, so `done` still gets an empty map, and later rather than from
    // inside this call.
    worker_.start([this, sources = std::move(sources), done = std::move(done)]() mutable {
        Images images = read(sources);
        // Posted to receiver_, so a result still queued when this object goes is dropped and its
        // `done` is not called.
        QMetaObject::invokeMethod(
            &receiver_,
            [done = std::move(done), images = std::move(images)]() mutable { done(std::move(images)); },
            Qt::QueuedConnection);
    });
}

void XCompositeScreenCapture::releaseWindows() {
    if (!x_ || !x_->isAvailable()) return;
    xcb_connection_t* c = x_->get();
    for (const xcb_pixmap_t pixmap : pixmaps_)
        xcb_free_pixmap(c, pixmap);
    // Checked, so a window that went meanwhile reports to no one.
    std::vector<xcb_void_cookie_t> cookies;
    for (const WindowId window : redirected_)
        cookies.push_back(
            xcb_composite_unredirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    for (const xcb_void_cookie_t cookie : cookies)
        XError(xcb_request_check(c, cookie));
    // Emptied so that the next capture redirects and names afresh.
    pixmaps_.clear();
    redirected_.clear();
    x_->flush();
}

std::optional<QImage> XCompositeScreenCapture::grabArea(const QRectF& rect) const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    const double ratio = primary->devicePixelRatio();
    const QRectF points = flipRect(rect, primary->geometry().height());
    // Rounds outwards to take in partly covered pixels: at ratio 1, x 10.25 and width 10 span 10
    // to 21, 11 pixels.
    const QRect pixels = QRectF(points.topLeft() * ratio, points.size() * ratio).toAlignedRect();
    auto image = XRootGrab::grab(pixels);
    if (image && !image->isNull()) image->setDevicePixelRatio(ratio);
    return image;
}

std::unique_ptr<AreaReader> XCompositeScreenCapture::openArea(const QRectF& rect) const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double ratio = primary ? primary->devicePixelRatio() : 1.0;
    const QRectF points = flipRect(rect, primary ? primary->geometry().height() : 0);
    // Rounds to the nearest pixel, unlike grabArea(): the same x 10.25 and width 10 give 10 pixels
    // here.
    return std::make_unique<XShmAreaReader>(QRectF(points.topLeft() * ratio, points.size() * ratio).toRect());
}

ScreenCapture::Images XCompositeScreenCapture::read(const std::vector<Source>& sources) {
    Images images;
    if (sources.empty()) return images;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // The image formats used above match 32-bit pixels sent low byte first; a server with the
    // other order gives no pictures.
    if (xcb_connection_has_error(c) == 0 && xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
        std::deque<std::pair<const Source*, xcb_get_image_cookie_t>> pending;
        auto next = sources.begin();
        while (next != sources.end() || !pending.empty()) {
            // Tops the queue up to the limit: with ten sources four requests go out, then one more
            // after each reply taken.
            while (next != sources.end() && pending.size() < captureInFlight) {
                pending.emplace_back(&*next,
                                     xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, next->drawable, 0, 0,
                                                   static_cast<std::uint16_t>(next->size.width()),
                                                   static_cast<std::uint16_t>(next->size.height()), ~0u));
                ++next;
            }
            // Copied out of the queue, since pop_front() destroys the entry.
            const auto [source, cookie] = pending.front();
            pending.pop_front();
            xcb_generic_error_t* error = nullptr;
            const XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c, cookie, &error));
            XError owned(error);
            // A window that closed or was unmapped meanwhile is simply missing from the result.
            if (!reply) continue;
            // Keyed by the window, as the drawable may be a pixmap the caller has never heard of.
            if (auto image = captureImageOf(*reply, *source)) images[source->window] = std::move(*image);
        }
    }
    // Needed on the failure path too: xcb_connect() returns an object to release even when it
    // could not connect.
    xcb_disconnect(c);
    return images;
}

} // namespace kuvo
