/*
 * Gives desktop benchmarks their shared tools: restarting under a desktop when there is no
 * display, starting and reaping child processes, and reading times in milliseconds. The CPU
 * readers return running totals, so a cost is the difference between two readings. Children enter
 * their total only once they have been waited for, which puts wait() before the second reading.
 * Setup errors end the program instead of being returned.
 */
#include "DesktopBench.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktopbench {

namespace {

double millis(const timeval& time) {
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

} // namespace

void fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
}

double ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double msSince(Clock::time_point start) {
    return ms(Clock::now() - start);
}

// An empty list gives 0. With an even count the upper middle value is taken: 4, 1, 3, 2 gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Call it before any other work, since a successful execv replaces the process and starts the
// program's arguments afresh. A DISPLAY that is set, even to an empty string, makes it return at
// once.
void runUnderDesktop(int argc, char** argv) {
    if (std::getenv("DISPLAY")) return;
    const std::string desktop = KUVO_SOURCE_DIR "/scripts/with-desktop";
    std::vector<char*> arguments{const_cast<char*>(desktop.c_str())};
    // argv[0] is passed along too, so the script receives the program to run followed by its
    // arguments.
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    ::execv(desktop.c_str(), arguments.data());
    std::perror("with-desktop");
    std::exit(1);
}

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extra, int out,
            bool keepErrors) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!keepErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = extra;
    for (char** each = environ; *each; ++each) {
        const std::string entry(*each);
        // The name keeps its "=", so an extra "HOME=/tmp" replaces the inherited HOME but leaves
        // HOMEPAGE alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(extra.begin(), extra.end(),
                         [&](const std::string& e) { return e.rfind(name, 0) == 0; }))
            env.push_back(entry);
    }
    // Pointers are taken only after env is complete: another push_back could move the strings and
    // leave them dangling.
    std::vector<char*> envp;
    for (std::string& each : env)
        envp.push_back(each.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& each : args)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (error != 0) fail("cannot start " + arguments[0]);
    return pid;
}

int wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run(const std::vector<std::string>& arguments) {
    return wait(spawn(arguments));
}

double processCpuMillis(pid_t pid) {
    if (pid <= 0) return 0;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields that count come after its closing parenthesis.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // Skips ") ", so the first field read is number 3, the process state, which is why the index
    // starts there.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; index <= 15 && rest >> field; ++index)
        if (index == 14 || index == 15) ticks += std::stol(field); // utime, stime
    // Clock ticks to milliseconds: 250 ticks at 100 per second are 2500.
    return double(ticks) * 1e3 / double(::sysconf(_SC_CLK_TCK));
}

double ownCpuMillis() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double childrenCpuMillis() {
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    return millis(children.ru_utime) + millis(children.ru_stime);
}

pid_t serverPid() {
    xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    ucred peer{};
    socklen_t size = sizeof peer;
    // xcb_connect returns an object even when it fails, so the error check comes first and the
    // disconnect is always due. The 0 for an unknown server makes processCpuMillis return 0 as
    // well.
    const bool known = !xcb_connection_has_error(c) &&
                       ::getsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    xcb_disconnect(c);
    return known ? peer.pid : 0;
}

} // namespace desktopbench
