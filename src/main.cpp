// Entry point: hook mode on the light core, or the application library loaded from beside the executable.
// Hook mode is started by the agent tool on every tool call, so it must never pay for the GUI stack.

#include "Features/Notch/Agents/Core/AgentHook.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* applicationLibrary = "libkuvo_app.so";
constexpr const char* applicationEntry = "kuvo_app_main";

std::string executableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    path.resize(static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--agent-hook") == 0) kuvo::AgentHook::run();

    const std::string folder = executableFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "Kuvo Control: no se encontró la carpeta del ejecutable\n");
        return 1;
    }
    const std::string library = folder + '/' + applicationLibrary;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "Kuvo Control: no se pudo cargar %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, applicationEntry));
    if (!entry) {
        std::fprintf(stderr, "Kuvo Control: %s no tiene %s\n", library.c_str(), applicationEntry);
        return 1;
    }
    // The library stays loaded until the process ends: Qt's objects outlive main's return.
    return entry(argc, argv);
}
