/*
 * Carries a selection through four stages: the panel closes, the area is grabbed after a short
 * wait, a worker thread recognises and joins the lines, and report() runs back on the receiver's
 * thread. The clipboard and toasts are touched only in report(). An absent text stands for a
 * failure and an empty one for an area without text.
 */
#include "Features/Tools/ScreenTextCapture.h"

#include "Features/Tools/ReadingOrder.h"
#include "Features/Tools/ScreenshotCapture.h"
#include "Platform/Pasteboard.h"
#include "Platform/ScreenCapture.h"
#include "Support/CountText.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QPointer>
#include <QStringList>

namespace kuvo {

ScreenTextCapture::ScreenTextCapture(ScreenToolServices services, const TextRecognizer& recognizer,
                                     QObject* parent)
    : QObject(parent), services_(services), recognizer_(recognizer), session_(services) {
    // One thread makes readings run one after another, in the order they were started.
    worker_.setMaxThreadCount(1);
}

ScreenTextCapture::~ScreenTextCapture() {
    // A running reading uses plain pointers to the recogniser and to receiver_, so it must end
    // before the members go.
    worker_.waitForDone();
}

void ScreenTextCapture::begin() {
    SelectionOverlay* overlay =
        session_.begin(SelectionOverlay::Mode::select, T("Select the text to copy · Esc to cancel"));
    if (!overlay) return;
    overlay->onSelect = [self = QPointer(this)](const QRectF& rect) {
        if (self) self->finish(rect);
    };
}

QString ScreenTextCapture::joined(const std::vector<RecognizedLine>& lines) {
    std::vector<QRectF> boxes;
    boxes.reserve(lines.size());
    for (const RecognizedLine& line : lines)
        boxes.push_back(line.box);
    QStringList texts;
    // Lines without text are dropped after ordering, so they leave no blank lines in the result.
    for (const std::size_t index : ReadingOrder::order(boxes))
        if (!lines[index].text.isEmpty()) texts << lines[index].text;
    return texts.join(QLatin1Char('\n'));
}

void ScreenTextCapture::finish(const QRectF& rect) {
    session_.dismiss();
    // Checked after the panel is gone: a selection that is not reportable ends the session without
    // a toast.
    if (!SelectionOverlay::reportable(rect)) return;
    pending_ = services_.scheduler.after(ScreenshotCapture::settle, [self = QPointer(this), rect] {
        if (!self) return;
        const auto image = self->services_.capture.grabArea(rect);
        if (!image || image->isNull()) {
            self->report(std::nullopt);
            return;
        }
        // The image and pointers are captured here, so the worker never dereferences this object;
        // self is followed only in the queued call.
        self->worker_.start(
            [self, image = *image, recognizer = &self->recognizer_, receiver = &self->receiver_] {
                const auto lines = recognizer->recognize(image);
                std::optional<QString> text = lines ? std::optional(joined(*lines)) : std::nullopt;
                // Queued to the receiver, so report() runs on its thread, and Qt drops the call if
                // the receiver is destroyed first.
                QMetaObject::invokeMethod(
                    receiver,
                    [self, text = std::move(text)] {
                        if (self) self->report(text);
                    },
                    Qt::QueuedConnection);
            });
    });
}

void ScreenTextCapture::report(const std::optional<QString>& text) {
    if (!text) {
        services_.toast.post(T("Couldn't capture the screen"),
                             QStringLiteral("exclamationmark.triangle.fill"), 1.6);
        return;
    }
    if (text->isEmpty()) {
        // The clipboard keeps what it had.
        services_.toast.post(T("No text found in that area"), QStringLiteral("text.viewfinder"), 1.6);
        return;
    }
    services_.pasteboard.writeText(*text);
    const auto count = text->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    services_.toast.post(count == 1 ? T("Text copied")
                                    : Tn(qint64(count), "Text copied · %@ lines", qint64(count)),
                         QStringLiteral("doc.on.clipboard.fill"), 1.6);
}

} // namespace kuvo
