// The zone stream's start and stop races, on a reader the test controls: a stop during the first read or
// before the start leaves the stream stopped with a start that still succeeds, no frame and no system stop;
// a first read that fails is a failed start; frames arrive on the queue in order until reads fail, which
// is a stop by the system.

#include "Fakes/FakeScreenCapture.h"
#include "Features/Tools/ZoneStream.h"
#include "Platform/SerialWorkQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Frames numbered by their width, 1, 2, 3 …, failing after `last`; `during` runs inside each read.
class CountingReader : public AreaReader {
public:
    CountingReader(int last, std::function<void()> during) : last_(last), during_(std::move(during)) {}
    std::optional<QImage> read() override {
        if (during_) during_();
        if (++count_ > last_) return std::nullopt;
        return QImage(count_, 1, QImage::Format_RGB32);
    }

private:
    int last_;
    int count_ = 0;
    std::function<void()> during_;
};

struct ZoneStreamTest : ::testing::Test {
    ZoneStreamTest() {
        capture.areaReaders = [this](const QRectF&) {
            return std::make_unique<CountingReader>(last, during);
        };
    }
    bool settle(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    std::unique_ptr<ZoneStream> make() {
        auto stream = std::make_unique<ZoneStream>(
            capture,
            [this](const QImage& frame) -> std::function<void()> {
                std::lock_guard guard(mutex);
                widths.push_back(frame.width());
                return {};
            },
            1ms);
        stream->onSystemStop = [this] { ++systemStops; };
        return stream;
    }
    void start(ZoneStream& stream) {
        stream.start(QRectF(0, 0, 10, 10), queue, owner, [this](bool ok) { started = ok; });
    }
    std::vector<int> frames() {
        std::lock_guard guard(mutex);
        return widths;
    }

    FakeScreenCapture capture;
    QObject owner;
    SerialWorkQueue queue{owner};
    int last = 1000;
    std::function<void()> during;
    std::optional<bool> started;
    std::atomic<int> systemStops{0};
    std::mutex mutex;
    std::vector<int> widths;
};

TEST_F(ZoneStreamTest, FramesInOrderUntilTheSystemStopsIt) {
    last = 5;
    auto stream = make();
    start(*stream);
    ASSERT_TRUE(settle([&] { return systemStops == 1 && started; }));
    EXPECT_TRUE(*started);
    ASSERT_TRUE(queue.finish(5s));
    EXPECT_EQ(frames(), (std::vector<int>{1, 2, 3, 4, 5}));
    stream->stop();
    stream->stop();
    EXPECT_EQ(systemStops, 1);
}

TEST_F(ZoneStreamTest, AStopDuringOrBeforeTheStartLeavesItStopped) {
    std::unique_ptr<ZoneStream> stream = make();
    // Stopped while the first read is under way.
    during = [&stream] { stream->stop(); };
    start(*stream);
    ASSERT_TRUE(settle([&] { return started.has_value(); }));
    EXPECT_TRUE(*started) << "the start still succeeds";
    stream.reset();
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(systemStops, 0);

    during = {};
    started.reset();
    stream = make();
    stream->stop();
    start(*stream);
    ASSERT_TRUE(settle([&] { return started.has_value(); }));
    EXPECT_TRUE(*started);
    stream.reset();
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(systemStops, 0);
}

TEST_F(ZoneStreamTest, AFirstReadThatFailsIsAFailedStart) {
    last = 0;
    auto stream = make();
    start(*stream);
    ASSERT_TRUE(settle([&] { return started.has_value(); }));
    EXPECT_FALSE(*started);
    stream.reset();
    EXPECT_EQ(systemStops, 0);
}

} // namespace
} // namespace kuvo
