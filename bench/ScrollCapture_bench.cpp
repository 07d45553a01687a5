// The scrolling capture's hot paths, in Release, on one core:
//   - the tracker's ingest (signature, match, keeping a copy) of 1600 × 1200 BGRA frames of a tall textured
//     page scrolled 1 to 200 pixels a frame, down and back up (goal: at least 60 frames a second, twice the
//     stream's 30);
//   - composing 20000 rows of 1600 pixels from the kept frames, against memcpy of the same bytes into
//     fresh memory in the same run (goal: at least half memcpy's speed).

#include "Features/Tools/MappedImage.h"
#include "Features/Tools/ScrollStitcher.h"
#include "Features/Tools/ScrollTracker.h"
#include "Platform/Clock.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstring>
#include <vector>

#include <sys/mman.h>

using namespace kuvo;

namespace {

constexpr int benchWidth = 1600, benchHeight = 1200, benchPage = 8000;

// 33 ms a frame.
class BenchClock : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return {}; }
    std::chrono::steady_clock::time_point monotonicNow() const override { return at; }
    std::chrono::steady_clock::time_point at{};
};

// A page of 4 × 4 blocks in colours drawn from their place.
const QImage& benchPageImage() {
    static const QImage page = [] {
        QImage image(benchWidth, benchPage, QImage::Format_RGB32);
        for (int y = 0; y < benchPage; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < benchWidth; ++x) {
                std::uint32_t h = static_cast<std::uint32_t>(x / 4) * 0x9E3779B1u ^
                                  static_cast<std::uint32_t>(y / 4) * 0x85EBCA77u;
                h ^= h >> 15;
                h *= 0x27D4EB2Fu;
                h ^= h >> 13;
                line[x] = 0xff000000u | (h & 0xffffff);
            }
        }
        return image;
    }();
    return page;
}

// The frame at `offset`, sharing the page's pixels as a stream's frame shares its buffer.
QImage benchFrame(int offset) {
    const QImage& page = benchPageImage();
    return QImage(page.constScanLine(offset), benchWidth, benchHeight, page.bytesPerLine(),
                  QImage::Format_RGB32);
}

void BM_TrackerIngest(benchmark::State& state) {
    BenchClock clock;
    auto tracker = std::make_unique<ScrollTracker>(48, clock);
    int offset = 0, direction = 1, step = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        step = step % 200 + 1;
        if (offset + direction * step < 0 || offset + direction * step > benchPage - benchHeight)
            direction = -direction;
        offset += direction * step;
        clock.at += std::chrono::milliseconds(33);
        tracker->setLastScrollAt(clock.at);
        tracker->ingest(benchFrame(offset));
        ++frames;
        // A capture holds its frames until it ends: a fresh one now and then keeps memory bounded.
        if (frames % 2000 == 0) {
            state.PauseTiming();
            tracker = std::make_unique<ScrollTracker>(48, clock);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_TrackerIngest)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// 49 kept frames a third of the frame apart, as a capture in motion keeps them.
struct BenchComposition {
    std::vector<QImage> frames;
    ScrollStitcher::Plan plan;
    BenchComposition() {
        std::vector<ScrollStitcher::Placement> places;
        for (int offset = 0; offset + benchHeight <= 20000 + 400; offset += 400) {
            const QImage frame = benchFrame(offset % (benchPage - benchHeight));
            frames.push_back(*MappedImage::make(benchWidth, benchHeight, QImage::Format_ARGB32_Premultiplied,
                                                [&](uchar* base, std::size_t rowBytes) {
                                                    for (int y = 0; y < benchHeight; ++y)
                                                        std::memcpy(base + y * rowBytes,
                                                                    frame.constScanLine(y), benchWidth * 4);
                                                    return true;
                                                }));
            places.push_back({offset, false});
        }
        plan = ScrollStitcher::layout(places, benchHeight, 0, 0);
        plan.height = 20000;
    }
};

void BM_Compose20000Rows(benchmark::State& state) {
    static const BenchComposition composition;
    for (auto _ : state) {
        auto image = ScrollStitcher::render(composition.frames, composition.plan, {0, benchWidth});
        benchmark::DoNotOptimize(image->constBits());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{20000} * benchWidth * 4);
}
BENCHMARK(BM_Compose20000Rows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The limit: the same bytes copied once into fresh mapped memory.
void BM_MemcpySameBytes(benchmark::State& state) {
    static const BenchComposition composition;
    const std::size_t rowBytes = benchWidth * 4, total = rowBytes * 20000;
    for (auto _ : state) {
        void* to = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        auto* out = static_cast<uchar*>(to);
        for (int y = 0; y < 20000; ++y) {
            const QImage& frame =
                composition.frames[static_cast<std::size_t>(y / 400) % composition.frames.size()];
            std::memcpy(out + y * rowBytes, frame.constScanLine(y % 400), rowBytes);
        }
        benchmark::DoNotOptimize(out);
        munmap(to, total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(total));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
