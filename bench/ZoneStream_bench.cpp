// The scrolling capture's reads of a 1600 × 1000 area of the root window on an X server (scripts/bench runs
// *_desktop inside scripts/with-desktop), in Release: the zone stream's reader through its kept shared
// memory segment against plain xcb_get_image reads of the same area in the same run (goals: at least 60
// reads a second, and at least twice the plain rate).

#include "Platform/Linux/XShmAreaReader.h"

#include <benchmark/benchmark.h>

using namespace kuvo;

namespace {

const QRect benchArea(100, 40, 1600, 1000);

void BM_AreaReads(benchmark::State& state, XShmAreaReader::Method method) {
    XShmAreaReader reader(benchArea, method);
    if (!reader.read()) {
        state.SkipWithError("no X server to read");
        return;
    }
    if (method == XShmAreaReader::Method::automatic && !reader.sharesMemory()) {
        state.SkipWithError("the server shares no memory");
        return;
    }
    for (auto _ : state) {
        auto frame = reader.read();
        if (!frame) {
            state.SkipWithError("a read failed");
            return;
        }
        benchmark::DoNotOptimize(frame->constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_AreaReads, sharedMemory, XShmAreaReader::Method::automatic)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_AreaReads, plainGetImage, XShmAreaReader::Method::plain)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
