#include "Features/Tools/ScreenshotCapture.h"

#include "Platform/Pasteboard.h"
#include "Platform/ScreenCapture.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QBuffer>
#include <QPointer>

namespace kuvo {

ScreenshotCapture::ScreenshotCapture(ScreenToolServices services, QObject* parent)
    : QObject(parent), services_(services), session_(services) {}

void ScreenshotCapture::begin() {
    SelectionOverlay* overlay =
        session_.begin(SelectionOverlay::Mode::select, T("Select the area to capture · Esc to cancel"));
    if (!overlay) return;
    overlay->onSelect = [self = QPointer(this)](const QRectF& rect) {
        if (self) self->selected(rect);
    };
}

void ScreenshotCapture::selected(const QRectF& rect) {
    session_.dismiss();
    if (!SelectionOverlay::reportable(rect)) return;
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
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

void ScreenshotCapture::copy(const QImage& image, const QString& symbol, const std::optional<QString>& note) {
    const auto png = encoder_ ? encoder_(image) : std::nullopt;
    if (!png) {
        services_.toast.post(T("Couldn't copy the screenshot"),
                             QStringLiteral("exclamationmark.triangle.fill"), 1.6);
        return;
    }
    services_.pasteboard.writePng(*png);
    if (note)
        services_.toast.post(T("Screenshot copied, %@", *note), symbol, 4.0);
    else
        services_.toast.post(T("Screenshot copied · %@×%@ px", qint64(image.width()), qint64(image.height())),
                             symbol, 1.6);
}

} // namespace kuvo
