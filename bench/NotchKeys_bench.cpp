// The volume key in the real program (Release), on the virtual desktop of scripts/with-desktop:
//   scripts/with-desktop build-bench/bench/bench_notch_keys_desktop
// KeyToLevel  the XF86AudioRaiseVolume key (sent through XTest, as `xdotool key` does, so the clock starts at
//             the key and not at a program's start) to the default sink's change seen by `pactl subscribe`,
//             against `pactl set-sink-volume @DEFAULT_SINK@ +6.25%` (what a window manager's key binding
//             runs on that key) to the same event; medians of 20 in one run (goal: at most half of it)
// KeyToPeek   the sink's change to the island's window reaching the notice's frame (60 high); median of
//             20 (goal: within one 60 Hz frame, 16.7 ms)
// The sink goes back to 50 % before every round, and the island to rest before every key.
#include "DesktopProgram.h"
#include "NotchIsland.h"

#include <benchmark/benchmark.h>

#include <X11/XF86keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace desktopbench;

constexpr int rounds = 20;
constexpr double frameMs = 1000.0 / 60;
constexpr std::uint16_t restHeight = 30, peekHeight = 60;

// `pactl subscribe`'s lines, read as they come.
class SinkEvents {
public:
    SinkEvents() {
        int fds[2];
        if (::pipe(fds) != 0) fail("no pipe");
        pid_ = spawn({"pactl", "subscribe"}, {}, fds[1]);
        ::close(fds[1]);
        fd_ = fds[0];
        // pactl prints nothing until something changes: one change proves it listens.
        std::this_thread::sleep_for(300ms);
        drain();
    }
    ~SinkEvents() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        ::close(fd_);
    }
    SinkEvents(const SinkEvents&) = delete;
    SinkEvents& operator=(const SinkEvents&) = delete;

    // The time the next change of a sink was read, or none within `bound`.
    std::optional<Clock::time_point> nextSinkChange(std::chrono::milliseconds bound) {
        const auto deadline = Clock::now() + bound;
        while (true) {
            const auto at = line(deadline);
            if (!at) return std::nullopt;
            if (last_.find("'change' on sink #") != std::string::npos) return at;
        }
    }
    // Reads whatever comes within 150 ms.
    void drain() {
        const auto until = Clock::now() + 150ms;
        while (line(until)) {
        }
    }

private:
    std::optional<Clock::time_point> line(Clock::time_point deadline) {
        while (true) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                last_ = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return Clock::now();
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left <= 0us) return std::nullopt;
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fd_, &read);
            timeval wait{0, static_cast<suseconds_t>(std::min<long>(left.count(), 100000))};
            if (::select(fd_ + 1, &read, nullptr, nullptr, &wait) <= 0) continue;
            char chunk[512];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) fail("pactl subscribe ended");
            buffer_.append(chunk, std::size_t(n));
        }
    }

    pid_t pid_ = 0;
    int fd_ = -1;
    std::string buffer_;
    std::string last_;
};

void resetSink(SinkEvents& events) {
    if (run({"pactl", "set-sink-volume", "@DEFAULT_SINK@", "50%"}) != 0) fail("pactl cannot set the volume");
    events.drain();
}

void BM_VolumeKey(benchmark::State& state) {
    DesktopDisplay display;
    NotchIsland island(display);
    display.moveTo(960, 600);
    const DesktopProgram program;
    island.find();
    std::this_thread::sleep_for(2s); // the keys are taken once the module has started
    SinkEvents events;
    display.keycode(XF86XK_AudioRaiseVolume); // the keyboard's map is read before any key is timed
    std::vector<double> keyToLevel, pactlToLevel, changeToPeek;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            resetSink(events);
            if (island.height() != restHeight && !island.waitForHeight(restHeight, 5s))
                fail("the island did not come back to rest");
            display.drain();
            const auto pressed = Clock::now();
            display.keys({}, XF86XK_AudioRaiseVolume);
            const auto changed = events.nextSinkChange(3s);
            const auto peek = island.waitForHeight(peekHeight, 3s);
            if (!changed) fail("the key changed no sink (are the keys taken?)");
            if (!peek) fail("the key showed no notice");
            keyToLevel.push_back(ms(*changed - pressed));
            changeToPeek.push_back(ms(*peek - *changed));

            resetSink(events);
            const auto asked = Clock::now();
            const pid_t pactl = spawn({"pactl", "set-sink-volume", "@DEFAULT_SINK@", "+6.25%"});
            const auto done = events.nextSinkChange(3s);
            wait(pactl);
            if (!done) fail("pactl changed no sink");
            pactlToLevel.push_back(ms(*done - asked));
        }
    }
    resetSink(events);
    const double ours = median(keyToLevel), theirs = median(pactlToLevel), peek = median(changeToPeek);
    state.counters["key_to_level_ms"] = ours;
    state.counters["pactl_to_level_ms"] = theirs;
    state.counters["vs_pactl"] = ours / theirs;
    state.counters["change_to_peek_ms"] = peek;
    std::printf(
        "key to level: median %.1f ms against pactl's %.1f ms (%.2f×) over %d; goal at most half: %s\n", ours,
        theirs, ours / theirs, rounds, ours <= theirs / 2 ? "met" : "missed");
    std::printf("volume change to the notice's frame: median %.1f ms (%.1f … %.1f) over %d; goal within "
                "%.1f ms: %s\n",
                peek, *std::min_element(changeToPeek.begin(), changeToPeek.end()),
                *std::max_element(changeToPeek.begin(), changeToPeek.end()), rounds, frameMs,
                peek <= frameMs ? "met" : "missed");
}
BENCHMARK(BM_VolumeKey)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
