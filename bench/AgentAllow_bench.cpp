// A permission request answered from the open notch in the real program (Release), on the virtual desktop
// of scripts/with-desktop:
//   scripts/with-desktop build-bench/bench/bench_agent_allow_desktop
// AllowToExit  a real hook (this build's executable with "--agent-hook") waits on "ls -la"; the notch is
//              opened on its agents tab as a person would, and once the card has armed, an XTest click on
//              "Allow" until the hook process has exited; median of 10 (goal: at most 50 ms)
// The agent tool's settings in the program's home name this executable as the hook, so the agents tab shows.
#include "DesktopProgram.h"
#include "Features/Notch/Agents/AgentHookInstaller.h"
#include "NotchIsland.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using namespace desktopbench;

constexpr int rounds = 10;
constexpr std::uint16_t restHeight = 30;

// The agents tab's pending dot (orange) in the control bar, and "Allow" (the accent) in the content, on a
// 1920-wide screen.
constexpr int dotArea[4] = {1050, 4, 250, 20};
constexpr int contentArea[4] = {641, 36, 638, 150};

std::string allowHookSettings(const std::string& home) {
    const auto edited = kuvo::AgentHookInstaller::installing({}, KUVO_EXECUTABLE, true);
    if (!std::holds_alternative<kuvo::AgentHookInstaller::Settings>(edited)) fail("no hook settings");
    ::mkdir((home + "/.claude").c_str(), 0700);
    ::mkdir((home + "/shop").c_str(), 0700);
    std::ofstream(home + "/.claude/settings.json")
        << std::get<kuvo::AgentHookInstaller::Settings>(edited).dump();
    return home;
}

// Waits for `pid` to end within `bound`; the time it was seen gone.
std::optional<Clock::time_point> exited(pid_t pid, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return Clock::now();
        std::this_thread::sleep_for(200us);
    }
    return std::nullopt;
}

void BM_AllowToExit(benchmark::State& state) {
    DesktopDisplay display;
    NotchIsland island(display);
    display.moveTo(960, 600);
    const DesktopProgram program("\"notch.showBattery\": false",
                                 [](const std::string& home) { allowHookSettings(home); });
    island.find();
    std::this_thread::sleep_for(2s);
    const std::string input = R"({"hook_event_name":"PermissionRequest","session_id":"s1","cwd":")" +
                              program.home() +
                              R"(/shop","tool_name":"Bash","tool_input":{"command":"ls -la"}})";
    std::vector<std::string> environment = program.environment();
    environment.push_back("HOOK_INPUT=" + input);
    std::vector<double> times;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            display.moveTo(960, 600);
            if (island.height() != restHeight && !island.waitForHeight(restHeight, 5s))
                fail("the island did not come back to rest");
            const pid_t hook =
                spawn({"sh", "-c",
                       std::string("printf %s \"$HOOK_INPUT\" | '") + KUVO_EXECUTABLE + "' --agent-hook"},
                      environment);
            // Hover open until the pending dot shows, moving a little as a hand does.
            NotchIsland::Box dot;
            for (int step = 0; dot.empty(); ++step) {
                if (step > 300) fail("no pending dot on the agents tab");
                display.moveTo(958 + 2 * (step % 2), 10);
                std::this_thread::sleep_for(50ms);
                dot = island.findColour(dotArea[0], dotArea[1], dotArea[2], dotArea[3], 255, 159, 10);
            }
            display.click(dot.right + 3 - 16, 19);
            NotchIsland::Box allow;
            for (int step = 0; allow.empty(); ++step) {
                if (step > 200) fail("no Allow on the card");
                std::this_thread::sleep_for(50ms);
                allow = island.findColour(contentArea[0], contentArea[1], contentArea[2], contentArea[3],
                                          0x34, 0x99, 0xFF);
            }
            // Past the card's 0.6 s and its entrance.
            std::this_thread::sleep_for(800ms);
            allow = island.findColour(contentArea[0], contentArea[1], contentArea[2], contentArea[3], 0x34,
                                      0x99, 0xFF);
            const auto clicked = Clock::now();
            display.click(allow.centreX(), allow.centreY());
            const auto gone = exited(hook, 10s);
            if (!gone) fail("the hook did not exit after Allow");
            times.push_back(ms(*gone - clicked));
        }
    }
    const double result = median(times);
    state.counters["allow_to_exit_ms"] = result;
    std::printf("Allow to the hook's exit: median %.1f ms (%.1f … %.1f) over %d; goal at most 50 ms: %s\n",
                result, *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), rounds, result <= 50 ? "met" : "missed");
}
BENCHMARK(BM_AllowToExit)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
