#pragma once

#include "Features/Tools/OverlaySession.h"
#include "Platform/Scheduler.h"

#include <QByteArray>
#include <QImage>
#include <chrono>
#include <functional>
#include <optional>

namespace kuvo {

// The area screenshot: the user drags a rectangle over the screen under the pointer and its picture goes
// to the clipboard as PNG, with TIFF made only when a reader asks for it.
class ScreenshotCapture : public QObject {
    Q_OBJECT
public:
    using Encoder = std::function<std::optional<QByteArray>(const QImage&)>;
    // Our panel is in the screen's picture until it is gone: the grab waits this long after it.
    static constexpr std::chrono::milliseconds settle{150};

    explicit ScreenshotCapture(ScreenToolServices services, QObject* parent = nullptr);

    void begin();
    // A finished selection, in global bottom-left points.
    void selected(const QRectF& rect);
    // Puts `image` on the clipboard and confirms. Encoded first: when that fails the clipboard keeps what it
    // had and a toast says so.
    void copy(const QImage& image, const QString& symbol, const std::optional<QString>& note = std::nullopt);
    static std::optional<QByteArray> pngData(const QImage& image);
    void setEncoder(Encoder encoder) { encoder_ = std::move(encoder); }
    OverlaySession& session() { return session_; }

private:
    ScreenToolServices services_;
    OverlaySession session_;
    Encoder encoder_ = &ScreenshotCapture::pngData;
    ScheduledHandle pending_;
};

} // namespace kuvo
