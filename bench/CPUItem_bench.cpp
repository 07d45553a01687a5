// What one sample of the menu-bar CPU item costs, each part apart, on this machine's /proc and a real tray
// (scripts/bench runs *_desktop inside scripts/with-desktop: tint2's XEmbed tray). Times are this process's
// CPU time, the xcb reader thread included; the X server's and the tray's shares are not in them.
//   bench_cpu_item_desktop
// BM_Sync            the round trip that ends each measurement below, to take off theirs
// BM_MinimalTick     the sampler at minimal detail: processor ticks and memory
// BM_Picture         the picture drawn at the tray's size
// BM_TrayGeometry    asking the tray where the icon is (a round trip to the X server)
// BM_TrayUpdate      a new picture handed to the tray, drawn as it paints and flushed to the X server
// BM_Sample          all of it, as the running program does every 2 s: one tick of the item's sampler
#include "Features/Performance/CPUItemIconEngine.h"
#include "Features/Performance/CPUItemImage.h"
#include "Features/Performance/MenuBarStats.h"
#include "Features/Performance/PerformancePlacement.h"
#include "Features/Performance/SystemStats.h"
#include "Features/Performance/TemperatureSensors.h"
#include "KuvoKit/Symbols.h"
#include "ManualScheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "Support/Defaults.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSystemTrayIcon>
#include <chrono>
#include <cstdio>
#include <xcb/xcb.h>

using namespace kuvo;
using kuvo::bench::ManualScheduler;

namespace {

struct Readers {
    SystemFiles files{"/"};
    SystemProbes probes{files, nullptr, "/tmp"};
    TemperatureSensors temperatures{files};
    TopProcesses processes{files};
    SystemClock clock;
    ManualScheduler scheduler;

    std::unique_ptr<SystemStats> makeStats() {
        return std::make_unique<SystemStats>(
            SystemStats::Services{probes, temperatures, processes, clock, scheduler});
    }
};

// A history whose last value changes each call, so every picture differs from the one before.
std::vector<double> cpuItemHistory(int call) {
    std::vector<double> cpu;
    for (int index = 0; index < 20; ++index)
        cpu.push_back(double((index * 37 + call * 11) % 101));
    return cpu;
}

// Everything the X server was sent has been handled: the paint is on screen, not only queued.
void cpuItemSync() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    auto* connection = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The round trip every measurement below ends with, to take off theirs.
void BM_Sync(benchmark::State& state) {
    for (auto _ : state)
        cpuItemSync();
}
BENCHMARK(BM_Sync)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(2000);

void BM_MinimalTick(benchmark::State& state) {
    Readers readers;
    const auto stats = readers.makeStats();
    stats->start(SystemStats::Detail::minimal);
    for (auto _ : state)
        readers.scheduler.tick();
}
BENCHMARK(BM_MinimalTick)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_Picture(benchmark::State& state) {
    const QColor ink = Symbols::panelInk(std::nullopt);
    int call = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CPUItemImage::image(cpuItemHistory(++call), ink, 22));
}
BENCHMARK(BM_Picture)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Lets the tray embed `icon`: its geometry is valid at once, the embedding comes a little later.
void cpuItemEmbed(const QSystemTrayIcon& icon) {
    for (int round = 0; round < 50; ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        cpuItemSync();
    }
    if (!icon.geometry().isValid()) std::fprintf(stderr, "the tray gave the icon no place\n");
}

// A tray icon embedded in the desktop's tray, or none when there is no tray.
std::unique_ptr<QSystemTrayIcon> cpuItemEmbedded() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
    auto icon = std::make_unique<QSystemTrayIcon>();
    icon->setIcon(QIcon(new CPUItemIconEngine({}, Qt::black)));
    icon->show();
    cpuItemEmbed(*icon);
    return icon;
}

void BM_TrayGeometry(benchmark::State& state) {
    const auto icon = cpuItemEmbedded();
    if (!icon || !icon->geometry().isValid()) return state.SkipWithError("no tray");
    for (auto _ : state)
        benchmark::DoNotOptimize(icon->geometry());
}
BENCHMARK(BM_TrayGeometry)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(2000);

void BM_TrayUpdate(benchmark::State& state) {
    const auto icon = cpuItemEmbedded();
    if (!icon) return state.SkipWithError("no tray");
    int call = 0;
    for (auto _ : state) {
        icon->setIcon(QIcon(new CPUItemIconEngine(cpuItemHistory(++call), Qt::black)));
        cpuItemSync();
    }
}
BENCHMARK(BM_TrayUpdate)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(2000);

void BM_Sample(benchmark::State& state) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return state.SkipWithError("no tray");
    Readers readers;
    Defaults defaults;
    PerformancePlacements::store(defaults, PerformancePlacement::menuBar);
    MenuBarStats item({defaults, readers.makeStats(), nullptr, [] {}, nullptr, nullptr, [] { return true; }});
    item.apply();
    if (!item.item()) return state.SkipWithError("no item");
    cpuItemEmbed(*item.item());
    // A quiet machine repeats the same picture; a varied history makes each sample draw, as under load.
    int call = 0;
    for (auto _ : state) {
        state.PauseTiming();
        item.stats().setSampleHistories(cpuItemHistory(++call), {}, {}, {}, {});
        state.ResumeTiming();
        readers.scheduler.tick();
        cpuItemSync();
    }
    state.counters["redraws"] = item.redraws();
}
BENCHMARK(BM_Sample)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(2000);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
