// The mix engine's real-time cycle and the ten-band cascade, in Release:
//   bench_sound                     every case; the mix cases report "rtf", the real-time factor at 48 kHz
//   bench_sound --benchmark_filter=VsSox   the cascade against sox's equalizer on the same signal
//   bench_sound --benchmark_filter=EightGroups   eight groups undisturbed against the same while a slider
//                                   drag rewrites gains and bands at 120 Hz; goal ≥ 200×, within 10 %
#include "Features/Sound/DenormalFlush.h"
#include "Features/Sound/EqualizerBands.h"
#include "Features/Sound/MixBlock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <unistd.h>

using namespace kuvo;

namespace {

constexpr int frames = 512;
constexpr int rate = 48000;
const std::vector<double> someEq{5, 4, 2, -1, -2, 0, 2, 4, 5, 5};

// An engine's fixed parts and one cycle's buffers: n stereo interleaved taps into one stereo output.
struct Engine {
    MixBlock::GainTable gains{};
    Limiter limiter;
    Equalizer master;
    std::vector<std::unique_ptr<Equalizer>> appEqualizers;
    std::vector<float> scratch = std::vector<float>(MixBlock::scratchSize);
    std::vector<std::vector<float>> taps;
    std::vector<AudioBuffer> input;
    std::vector<float> outData = std::vector<float>(2 * frames);
    std::vector<AudioBuffer> output;
    MixBlock block;

    Engine(int groups, bool groupEq, bool masterEq) {
        for (int j = 0; j < groups; ++j) {
            gains[static_cast<std::size_t>(j)] = 0.5f;
            appEqualizers.push_back(std::make_unique<Equalizer>());
            if (groupEq) appEqualizers.back()->setGains(someEq);
            taps.emplace_back(2 * frames);
        }
        if (masterEq) master.setGains(someEq);
        fillTone(0);
        for (auto& t : taps)
            input.push_back({t.data(), 2, static_cast<std::uint32_t>(t.size() * sizeof(float))});
        output.push_back({outData.data(), 2, static_cast<std::uint32_t>(outData.size() * sizeof(float))});
        block = {&gains, &limiter, &master, &appEqualizers, scratch.data(), groups, 1, 2, true};
    }
    void fillTone(double amplitude) {
        for (std::size_t j = 0; j < taps.size(); ++j)
            for (int i = 0; i < frames; ++i)
                taps[j][2 * i] = taps[j][2 * i + 1] = static_cast<float>(
                    amplitude * std::sin(2 * std::numbers::pi * (220.0 + 50 * j) * i / rate));
    }
};

void report(benchmark::State& state) {
    const double total = static_cast<double>(state.iterations()) * frames;
    state.SetItemsProcessed(static_cast<std::int64_t>(total));
    state.counters["rtf"] = benchmark::Counter(total / rate, benchmark::Counter::kIsRate);
}

void BM_MixOneGroupNoEq(benchmark::State& state) {
    const DenormalFlush flush;
    Engine engine(1, false, false);
    for (auto _ : state) {
        engine.block(engine.input, engine.output);
        benchmark::DoNotOptimize(engine.outData.data());
    }
    report(state);
}

void BM_MixEightGroupsEqAndMaster(benchmark::State& state) {
    const DenormalFlush flush;
    Engine engine(8, true, true);
    for (auto _ : state) {
        engine.block(engine.input, engine.output);
        benchmark::DoNotOptimize(engine.outData.data());
    }
    report(state);
}

void BM_MixSixtyFourGroupsEq(benchmark::State& state) {
    const DenormalFlush flush;
    Engine engine(64, true, true);
    for (auto _ : state) {
        engine.block(engine.input, engine.output);
        benchmark::DoNotOptimize(engine.outData.data());
    }
    report(state);
}

// The same engine while another thread plays a slider drag, as the main thread does: a group's gain and
// its equalizer, and the master equalizer, rewritten at 120 Hz through the exchange. Compare its "rtf"
// with BM_MixEightGroupsEqAndMaster's in the same run.
void BM_MixEightGroupsWhileDragging(benchmark::State& state) {
    const DenormalFlush flush;
    Engine engine(8, true, true);
    std::atomic<bool> done{false};
    std::atomic<int> moves{0};
    std::thread drag([&] {
        std::vector<double> gains = someEq;
        for (int i = 0; !done.load(std::memory_order_relaxed); ++i) {
            const auto group = static_cast<std::size_t>(i % 8);
            engine.gains[group].store(0.2f + 0.1f * float(i % 7));
            gains[static_cast<std::size_t>(i % 10)] = double(i % 25) - 12;
            engine.appEqualizers[group]->setGains(gains);
            engine.master.setGains(gains);
            moves.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / 120));
        }
    });
    for (auto _ : state) {
        engine.block(engine.input, engine.output);
        benchmark::DoNotOptimize(engine.outData.data());
    }
    done = true;
    drag.join();
    report(state);
    state.counters["moves"] = moves.load();
}

// A tone, then silence for the rest: the filters' tails decay towards denormals. Arg 1 flushes them as the
// real-time thread does, arg 0 shows what it saves.
void BM_MixToneThenSilence(benchmark::State& state) {
    std::optional<DenormalFlush> flush;
    if (state.range(0) == 1) flush.emplace();
    Engine engine(8, true, true);
    for (int i = 0; i < 20; ++i)
        engine.block(engine.input, engine.output);
    engine.fillTone(0);
    for (int i = 0; i < 2000; ++i)
        engine.block(engine.input, engine.output); // let the tails decay
    for (auto _ : state) {
        engine.block(engine.input, engine.output);
        benchmark::DoNotOptimize(engine.outData.data());
    }
    report(state);
}

// The same ten-band cascade as sox's ten `equalizer` effects (same bands, Q 1.4) over one minute of
// stereo noise at 48 kHz, both timed in this run. "ratio_effects" is sox's effects alone (its run with them
// less the same run without: start, reading and writing) over ours, the like-for-like figure; "ratio" is the
// whole sox run over ours. Above 1 ours is faster.
void BM_EqualizerVsSox(benchmark::State& state) {
    constexpr int seconds = 60;
    const std::size_t samples = static_cast<std::size_t>(seconds) * rate * 2;
    std::vector<float> signal(samples);
    std::uint32_t seed = 1;
    for (auto& s : signal) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    const std::string path = "/tmp/kuvo-bench-sound-" + std::to_string(getpid()) + ".f32";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(signal.data()),
               static_cast<std::streamsize>(samples * sizeof(float)));
    // sox with the effects, and the same read and write without them: its start and its input and output,
    // which the cascade in memory does not do.
    const std::string passThrough = "sox -t f32 -r 48000 -c 2 " + path + " -t f32 /dev/null";
    std::string command = passThrough;
    for (std::size_t k = 0; k < EqualizerBands::count; ++k)
        command += " equalizer " + std::to_string(static_cast<int>(EqualizerBands::frequencies[k])) +
                   " 1.4q " + std::to_string(static_cast<int>(someEq[k]));

    const DenormalFlush flush;
    double oursSeconds = 0, soxSeconds = 0, passSeconds = 0;
    for (auto _ : state) {
        auto work = signal;
        Equalizer eq;
        eq.setGains(someEq);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < samples; at += 2 * frames) {
            eq.process(work.data() + at, frames, 2, 0);
            eq.process(work.data() + at + 1, frames, 2, 1);
        }
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        if (std::system(command.c_str()) != 0) state.SkipWithError("sox failed");
        const auto end = std::chrono::steady_clock::now();
        if (std::system(passThrough.c_str()) != 0) state.SkipWithError("sox failed");
        passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - end).count();
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        soxSeconds += std::chrono::duration<double>(end - middle).count();
    }
    std::remove(path.c_str());
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ours_rtf"] = rounds * seconds / oursSeconds;
    state.counters["sox_rtf"] = rounds * seconds / soxSeconds;
    state.counters["sox_passthrough_ms"] = passSeconds / rounds * 1e3;
    state.counters["ratio"] = soxSeconds / oursSeconds;
    const double effects = soxSeconds - passSeconds;
    state.counters["ratio_effects"] = effects / oursSeconds;
    std::printf("equalizer: sox's effects alone (with − without them, %.1f − %.1f ms) / ours %.1f ms: %.2f "
                "(> 1: ours faster)\n  context: whole sox run / ours: %.2f\n",
                soxSeconds / rounds * 1e3, passSeconds / rounds * 1e3, oursSeconds / rounds * 1e3,
                effects / oursSeconds, soxSeconds / oursSeconds);
}

} // namespace

BENCHMARK(BM_MixOneGroupNoEq);
BENCHMARK(BM_MixEightGroupsEqAndMaster)->MinTime(2.0);
BENCHMARK(BM_MixEightGroupsWhileDragging)->MinTime(2.0);
BENCHMARK(BM_MixSixtyFourGroupsEq);
BENCHMARK(BM_MixToneThenSilence)->Arg(1)->Arg(0);
BENCHMARK(BM_EqualizerVsSox)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
