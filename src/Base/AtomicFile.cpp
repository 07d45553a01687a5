#include "Base/AtomicFile.h"

#include "Base/OwnedFd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo::AtomicFile {
namespace {

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Removes the temporary file unless it was renamed into place.
struct Temporary {
    std::string path;
    bool placed = false;
    ~Temporary() {
        if (!path.empty() && !placed) ::unlink(path.c_str());
    }
};

constexpr std::size_t suffixLength = 6;

// When this process started, in seconds since the epoch; none when /proc does not say.
std::optional<double> processStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string line;
    if (!std::getline(statFile, line)) return std::nullopt;
    // The command name may hold spaces and parentheses: the fields after it start past the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    unsigned long long startTicks = 0;
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    // The start is counted in ticks since boot: taken back from the clocks now, it is as exact as a tick.
    const long ticks = ::sysconf(_SC_CLK_TCK);
    timespec wall{}, sinceBoot{};
    if (startTicks == 0 || ticks <= 0 || ::clock_gettime(CLOCK_REALTIME, &wall) != 0 ||
        ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return std::nullopt;
    const auto seconds = [](const timespec& time) {
        return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    };
    return seconds(wall) - (seconds(sinceBoot) - double(startTicks) / double(ticks));
}

} // namespace

std::optional<std::string> linkTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::array<char, 4096> buffer{};
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (length <= 0) return std::nullopt;
        std::string next(buffer.data(), std::size_t(length));
        if (next.front() != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        }
        current = std::move(next);
    }
    errno = ELOOP;
    return std::nullopt;
}

bool isTemporaryName(std::string_view name) {
    if (name.size() < suffixLength + 3 || name.front() != '.' || name[name.size() - suffixLength - 1] != '.')
        return false;
    return std::all_of(name.end() - suffixLength, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

void removeLeftovers(const std::string& folder, std::string_view target) {
    const std::optional<double> started = processStart();
    if (!started) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        if (!target.empty() && name.substr(1, name.size() - suffixLength - 2) != target) continue;
        const std::string path = folder + '/' + std::string(name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const double modified = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
        if (modified < *started) ::unlink(path.c_str());
    }
}

Result write(const std::string& requested, std::string_view bytes, Options options) {
    std::string path = requested;
    if (options.throughLinks) {
        std::optional<std::string> target = linkTarget(requested);
        if (!target) return {errno};
        path = std::move(*target);
        // Only a file is replaced through a link, never a device, a FIFO or a folder it leads to.
        struct stat existing {};
        if (path != requested && ::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
            return {EINVAL};
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return {EISDIR};

    mode_t mode = options.mode & 07777;
    if (options.keepMode) {
        struct stat existing {};
        if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
            mode = existing.st_mode & 07777;
    }

    std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + name + "." +
                          std::string(suffixLength, 'X');
    // mkostemp creates the file exclusively and owner-only, so nobody else can open it in between.
    OwnedFd file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file) return {errno};
    Temporary temporary{pattern};

    if (::fchmod(file.get(), mode) != 0) return {errno};
    if (const int error = writeAll(file.get(), bytes)) return {error};
    if (options.durable && ::fsync(file.get()) != 0) return {errno};
    if (const int error = file.close()) return {error};
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) return {errno};
    temporary.placed = true;
    if (!options.durable) return {};

    // Makes the rename itself durable; some file systems cannot flush a folder, which changes nothing here.
    if (OwnedFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); directory)
        ::fsync(directory.get());
    return {};
}

} // namespace kuvo::AtomicFile
