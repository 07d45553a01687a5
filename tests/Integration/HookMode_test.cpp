// Hook mode is started by the agent tool on every tool call: it must stay silent when it has nothing to say
// and must never load the GUI, X11 or audio stack. The libraries are read from the process itself, stopped
// under ptrace at its exit, so nothing loaded late escapes. Needs no display.

#include "Integration/DesktopSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct Traced {
    bool exitStopSeen = false;
    int status = -1; // as waitpid gives it, once the process is gone
    std::string maps;
    std::string out;
    std::string err;
};

std::string readAll(int fd) {
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return text;
        }
    }
}

// This process's environment without DISPLAY. LeakSanitizer stops the process under ptrace itself, which
// a traced process cannot do, so it is switched off.
std::vector<std::string> hookEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("DISPLAY=", 0) == 0 || variable.rfind("ASAN_OPTIONS=", 0) == 0) continue;
        environment.push_back(variable);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ':' : std::string()) +
                          "detect_leaks=0");
    return environment;
}

// The files a /proc/<pid>/maps text maps, by path.
std::set<std::string> mappedFiles(const std::string& maps) {
    std::set<std::string> files;
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos) files.insert(line.substr(slash));
    }
    return files;
}

// Runs `arguments` with stdin from /dev/null and no DISPLAY, stops it at its exit to read its mappings,
// then lets it end. A process that does not end within the bound is killed.
Traced runTraced(const std::vector<std::string>& arguments, std::chrono::seconds bound = 20s) {
    // Everything the child needs is prepared before fork: after it, only async-signal-safe calls.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = hookEnvironment();
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return {};
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
        raise(SIGSTOP);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(devNull);
    close(outPipe[1]);
    close(errPipe[1]);

    Traced traced;
    if (pid < 0) return traced;

    // A hook that hangs must fail the test, not the whole run.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, bound, [&] { return done; })) kill(pid, SIGKILL);
    });

    int status = 0;
    waitpid(pid, &status, 0); // the child's own SIGSTOP
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    for (;;) {
        if (waitpid(pid, &status, 0) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            traced.exitStopSeen = true;
            std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
            std::ostringstream text;
            text << maps.rdbuf();
            traced.maps = text.str();
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            continue;
        }
        // The SIGTRAP after exec belongs to ptrace; any other signal goes on to the process.
        const int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    traced.status = status;
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();

    traced.out = readAll(outPipe[0]);
    traced.err = readAll(errPipe[0]);
    close(outPipe[0]);
    close(errPipe[0]);
    return traced;
}

TEST(HookMode, ExitsSilentlyWithoutLoadingTheDesktopStack) {
    const std::string executable = desktop::AppProcess::executable().toStdString();
    const Traced traced = runTraced({executable, "--agent-hook"});

    ASSERT_TRUE(traced.exitStopSeen) << "not traced to its exit; wait status " << traced.status;
    EXPECT_TRUE(WIFEXITED(traced.status) && WEXITSTATUS(traced.status) == 0)
        << "wait status " << traced.status;
    EXPECT_EQ(traced.out, "");
    EXPECT_EQ(traced.err, "");

    // The mappings are those of our executable, not of something that failed to start.
    const std::set<std::string> files = mappedFiles(traced.maps);
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& file) {
        return file.ends_with("/VezaZezudod");
    })) << "not the executable's mappings";
    for (const char* library : {"libQt6", "libxcb", "libX11", "libpulse", "libasound", "libkuvo_app"}) {
        std::vector<std::string> loaded;
        std::copy_if(files.begin(), files.end(), std::back_inserter(loaded),
                     [&](const std::string& file) { return file.find(library) != std::string::npos; });
        EXPECT_THAT(loaded, ::testing::IsEmpty()) << library << " is loaded";
    }
}

} // namespace
} // namespace kuvo
