// The statistics sampler on this machine's /proc and /sys, in Release, with 500 sleeping children started
// by the benchmark:
//   bench_performance
// A tick is timed as a whole sampling round: from the timer's tick until every reading it handed to the
// sampler's workers is done and taken in on this (the main) thread.
// BM_TickWithProcesses  one full-detail tick that takes the process snapshot; "vs_bare" is its time over a
//                       bare loop that opens and reads each /proc/<pid>/stat once, measured in the same
//                       iterations (the goal: at most 1.2)
// BM_TickWithoutProcesses  the full-detail tick between two snapshots (the goal: under 0.3 ms)
// BM_PsListing, BM_TopListing  `ps -eo pid,comm,time,rss` and `top -bn1` to their end, each beside the same
//                       program asked for its version (its start), for comparison; the summary after the
//                       run gives vs_bare first, then the tick's share of each listing less its start (the
//                       goal: at most 0.1 of ps), then of the whole run for context
#include "Features/Performance/SystemStats.h"
#include "Features/Performance/TemperatureSensors.h"
#include "ManualScheduler.h"
#include "Platform/Linux/SystemClock.h"
#include "ProgramRun.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kuvo;
using kuvo::bench::ManualScheduler;

namespace {

constexpr int childCount = 500;

// Children that sleep until they are killed, so the process list holds 500 more entries.
class SleepingChildren {
public:
    explicit SleepingChildren(int count) {
        for (int index = 0; index < count; ++index) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                for (;;)
                    ::pause();
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~SleepingChildren() {
        for (const pid_t pid : pids_)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            ::waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

// Opens and reads every /proc/<pid>/stat once: the least any process listing can do.
int bareStatLoop() {
    DIR* dir = ::opendir("/proc");
    if (!dir) return 0;
    char buffer[4096];
    char path[300]; // "/proc/" and a name of up to 255 bytes
    int read = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::read(fd, buffer, sizeof buffer) > 0) ++read;
        ::close(fd);
    }
    ::closedir(dir);
    return read;
}

struct Sampler {
    SystemFiles files{"/"};
    SystemProbes probes{files, nullptr, "/tmp"};
    TemperatureSensors temperatures{files};
    TopProcesses processes{files};
    SystemClock clock;
    ManualScheduler scheduler;
    SystemStats stats{{probes, temperatures, processes, clock, scheduler}};
    int taken = 0; // changes announced since the round began

    Sampler() {
        QObject::connect(&stats, &SystemStats::changed, [this] { ++taken; });
        round([this] { stats.start(SystemStats::Detail::full); }); // tick 1: the next is a snapshot tick
    }
    bool nextTakesSnapshot() const { return (stats.ticks() + 1) % 2 == 0; }
    // A whole round: `tick`, then the event loop until each reading it launched (the counters, the
    // devices, and on a snapshot tick the process table) is taken in; each announces itself once, after
    // the tick's own announcement.
    template <class Tick> void round(Tick tick) {
        const int readings = nextTakesSnapshot() ? 3 : 2;
        taken = 0;
        tick();
        while (taken < 1 + readings)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void round() {
        round([this] { scheduler.tick(); });
    }
};

std::map<std::string, double> secondsPerRun;      // filled by each benchmark for the summary
std::map<std::string, double> startSecondsPerRun; // the other programs' starts
double vsBare = 0;                                // the tick over the bare /proc loop

double seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_TickWithProcesses(benchmark::State& state) {
    const SleepingChildren children(childCount);
    Sampler sampler;
    double bare = 0, timed = 0;
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!sampler.nextTakesSnapshot()) sampler.round();
        const auto bareStart = std::chrono::steady_clock::now();
        listed = bareStatLoop();
        bare += seconds(std::chrono::steady_clock::now() - bareStart);
        const auto tickStart = std::chrono::steady_clock::now();
        state.ResumeTiming();
        sampler.round();
        state.PauseTiming();
        timed += seconds(std::chrono::steady_clock::now() - tickStart);
        state.ResumeTiming();
    }
    state.counters["processes"] = listed;
    state.counters["bare_ms"] = bare / double(state.iterations()) * 1e3;
    state.counters["vs_bare"] = timed / bare;
    secondsPerRun["tick"] = timed / double(state.iterations());
    vsBare = timed / bare;
}
BENCHMARK(BM_TickWithProcesses)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TickWithoutProcesses(benchmark::State& state) {
    const SleepingChildren children(childCount);
    Sampler sampler;
    for (auto _ : state) {
        if (sampler.nextTakesSnapshot()) {
            state.PauseTiming();
            sampler.round();
            state.ResumeTiming();
        }
        sampler.round();
    }
}
BENCHMARK(BM_TickWithoutProcesses)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Each reader of the tick alone, to see where a slow tick spends its time.
template <class Read> void readerBenchmark(benchmark::State& state, Read read) {
    const Sampler sampler;
    for (auto _ : state)
        benchmark::DoNotOptimize(read(sampler));
}
BENCHMARK_CAPTURE(readerBenchmark, coreTicks, [](const Sampler& s) {
    return s.probes.coreTicks();
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readerBenchmark, memory, [](const Sampler& s) {
    return s.probes.memory();
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readerBenchmark, gpuUsage, [](const Sampler& s) {
    return s.probes.gpuUsage();
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readerBenchmark, networkTotals, [](const Sampler& s) {
    return s.probes.networkTotals();
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readerBenchmark, diskTotals, [](const Sampler& s) {
    return s.probes.diskTotals();
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readerBenchmark, diskSpace, [](const Sampler& s) {
    return s.probes.diskSpace(false);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readerBenchmark, temperatures, [](const Sampler& s) {
    return s.temperatures.scan();
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readerBenchmark, throttleEvents, [](const Sampler& s) {
    return s.temperatures.throttleEvents();
})->Unit(benchmark::kMicrosecond);

// `arguments` run to their end, with and without the work: `start` is the same program asked only for
// its version, so the difference is the listing itself.
void runToTheEnd(benchmark::State& state, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& start, const char* key) {
    const SleepingChildren children(childCount);
    double total = 0;
    double startTotal = 0;
    for (auto _ : state) {
        const double whole = programrun::runMs(arguments);
        const double bare = programrun::runMs(start);
        if (whole < 0 || bare < 0) {
            state.SkipWithError("could not run");
            return;
        }
        total += whole / 1e3;
        startTotal += bare / 1e3;
    }
    const double rounds = double(state.iterations());
    secondsPerRun[key] = total / rounds;
    startSecondsPerRun[key] = startTotal / rounds;
    state.counters["start_ms"] = startTotal / rounds * 1e3;
}

void BM_PsListing(benchmark::State& state) {
    runToTheEnd(state, {"ps", "-eo", "pid,comm,time,rss"}, {"ps", "--version"}, "ps");
}
BENCHMARK(BM_PsListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TopListing(benchmark::State& state) {
    runToTheEnd(state, {"top", "-bn1"}, {"top", "-v"}, "top");
}
BENCHMARK(BM_TopListing)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication app(argc, argv); // the workers' results come back through its event loop
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto tick = secondsPerRun.find("tick");
    if (tick == secondsPerRun.end()) return 0;
    std::printf("tick with processes / a bare /proc loop in this process: %.3f (goal ≤ 1.2) %s\n", vsBare,
                vsBare <= 1.2 ? "met" : "MISSED");
    for (const char* other : {"ps", "top"}) {
        const auto found = secondsPerRun.find(other);
        if (found == secondsPerRun.end() || found->second <= 0) continue;
        const double work = found->second - startSecondsPerRun[other];
        std::printf(
            "tick with processes / %s less its start: %.3f (%s: %.2f − %.2f ms)%s\n", other,
            work > 0 ? tick->second / work : 0, other, found->second * 1e3, startSecondsPerRun[other] * 1e3,
            std::string_view(other) == "ps"
                ? (work > 0 && tick->second / work <= 0.1 ? ", goal ≤ 0.1 met" : ", goal ≤ 0.1 MISSED")
                : "");
        std::printf("  context: tick with processes / whole %s run: %.3f\n", other,
                    tick->second / found->second);
    }
    return 0;
}
