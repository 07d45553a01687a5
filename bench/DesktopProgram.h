// The real program of this build on the virtual desktop, with a home of its own, past its first run.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktopbench {

class DesktopProgram {
public:
    // `settings` (JSON members) are added to its own; `prepare` may lay out more of the home before it
    // starts. Its standard error goes to this process's when `showErrors`, else nowhere.
    explicit DesktopProgram(const std::string& settings = {},
                            const std::function<void(const std::string& home)>& prepare = {},
                            bool showErrors = false);
    // Ends it (SIGTERM) and removes its home.
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& home() const { return home_; }
    // HOME and the XDG folders it runs with, as NAME=value.
    std::vector<std::string> environment() const;

private:
    std::string home_;
    pid_t pid_ = 0;
};

} // namespace desktopbench
