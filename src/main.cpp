// Entry point: hook mode on the light core, or the application library found through the executable's
// RUNPATH (its private folder once installed, beside it in the build folder). Hook mode is started by the
// agent tool on every tool call, so it must never pay for the GUI stack. --help, --version and arguments
// it cannot take are answered here too, before anything is loaded: the running copy, the settings and
// the tray never hear of them.

#include "Base/CommandLine.h"
#include "Base/ProgramLayout.h"
#include "Features/Notch/Agents/Core/AgentHook.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kuvo::ProgramLayout::applicationLibrary;
using kuvo::ProgramLayout::privateLibraryFolder;
constexpr const char* applicationEntry = "kuvo_app_main";
constexpr int loadFlags = RTLD_NOW | RTLD_LOCAL;

std::string executableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    path.resize(static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folders of the executable's RUNPATH, in its order: the installed layout, then beside it.
std::vector<std::string> libraryFolders(const std::string& bin) {
    return {(std::filesystem::path(bin) / ".." / privateLibraryFolder).lexically_normal().string(), bin};
}

std::string loaderError() {
    const char* error = dlerror();
    return error ? error : "no reason given";
}

// Says, in English whatever the locale (the catalogue lives in the library that is missing), where it
// looked and what to do.
int reportMissingLibrary(const std::vector<std::string>& folders, const std::string& reason) {
    std::string looked;
    for (const std::string& folder : folders)
        looked += (looked.empty() ? "" : " and in ") + folder;
    std::fprintf(
        stderr,
        "Kuvo Control cannot start: its application library %s could not be loaded (%s).\n"
        "It was looked for in %s.\n"
        "The executable does not run on its own. Install Kuvo Control with its Debian package, or with "
        "\"cmake --install BUILD-FOLDER --prefix PREFIX\", which puts VezaZezudod in PREFIX/bin and the "
        "library in PREFIX/%s, and start PREFIX/bin/VezaZezudod; or start it from its build folder.\n",
        applicationLibrary, reason.c_str(), looked.empty() ? "the executable's folder" : looked.c_str(),
        privateLibraryFolder);
    return 1;
}

// The name the user typed, for the usage and the refusals.
std::string programName(const char* argv0) {
    const std::string path = argv0 && *argv0 ? argv0 : "VezaZezudod";
    return path.substr(path.rfind('/') + 1);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--agent-hook") == 0) kuvo::AgentHook::run();

    namespace CommandLine = kuvo::CommandLine;
    const auto decision = CommandLine::decide({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)});
    switch (decision.action) {
    case CommandLine::Action::help:
        std::fputs(CommandLine::usage(programName(argv[0])).c_str(), stdout);
        return 0;
    case CommandLine::Action::version:
        std::puts(CommandLine::versionLine().c_str());
        return 0;
    case CommandLine::Action::refuse:
        std::fputs(CommandLine::refusal(programName(argv[0]), decision.problem).c_str(), stderr);
        return 2;
    case CommandLine::Action::start:
        break;
    }

    const std::string bin = executableFolder();
    const std::vector<std::string> folders = bin.empty() ? std::vector<std::string>() : libraryFolders(bin);
    void* handle = dlopen(applicationLibrary, loadFlags);
    std::string reason = handle ? std::string() : loaderError();
    // Under AddressSanitizer the loader sees its dlopen interceptor as the caller and skips our RUNPATH
    // (google/sanitizers#1219), so the same folders are tried by path. A library that is there but does
    // not load gives the reason reported.
    for (const std::string& folder : folders) {
        if (handle) break;
        const std::string path = folder + '/' + applicationLibrary;
        if (access(path.c_str(), F_OK) != 0) continue;
        handle = dlopen(path.c_str(), loadFlags);
        if (!handle) reason = loaderError();
    }
    if (!handle) return reportMissingLibrary(folders, reason);
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, applicationEntry));
    if (!entry) return reportMissingLibrary(folders, loaderError());
    // The library stays loaded until the process ends: Qt's objects outlive main's return.
    return entry(argc, argv);
}
