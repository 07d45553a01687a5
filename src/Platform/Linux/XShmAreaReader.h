#pragma once

#include "Platform/ScreenCapture.h"

#include <QRect>
#include <cstdint>
#include <memory>

#include <xcb/xcb.h>

namespace kuvo {

// Reads one rectangle of the root window again and again on a connection of its own, through one shared
// memory segment kept for the reader's life (MIT-SHM), else by the plain request. A RandR screen change
// ends it: the rectangle no longer means what it did.
class XShmAreaReader final : public AreaReader {
public:
    enum class Method { automatic, plain };

    // `pixels`: X pixels, top-left origin; cut to the root at the first read.
    explicit XShmAreaReader(const QRect& pixels, Method method = Method::automatic);
    ~XShmAreaReader() override;
    XShmAreaReader(const XShmAreaReader&) = delete;
    XShmAreaReader& operator=(const XShmAreaReader&) = delete;

    std::optional<QImage> read() override;
    // Whether reads go through shared memory; known after the first read.
    bool sharesMemory() const { return segment_ != nullptr; }

private:
    class Segment;
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };

    bool connect();
    bool screensChanged();
    std::optional<QImage> readShared();
    std::optional<QImage> readPlain();
    QImage copyOut(const std::uint8_t* data, int stride) const;

    QRect requested_;
    QRect area_;
    Method method_;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = XCB_NONE;
    std::unique_ptr<Segment> segment_;
    std::uint32_t seg_ = 0;
    std::uint8_t randrEvent_ = 0; // first event of RandR; 0 without it
    bool started_ = false;
    bool failed_ = false;
};

} // namespace kuvo
