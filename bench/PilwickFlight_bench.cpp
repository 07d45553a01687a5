// Frames of the mascot's arrival flight drawn off screen, as the flight window redraws them on every
// display frame, at device scales 1 and 2:
//   BM_FlightFrame/<kind>/<scale>
//     kind 0: whole flights, frame after frame at 60 Hz (78 frames), the blurred ghosts' pictures kept
//             for one flight as the window keeps them, so the frames that blur a new size count too
//     kind 1: the frame halfway with nothing kept: all seven ghosts blurred afresh (the first frame's cost)
//     kind 2: the frame halfway with the ghosts sharp; kind 3: the mascot alone
//   counters: median and 99th percentile per frame ("median_ms", "p99_ms") and the median as a fraction
//   of a 60 Hz frame ("of_frame")
// Goal: a frame with its blurred ghosts at most a quarter of a 60 Hz frame (16.7 ms), 4.2 ms.

#include "Features/Notch/Pilwick/PilwickFlightPath.h"
#include "Features/Notch/Pilwick/PilwickFlightView.h"
#include "Features/Notch/Pilwick/PilwickGhostSprites.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace kuvo;

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr int kFlightFrames = 78; // 1.3 s at 60 Hz

void BM_FlightFrame(benchmark::State& state) {
    const auto kind = state.range(0);
    const auto scale = static_cast<double>(state.range(1));
    const PilwickFlightPath path =
        PilwickFlightPath::arrival(QRectF(750, 820, 420, 260), QPointF(960, 1065), QPointF(721, 1064), 14);
    QImage frame(QSize(420, 260) * static_cast<int>(scale), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(scale);
    auto sprites = std::make_unique<PilwickGhostSprites>();
    std::vector<double> millis;
    int index = 0;
    for (auto _ : state) {
        double t = 0.5;
        if (kind == 0) {
            t = static_cast<double>(index % kFlightFrames) / (kFlightFrames - 1);
            // A new flight, a new window: nothing kept from the last one.
            if (index % kFlightFrames == 0) sprites = std::make_unique<PilwickGhostSprites>();
            ++index;
        } else if (kind == 1) {
            sprites = std::make_unique<PilwickGhostSprites>();
        }
        const auto start = std::chrono::steady_clock::now();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        PilwickFlightView::paintFrame(painter, path, t, kind != 3, kind <= 1 ? sprites.get() : nullptr);
        painter.end();
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
    state.counters["of_frame"] = millis[millis.size() / 2] / kFrameMs;
}

} // namespace

BENCHMARK(BM_FlightFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Iterations(kFlightFrames * 6)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
