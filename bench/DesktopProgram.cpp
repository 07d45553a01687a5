/*
 * Gives the program a throwaway home under /tmp, writes its settings there, and starts it with
 * HOME and the XDG folders pointing into it. The object owns both process and folder, and its
 * destructor ends them in that order.
 */
#include "DesktopProgram.h"

#include "DesktopBench.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktopbench {

DesktopProgram::DesktopProgram(const std::string& settings,
                               const std::function<void(const std::string& home)>& prepare, bool showErrors) {
    char folder[] = "/tmp/kuvo-desktop-bench-XXXXXX";
    if (!::mkdtemp(folder)) fail("cannot make a home folder");
    home_ = folder;
    const std::string config = home_ + "/.config/com.kelvorand.kuvo.control";
    for (const std::string& each : {home_ + "/.config", config})
        ::mkdir(each.c_str(), 0700);
    // The temporary stream closes with this statement, so the file is complete before the program
    // starts. Empty `settings` add no comma, which keeps the JSON valid.
    std::ofstream(config + "/com.kelvorand.kuvo.control.json")
        << "{\"didFinishOnboarding\": true" << (settings.empty() ? "" : ", " + settings) << "}";
    if (prepare) prepare(home_);
    pid_ = spawn({KUVO_EXECUTABLE}, environment(), -1, showErrors);
}

DesktopProgram::~DesktopProgram() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    // Runs after the wait, when the program can no longer write here.
    if (std::system(("rm -rf '" + home_ + "'").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", home_.c_str());
}

std::vector<std::string> DesktopProgram::environment() const {
    return {"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config",
            "XDG_DATA_HOME=" + home_ + "/.local/share", "XDG_CACHE_HOME=" + home_ + "/.cache"};
}

} // namespace desktopbench
