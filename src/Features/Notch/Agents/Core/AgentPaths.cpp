/*
 * Builds the folder paths that the hook and the application share, judges whether the application
 * is running, and reads or sweeps files in those folders. home() feeds dataHome(), which feeds
 * agents() and the paths below it, so a changed environment variable moves the whole tree at the
 * next call. No state is kept between calls. The hook's run() asks appIsAlive() first and
 * ensureDirectories() next, before it writes an event to inbox().
 */
#include "Features/Notch/Agents/Core/AgentPaths.h"

#include "Base/AtomicFile.h"
#include "Base/BoundedFile.h"
#include "Base/OwnedFd.h"
#include "Base/PrivateFolder.h"
#include "Features/Notch/Agents/Core/Graphemes.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo::AgentPaths {

namespace {

// Turns "/data//" into "/data", so that a suffix can be appended with a single slash. The size
// test keeps the root "/" from becoming empty.
std::string cleanPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Negative when the file's modification time lies after now; appIsAlive() relies on that sign.
std::chrono::duration<double> age(const struct stat& info, Clock::time_point now) {
    const auto modified = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return now - modified;
}

} // namespace

std::string home() {
    // An empty HOME counts as unset and falls through to the user database.
    if (const char* value = std::getenv("HOME"); value && *value) return cleanPath(value);
    std::array<char, 4096> buffer{};
    struct passwd entry {};
    struct passwd* result = nullptr;
    // The entry's strings live in the local buffer, so pw_dir has to be copied into a string
    // before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return cleanPath(result->pw_dir);
    return "/";
}

std::string dataHome() {
    // XDG base directories must be absolute; a relative value is ignored.
    if (const char* value = std::getenv("XDG_DATA_HOME"); value && value[0] == '/') return cleanPath(value);
    return home() + "/.local/share";
}

std::string agents() {
    return dataHome() + "/Kuvo/Control/Agents";
}
std::string inbox() {
    return agents() + "/inbox";
}
std::string answers() {
    return agents() + "/answers";
}
std::string heartbeat() {
    return agents() + "/app-alive";
}

std::error_code ensureDirectories() {
    // The parent folder comes before its two children, and the first failure ends the loop. An
    // empty error_code converts to false, which is how callers test for success.
    for (const std::string& folder : {agents(), inbox(), answers()}) {
        if (const auto error = PrivateFolder::make(folder)) return error;
    }
    return {};
}

bool appIsAlive(Clock::time_point now) {
    struct stat info {};
    if (stat(heartbeat().c_str(), &info) != 0) return false;
    // A date in the future would keep a dead application alive for as long as the clock is off.
    const auto fileAge = age(info, now);
    if (fileAge >= std::chrono::seconds(50) || fileAge < std::chrono::seconds(0)) return false;
    // Never waits: a FIFO or a device at the path is no heartbeat.
    const BoundedFile::Result file = BoundedFile::read(heartbeat(), 64);
    if (!file.ok()) return false;
    const std::string_view digits = Graphemes::trimmed(file.bytes);
    std::string_view rest = digits;
    // std::from_chars accepts no leading plus sign, so one is dropped here. "+123\n" gives 123,
    // while "12x" fails below because the number must use up the whole text.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    int32_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || end != rest.data() + rest.size() || rest.empty()) return false;
    // For kill(), 0 and negative values address process groups or many processes, so they must not
    // get through as a process ID.
    if (pid <= 1) return false;
    // Signal 0 delivers nothing and only tests for existence and permission. A process this user
    // may not signal counts as not alive.
    return kill(pid, 0) == 0;
}

std::optional<std::string> readEvent(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
    // from waiting for a writer when the path is a FIFO.
    const OwnedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) return std::nullopt;
    struct stat info {};
    // Checks the open descriptor rather than the path, so the file examined is the one read. A
    // size of exactly eventSizeLimit is still accepted.
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) > eventSizeLimit)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        // A file that shrank after fstat() ends early here and gives nothing rather than a part.
        // An empty file skips the loop and gives an empty string.
        if (count <= 0) return std::nullopt;
        got += static_cast<std::size_t>(count);
    }
    return bytes;
}

void removeStaleTemporaries(const std::string& folder, double olderThan, Clock::time_point now) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        const std::string path = folder + '/' + std::string(name);
        struct stat info {};
        // lstat() takes the age of a symbolic link itself, not of its target, matching unlink(),
        // which removes the link.
        if (lstat(path.c_str(), &info) != 0) continue;
        if (age(info, now).count() > olderThan) unlink(path.c_str());
    }
    closedir(dir);
}

bool isTemporaryName(std::string_view name) {
    // "." fails the size test and ".." is excluded by name. ".a.tmp" passes, "a.tmp" does not.
    if (name.size() < 2 || name.front() != '.' || name == "..") return false;
    return name.ends_with(".tmp") || AtomicFile::isTemporaryName(name);
}

std::optional<std::string> answerURL(std::string_view requestId) {
    // Only hex digits and hyphens get past this check, so the ID can't add a slash or ".." to the
    // path. Its letter case is kept in the file name.
    if (!isUUID(requestId)) return std::nullopt;
    return answers() + '/' + std::string(requestId) + ".json";
}

bool isUUID(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::string newUUID() {
    std::array<unsigned char, 16> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // No kernel randomness: still unique enough for file names within this process.
            std::random_device device;
            for (auto& byte : bytes)
                byte = static_cast<unsigned char>(device());
            break;
        }
        got += static_cast<std::size_t>(count);
    }
    // Sets the version and variant bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
    // 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
        // isUUID() expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

} // namespace kuvo::AgentPaths
