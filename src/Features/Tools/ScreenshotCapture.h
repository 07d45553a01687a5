#pragma once

#include "Features/Tools/OverlaySession.h"
#include "Features/Tools/ScrollingSession.h"
#include "Platform/Scheduler.h"

#include <QByteArray>
#include <QImage>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kuvo {

// The area and scrolling screenshots: the user drags a rectangle over the screen under the pointer and its
// picture goes to the clipboard as PNG, with TIFF made only when a reader asks for it; a scrolling one
// records the rectangle while the user scrolls it and copies the stitched picture.
class ScreenshotCapture : public QObject {
    Q_OBJECT
public:
    using Encoder = std::function<std::optional<QByteArray>(const QImage&)>;
    enum class Mode { area, scrolling };
    // Our panel is in the screen's picture until it is gone: the grab waits this long after it.
    static constexpr std::chrono::milliseconds settle{150};
    static constexpr std::chrono::milliseconds scrollingSettle{200};

    explicit ScreenshotCapture(ScreenToolServices services, QObject* parent = nullptr);
    ~ScreenshotCapture() override;

    // Lets the user select an area. A scrolling capture in progress is finished instead when `mode` is
    // scrolling, and ignores an area request.
    void begin(Mode mode = Mode::area);
    // A finished selection, in global bottom-left points.
    void selected(const QRectF& rect, Mode mode = Mode::area);
    // Puts `image` on the clipboard and confirms. Encoded first, off the main thread: when that fails the
    // clipboard keeps what it had and a toast says so.
    void copy(const QImage& image, const QString& symbol, const std::optional<QString>& note = std::nullopt);
    static std::optional<QByteArray> pngData(const QImage& image);
    void setEncoder(Encoder encoder) { encoder_ = std::move(encoder); }
    OverlaySession& session() { return session_; }
    // The scrolling capture in progress, if any.
    ScrollingSession* scrolling() const { return scrolling_.get(); }
    // Runs the scrolling captures' tracker jobs; tests run them at once.
    void setScrollingRunner(SerialWorkQueue::Runner runner) { scrollingRunner_ = std::move(runner); }
    // Runs the encodings; tests run them at once. Set before the first copy.
    void setEncodingRunner(SerialWorkQueue::Runner runner) { encodingRunner_ = std::move(runner); }

private:
    void place(const std::optional<QByteArray>& png, QSize size, const QString& symbol,
               const std::optional<QString>& note);

    ScreenToolServices services_;
    OverlaySession session_;
    std::unique_ptr<ScrollingSession> scrolling_;
    SerialWorkQueue::Runner scrollingRunner_;
    Encoder encoder_ = &ScreenshotCapture::pngData;
    ScheduledHandle pending_;
    SerialWorkQueue::Runner encodingRunner_;
    std::unique_ptr<SerialWorkQueue> encoding_; // last: gone first, so no encoding comes back to the rest
};

} // namespace kuvo
