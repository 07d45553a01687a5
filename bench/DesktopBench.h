// What the benchmarks on the virtual desktop of scripts/with-desktop share: figures, child processes and the
// CPU time processes have used. The real program is DesktopProgram, the bench's own X connection
// DesktopDisplay.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktopbench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Prints "<this executable>: <why>" and ends the run.
[[noreturn]] void fail(const std::string& why);

double ms(Clock::duration duration);
double msSince(Clock::time_point start);
// The middle value; 0 of none.
double median(std::vector<double> values);

// Without a display, runs this executable again with its arguments under scripts/with-desktop; returns only
// when there is a display.
void runUnderDesktop(int argc, char** argv);

// Starts `arguments` with this process's environment, `extra` (NAME=value) put before it; stdout to `out`
// (by default /dev/null), stderr to /dev/null unless `keepErrors`.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {},
            int out = -1, bool keepErrors = false);
// Waits for a child to end: its exit status, or -1 when it did not exit.
int wait(pid_t pid);
// Runs `arguments` to their end: the exit status.
int run(const std::vector<std::string>& arguments);

// CPU milliseconds a process has used, from /proc (in clock ticks: fine over many rounds only); 0 when it
// cannot be read.
double processCpuMillis(pid_t pid);
// CPU milliseconds of this process.
double ownCpuMillis();
// CPU milliseconds of this process's children that have ended and been waited for.
double childrenCpuMillis();
// The X server's process, as the display socket's peer; 0 when unknown.
pid_t serverPid();

} // namespace desktopbench
