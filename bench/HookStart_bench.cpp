// Exec-to-exit time of `VezaZezudod --agent-hook </dev/null` beside /bin/true, so the figure is a ratio
// that holds across machines. Goal: the hook starts in at most three times what /bin/true takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double runOnce(const char* program, const std::vector<const char*>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const char* a : arguments)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void HookStartRatio(benchmark::State& state) {
    std::vector<double> hook, truth;
    for (auto _ : state) {
        // Interleaved, so both see the same machine load.
        truth.push_back(runOnce("/bin/true", {"true"}));
        hook.push_back(runOnce(KUVO_EXECUTABLE, {"VezaZezudod", "--agent-hook"}));
    }
    const double hookMedian = median(hook);
    const double trueMedian = median(truth);
    state.counters["hook_us"] = hookMedian;
    state.counters["true_us"] = trueMedian;
    state.counters["ratio"] = hookMedian / trueMedian;
}
BENCHMARK(HookStartRatio)->Iterations(400)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
