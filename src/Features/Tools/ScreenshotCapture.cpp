/*
 * Takes area and scrolling captures from selection to clipboard. begin() opens the panel,
 * selected() closes it and, after a wait, either grabs the area once or starts a ScrollingSession.
 * Both ways end in copy(), which encodes through a work queue and hands the bytes to place(), the
 * one spot that writes to the clipboard. The panel session and scrolling_ together tell whether a
 * capture is under way.
 */
#include "Features/Tools/ScreenshotCapture.h"

#include "Platform/Pasteboard.h"
#include "Platform/Permissions.h"
#include "Platform/ScreenCapture.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QBuffer>
#include <QPointer>

namespace kuvo {

ScreenshotCapture::ScreenshotCapture(ScreenToolServices services, QObject* parent)
    : QObject(parent), services_(services), session_(services) {}

ScreenshotCapture::~ScreenshotCapture() = default;

void ScreenshotCapture::begin(Mode mode) {
    // The scrolling shortcut again finishes the capture in progress.
    if (mode == Mode::scrolling && scrolling_) {
        scrolling_->finishNow();
        return;
    }
    // One capture at a time: a second request is ignored while the panel is up or a scrolling
    // capture runs.
    if (session_.isOpen() || scrolling_) return;
    Permissions& permissions = services_.permissions;
    // Accessibility is asked for only once Screen Recording is granted; until then
    // session_.begin() below asks for that one, so the user meets one request at a time.
    if (mode == Mode::scrolling && permissions.screenRecordingGranted() &&
        !permissions.accessibilityGranted()) {
        permissions.requestAccessibility();
        services_.toast.post(T("Scrolling capture needs Accessibility"), QStringLiteral("hand.raised.fill"),
                             1.6);
        return;
    }
    SelectionOverlay* overlay =
        session_.begin(SelectionOverlay::Mode::select, mode == Mode::scrolling
                                                           ? T("Select the area that scrolls · Esc to cancel")
                                                           : T("Select the area to capture · Esc to cancel"));
    if (!overlay) return;
    overlay->onSelect = [self = QPointer(this), mode](const QRectF& rect) {
        if (self) self->selected(rect, mode);
    };
}

void ScreenshotCapture::selected(const QRectF& rect, Mode mode) {
    // Copied before the panel goes, because the scrolling session starts later and needs the
    // screen on which the selection was made.
    const DisplayInfo screen = session_.screen();
    session_.dismiss();
    if (!SelectionOverlay::reportable(rect)) return;
    if (mode == Mode::scrolling) {
        pending_ = services_.scheduler.after(scrollingSettle, [this, rect, screen] {
            // Looked at again after the wait, so that a capture already running is not replaced.
            if (scrolling_) return;
            scrolling_ = std::make_unique<ScrollingSession>(
                services_, rect, screen,
                [this](const QImage& image, const QString& symbol, const std::optional<QString>& note) {
                    copy(image, symbol, note);
                },
                scrollingRunner_);
            scrolling_->onFinish = [this] {
                // It is in the middle of ending: it goes once that is over.
                if (scrolling_) scrolling_.release()->deleteLater();
            };
            scrolling_->start();
        });
        return;
    }
    pending_ = services_.scheduler.after(settle, [self = QPointer(this), rect] {
        if (!self) return;
        const auto image = self->services_.capture.grabArea(rect);
        if (!image || image->isNull()) {
            self->services_.toast.post(T("Couldn't capture the screen"),
                                       QStringLiteral("exclamationmark.triangle.fill"), 1.6);
            return;
        }
        self->copy(*image, QStringLiteral("camera.viewfinder"));
    });
}

std::optional<QByteArray> ScreenshotCapture::pngData(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The conditions run in order: a null image never opens the buffer, and a failed write gives
    // none instead of partial bytes.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

void ScreenshotCapture::copy(const QImage& image, const QString& symbol, const std::optional<QString>& note) {
    // A scrolling picture may be tens of thousands of rows: encoded off the main thread, then placed.
    if (!encoding_) encoding_ = std::make_unique<SerialWorkQueue>(*this, encodingRunner_);
    // The encoder is copied with the job, so a later setEncoder() affects only later copies. An
    // empty encoder counts as a failed encoding.
    encoding_->run([image, encoder = encoder_] { return encoder ? encoder(image) : std::nullopt; },
                   [this, size = image.size(), symbol, note](const std::optional<QByteArray>& png) {
                       place(png, size, symbol, note);
                   });
}

void ScreenshotCapture::place(const std::optional<QByteArray>& png, QSize size, const QString& symbol,
                              const std::optional<QString>& note) {
    if (!png) {
        services_.toast.post(T("Couldn't copy the screenshot"),
                             QStringLiteral("exclamationmark.triangle.fill"), 1.6);
        return;
    }
    services_.pasteboard.writePng(*png);
    // A note takes the place of the pixel size and stays up for 4 seconds rather than 1.6, as
    // there is more to read.
    if (note)
        services_.toast.post(T("Screenshot copied, %@", *note), symbol, 4.0);
    else
        services_.toast.post(T("Screenshot copied · %@×%@ px", qint64(size.width()), qint64(size.height())),
                             symbol, 1.6);
}

} // namespace kuvo
