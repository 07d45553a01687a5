#pragma once

#include <QImage>
#include <QRectF>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace kuvo {

class ScreenCapture;
class SerialWorkQueue;

// Frames of one screen rectangle, read up to 30 times a second on a thread of its own (with its own link to
// the display server, so a busy main thread never delays a frame) and handed to a serial queue. When the
// queue falls behind, reads are skipped rather than piled up. Starting and stopping may race: a stop before
// or during the start leaves the stream stopped, and the start still reports success.
class ZoneStream {
public:
    // Runs on the queue for each frame; what it returns (if anything) runs next on the queue owner's
    // thread, while the owner lives.
    using FrameHandler = std::function<std::function<void()>(const QImage&)>;

    static constexpr std::chrono::milliseconds defaultInterval{1000 / 30};
    // Frames waiting on the queue; reads beyond are skipped.
    static constexpr int queueDepth = 6;

    ZoneStream(ScreenCapture& capture, FrameHandler onFrame,
               std::chrono::milliseconds interval = defaultInterval);
    // Stops first.
    ~ZoneStream();
    ZoneStream(const ZoneStream&) = delete;
    ZoneStream& operator=(const ZoneStream&) = delete;

    // Reads `rect` (global bottom-left points); every frame runs `onFrame` as a job of `queue`, which must
    // outlive the stream. `started` runs once on `context`'s thread: false when the first read failed,
    // true once it succeeded or the stream was stopped meanwhile. Once only.
    void start(const QRectF& rect, SerialWorkQueue& queue, QObject& context,
               std::function<void(bool)> started);
    // Stops reading and waits for the reading thread, which is never inside more than one read. Any number
    // of times, before, during or after the start.
    void stop();
    bool stopped() const;

    // Runs on the reading thread when reads fail after the start without `stop()`: the display server went
    // away or the screens changed.
    std::function<void()> onSystemStop;

private:
    bool waitForNextTick(std::chrono::steady_clock::time_point tick);

    ScreenCapture& capture_;
    std::shared_ptr<const FrameHandler> onFrame_;
    std::chrono::milliseconds interval_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::shared_ptr<std::atomic<int>> waiting_ = std::make_shared<std::atomic<int>>(0);
    std::thread reader_;
};

} // namespace kuvo
