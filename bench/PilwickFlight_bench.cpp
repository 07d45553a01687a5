// One frame of the mascot's arrival flight drawn off screen, as the flight window redraws it on every
// display frame: the mascot and its seven blurred ghosts, beside the same drawing with the ghosts sharp
// and with no ghosts at all, at device scales 1 and 2, halfway through the flight (every ghost shown).
//   BM_FlightFrame/<kind>/<scale>   kind 0 blurred ghosts, 1 sharp ghosts, 2 the mascot alone
//   counters: median and 99th percentile per frame ("median_ms", "p99_ms") and the median as a fraction
//   of a 60 Hz frame ("of_frame")
// Goal: the blurred frame at most a quarter of a 60 Hz frame (16.7 ms), 4.2 ms.

#include "Features/Notch/Pilwick/PilwickFlightPath.h"
#include "Features/Notch/Pilwick/PilwickFlightView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace kuvo;

namespace {

constexpr double kFrameMs = 1000.0 / 60;

void BM_FlightFrame(benchmark::State& state) {
    const auto kind = state.range(0);
    const auto scale = static_cast<double>(state.range(1));
    const PilwickFlightPath path =
        PilwickFlightPath::arrival(QRectF(750, 820, 420, 260), QPointF(960, 1065), QPointF(721, 1064), 14);
    QImage frame(QSize(420, 260) * static_cast<int>(scale), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(scale);
    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        PilwickFlightView::paintFrame(painter, path, 0.5, kind != 2, kind == 0);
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

BENCHMARK(BM_FlightFrame)->ArgsProduct({{0, 1, 2}, {1, 2}})->Iterations(400)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
