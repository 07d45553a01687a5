// Hook latency, exec to exit, with the liveness file fresh: a status event beside /bin/true in the same
// run (goal: at most 3x), and a permission round trip answered at once. For the round trip this program
// plays the hook itself ("--agent-hook"), so the answering side is the same executable and passes the
// peer check.
#include "Base/AtomicFile.h"
#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"
#include "Features/Notch/Agents/Core/AgentHook.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Times a child process from spawn to reaped exit, with the event's JSON fed to it on standard
// input. Both benchmarks first point HOME at a temporary tree and write this process's pid as the
// heartbeat; the children inherit that environment, so parent and child meet in the same inbox.
// One benchmark alternates /bin/true with the real executable, the other spawns this binary, polls
// the inbox for its event, delivers an allow and waits for the exit.
extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

std::string selfPath() {
    char buffer[4096] = {};
    // readlink adds no terminator, so the string is built from the returned length; a failure
    // gives an empty string.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

pid_t spawnWithInput(const std::string& program, const char* argument, const std::string& input) {
    int pipeFds[2];
    // Close-on-exec keeps the child from inheriting the write end, which would hold its own input
    // open and hide the end of file. The copy made onto descriptor 0 does not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A null argument ends the list early, so /bin/true gets only its own name.
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    // One write must take the whole input; an empty input writes 0 bytes and passes the check.
    if (write(pipeFds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) std::abort();
    close(pipeFds[1]);
    return pid;
}

double runOnce(const std::string& program, const char* argument, const std::string& input) {
    const auto start = SteadyClock::now();
    const pid_t pid = spawnWithInput(program, argument, input);
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // With an even count this is the upper middle value, not an average: 300 values give index
    // 150, the 151st smallest. The list must not be empty.
    return values[values.size() / 2];
}

void clearInbox() {
    for (const auto& entry : std::filesystem::directory_iterator(kuvo::AgentPaths::inbox()))
        std::filesystem::remove(entry.path());
}

// A private agents tree with a fresh liveness file naming this process.
void prepare() {
    // Made once per process, so repeated calls and both benchmarks share one directory.
    static const std::string home = [] {
        char pattern[] = "/tmp/kuvo-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    if (kuvo::AgentPaths::ensureDirectories()) std::abort();
    kuvo::AtomicFile::write(kuvo::AgentPaths::heartbeat(), std::to_string(getpid()));
}

void StatusEventVersusTrue(benchmark::State& state) {
    prepare();
    const std::string hookProgram = KUVO_EXECUTABLE;
    const std::string input =
        R"({"hook_event_name":"PreToolUse","session_id":"s","cwd":"/w","tool_name":"Bash","tool_input":{"command":"ls -la"}})";
    std::vector<double> hook, truth;
    for (auto _ : state) {
        truth.push_back(runOnce("/bin/true", nullptr, ""));
        hook.push_back(runOnce(hookProgram, "--agent-hook", input));
        state.PauseTiming();
        // Events left by the hook would otherwise pile up over the 300 iterations and change what
        // later runs meet.
        clearInbox();
        state.ResumeTiming();
    }
    state.counters["hook_us"] = median(hook);
    state.counters["true_us"] = median(truth);
    // A ratio of the two medians, not the median of paired ratios.
    state.counters["ratio"] = median(hook) / median(truth);
}
BENCHMARK(StatusEventVersusTrue)->Iterations(300)->Unit(benchmark::kMicrosecond);

void PermissionRoundTrip(benchmark::State& state) {
    prepare();
    const std::string self = selfPath();
    const std::string input =
        R"({"hook_event_name":"PermissionRequest","session_id":"s","cwd":"/w","tool_name":"Bash","tool_input":{"command":"rm -rf build"}})";
    std::vector<double> trips;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const pid_t pid = spawnWithInput(self, "--agent-hook", input);
        std::optional<kuvo::AgentEvent> event;
        while (!event) {
            if (DIR* dir = opendir(kuvo::AgentPaths::inbox().c_str())) {
                while (const dirent* entry = readdir(dir)) {
                    if (entry->d_name[0] == '.') continue;
                    const std::string path = kuvo::AgentPaths::inbox() + '/' + entry->d_name;
                    if (const auto bytes = kuvo::AgentPaths::readEvent(path))
                        event = kuvo::AgentEvent::decode(*bytes);
                    // Removed whether or not it decoded, so the next iteration cannot take an old
                    // event for its own.
                    unlink(path.c_str());
                }
                closedir(dir);
            }
            // Yielding instead of sleeping keeps the polling delay out of the measured trip.
            if (!event) std::this_thread::yield();
        }
        // The answer must come before waitpid, since the hook is waiting for it.
        if (!kuvo::AgentAnswerChannel::deliver(event->id, event->digest(), kuvo::AgentDecision::allow))
            std::abort();
        int status = 0;
        waitpid(pid, &status, 0);
        trips.push_back(std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count());
    }
    state.counters["round_trip_us"] = median(trips);
}
BENCHMARK(PermissionRoundTrip)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Checked before the benchmark library reads the arguments, because the round trip starts this
    // same program as the hook.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--agent-hook") == 0) kuvo::AgentHook::run();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
