/*
 * Runs a pick in three steps: begin() shows the panel, finish() takes it away and waits, and
 * pick() grabs a small square around the point, then copies its middle pixel as text. The wait
 * keeps the panel's own pixels out of the grab. The callbacks hold a QPointer, so one that fires
 * after this object is gone does nothing.
 */
#include "Features/Tools/ScreenColorPicker.h"

#include "Features/Tools/ScreenshotCapture.h"
#include "Platform/Pasteboard.h"
#include "Platform/ScreenCapture.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QPointer>

namespace kuvo {

ScreenColorPicker::ScreenColorPicker(ScreenToolServices services, QObject* parent)
    : QObject(parent), services_(services), session_(services) {}

void ScreenColorPicker::begin() {
    SelectionOverlay* overlay =
        session_.begin(SelectionOverlay::Mode::pick, T("Click a colour to copy it · Esc to cancel"));
    if (!overlay) return;
    overlay->onPick = [self = QPointer(this)](const QPointF& point) {
        if (self) self->finish(point);
    };
}

void ScreenColorPicker::finish(const QPointF& point) {
    session_.dismiss();
    pending_ = services_.scheduler.after(ScreenshotCapture::settle, [self = QPointer(this), point] {
        if (self) self->pick(point);
    });
}

std::optional<QColor> ScreenColorPicker::centerColor(const QImage& image) {
    if (image.width() <= 0 || image.height() <= 0) return std::nullopt;
    // Converting first gives one known pixel layout, whatever format the grab came in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // A 3 × 3 image gives pixel (1, 1); the same area grabbed at double density is 6 × 6 and gives
    // (3, 3).
    return QColor(rgb.pixel(image.width() / 2, image.height() / 2));
}

QString ScreenColorPicker::hex(const QColor& color) {
    // Each channel is padded to two digits, so red 5 becomes "05" and the text is seven characters
    // long for every colour.
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void ScreenColorPicker::pick(const QPointF& point) {
    // A square of 3 × 3 points around the click; the backend clamps it at the screen's edges.
    const auto image = services_.capture.grabArea(QRectF(point.x() - 1.5, point.y() - 1.5, 3, 3));
    if (!image) {
        services_.toast.post(T("Couldn't read the colour"), QStringLiteral("exclamationmark.triangle.fill"),
                             1.6);
        return;
    }
    const auto color = centerColor(*image);
    if (!color) return;
    const QString text = hex(*color);
    services_.pasteboard.writeText(text);
    services_.toast.post(T("%@ copied · rgb(%@, %@, %@)", text, qint64(color->red()), qint64(color->green()),
                           qint64(color->blue())),
                         QStringLiteral("eyedropper.halffull"), 2.5, *color);
}

} // namespace kuvo
