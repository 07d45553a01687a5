/*
 * Reads a screen rectangle at a steady pace on its own thread and passes each frame to a serial
 * queue, whose handler may return work for the queue owner's thread. The stop flag, guarded by the
 * lock, ends the loop, and a shared counter of unfinished frames holds back reads.
 */
#include "Features/Tools/ZoneStream.h"

#include "Platform/ScreenCapture.h"
#include "Platform/SerialWorkQueue.h"

#include <QMetaObject>
#include <QObject>

namespace kuvo {

// The handler is shared so that queued jobs can still run it after the stream is gone.
ZoneStream::ZoneStream(ScreenCapture& capture, FrameHandler onFrame, std::chrono::milliseconds interval)
    : capture_(capture), onFrame_(std::make_shared<const FrameHandler>(std::move(onFrame))),
      interval_(interval) {}

ZoneStream::~ZoneStream() {
    stop();
}

bool ZoneStream::stopped() const {
    std::lock_guard guard(lock_);
    return stopped_;
}

void ZoneStream::stop() {
    {
        std::lock_guard guard(lock_);
        // Set under the lock, so the reader can't miss it between testing the flag and going to
        // sleep.
        stopped_ = true;
    }
    wake_.notify_all();
    // A thread can't join itself, so a call made from the reading thread only sets the flag.
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
}

// True when the tick is reached, false as soon as the stream is stopped.
bool ZoneStream::waitForNextTick(std::chrono::steady_clock::time_point tick) {
    std::unique_lock guard(lock_);
    return !wake_.wait_until(guard, tick, [this] { return stopped_; });
}

void ZoneStream::start(const QRectF& rect, SerialWorkQueue& queue, QObject& context,
                       std::function<void(bool)> started) {
    // A repeated start returns here without calling `started`.
    if (reader_.joinable()) return;
    // Made here: where the rectangle lies in pixels is the main thread's to know.
    std::shared_ptr<AreaReader> area = capture_.openArea(rect);
    // The context outlives the reading thread: its owner stops the stream before it goes.
    QObject* target = &context;
    const auto report = [target, started = std::move(started)](bool ok) {
        QMetaObject::invokeMethod(
            target, [started, ok] { started(ok); }, Qt::QueuedConnection);
    };
    reader_ = std::thread([this, area, &queue, report] {
        const auto deliver = [&](QImage frame) {
            // Counted before queuing and released after the handler, so a running frame counts
            // too. The job holds copies and never touches the stream.
            ++*waiting_;
            queue.run(
                [onFrame = onFrame_, waiting = waiting_, frame = std::move(frame)] {
                    auto then = (*onFrame)(frame);
                    --*waiting;
                    return then;
                },
                [](const std::function<void()>& then) {
                    if (then) then();
                });
        };
        auto first = area ? area->read() : std::nullopt;
        // A stop during the first read reports success even if that read failed.
        if (stopped()) {
            report(true);
            return;
        }
        report(first.has_value());
        if (!first) return;
        deliver(std::move(*first));
        auto tick = std::chrono::steady_clock::now();
        while (true) {
            // With 33 ms intervals, a tick due at 100 is kept at 120 but moved to 150 at 150.
            tick += interval_;
            const auto now = std::chrono::steady_clock::now();
            // Behind by more than a frame (a slow read): start counting again from now.
            if (tick < now - interval_) tick = now;
            if (!waitForNextTick(tick)) return;
            if (*waiting_ >= queueDepth) continue;
            auto frame = area->read();
            if (!frame) break;
            deliver(std::move(*frame));
        }
        // Tells a failed read from a requested stop. The lock is released first because the
        // callback may call stop(), which takes it.
        std::unique_lock guard(lock_);
        if (stopped_) return;
        guard.unlock();
        if (onSystemStop) onSystemStop();
    });
}

} // namespace kuvo
