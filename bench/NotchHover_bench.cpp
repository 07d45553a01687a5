// The notch opening on hover in the real program (Release), on the virtual desktop of scripts/with-desktop:
//   scripts/with-desktop build-bench/bench/bench_notch_hover_desktop
// HoverToOpen  from an XTest move of the pointer into the island to the server reporting the island's window
//              at its open frame, less the hover delay (0.3 s, the default); median of 20
//              (goal: within one 60 Hz frame, 16.7 ms)
// Between rounds the pointer leaves and the island comes back to rest. The pointer moves as a device does,
// through XTest: a warp brings no raw XInput2 events.
#include "DesktopProgram.h"
#include "NotchIsland.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace desktopbench;

constexpr double hoverDelayMs = 300;
constexpr double frameMs = 1000.0 / 60;
constexpr int rounds = 20;
constexpr std::uint16_t restHeight = 30, openHeight = 232;

void BM_HoverToOpen(benchmark::State& state) {
    DesktopDisplay display;
    NotchIsland island(display);
    display.moveTo(960, 600);
    const DesktopProgram program;
    island.find();
    std::this_thread::sleep_for(2s); // start-up is not hovering
    std::vector<double> beyondDelay;
    for (auto _ : state) {
        beyondDelay.clear();
        for (int round = 0; round < rounds; ++round) {
            display.moveTo(960, 600);
            if (island.height() != restHeight && !island.waitForHeight(restHeight, 5s))
                fail("the island did not come back to rest");
            std::this_thread::sleep_for(100ms);
            display.drain();
            const auto entered = Clock::now();
            display.moveTo(950 + round % 20, 12);
            const auto opened = island.waitForHeight(openHeight, 5s);
            if (!opened) fail("the island did not open");
            beyondDelay.push_back(ms(*opened - entered) - hoverDelayMs);
        }
    }
    std::sort(beyondDelay.begin(), beyondDelay.end());
    const double median = beyondDelay[beyondDelay.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = beyondDelay.front();
    state.counters["max_ms"] = beyondDelay.back();
    std::printf(
        "hover to open, less the %.0f ms hover delay: median %.1f ms (min %.1f, max %.1f) over %d; goal "
        "within %.1f ms: %s\n",
        hoverDelayMs, median, beyondDelay.front(), beyondDelay.back(), rounds, frameMs,
        median <= frameMs ? "met" : "missed");
}
BENCHMARK(BM_HoverToOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
