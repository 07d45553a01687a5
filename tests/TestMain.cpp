#include "Platform/Linux/LinuxPlatform.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A home folder of this run's own, with the XDG folders inside it, so that no test reads or writes the
// user's settings (or another test's, running at the same time). Set before anything reads the
// environment; children started by the tests inherit it. Removed when the run ends.
class ThrowawayHome {
public:
    ThrowawayHome() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kuvo-test-home.XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a temporary home in %s: %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::exit(1);
        }
        root_ = pattern;
        setenv("HOME", root_.c_str(), 1);
        const std::pair<const char*, const char*> folders[] = {{"XDG_CONFIG_HOME", ".config"},
                                                               {"XDG_DATA_HOME", ".local/share"},
                                                               {"XDG_CACHE_HOME", ".cache"},
                                                               {"XDG_STATE_HOME", ".local/state"}};
        for (const auto& [name, below] : folders)
            place(name, root_ / below);
        // The desktop's runtime folder holds its bus and sound sockets: kept when there is one.
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            place("XDG_RUNTIME_DIR", root_ / "run");
            std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        }
    }
    ~ThrowawayHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ThrowawayHome(const ThrowawayHome&) = delete;
    ThrowawayHome& operator=(const ThrowawayHome&) = delete;

private:
    static void place(const char* variable, const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        setenv(variable, folder.c_str(), 1);
    }

    std::filesystem::path root_;
};

} // namespace

// One application object for the whole run: widgets, timers and signals need it. Unit tests run on the
// offscreen platform; the desktop tests on the virtual X server they are given.
int main(int argc, char** argv) {
    const ThrowawayHome home;
    ::testing::InitGoogleMock(&argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kuvo::prepareLinuxApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kuvo Control tests"));
    return RUN_ALL_TESTS();
}
