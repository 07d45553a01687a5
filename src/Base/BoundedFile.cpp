/*
 * Loads files into memory under a byte limit and tests how deeply JSON text nests. read checks the
 * path, opens it, checks the descriptor, then reads until the end of the file or one byte past the
 * limit; bytes is empty on any failure. nestedDeeperThan is a separate single pass over text
 * already in memory.
 */
#include "Base/BoundedFile.h"

#include "Base/OwnedFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo::BoundedFile {

Result read(const std::string& path, std::int64_t limit) {
    Result result;
    struct stat info {};
    // Asked before opening, so opening never touches a device; asked again on the descriptor below.
    if (::stat(path.c_str(), &info) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = EINVAL;
        return result;
    }
    if (info.st_size > limit) {
        result.tooLarge = info.st_size;
        return result;
    }
    // The path may have changed since the stat: O_NONBLOCK keeps the open of a FIFO from waiting
    // for a writer.
    OwnedFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        result.error = errno;
        return result;
    }
    if (::fstat(fd.get(), &info) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = EINVAL;
        return result;
    }
    const auto capacity = static_cast<std::size_t>(limit) + 1;
    // The spare byte lets the end show without growing the buffer: a 100-byte file gets 101, one
    // read can fill 100 and the next returns 0.
    result.bytes.resize(std::min<std::size_t>(capacity, static_cast<std::size_t>(info.st_size) + 1));
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled >= capacity) break;
            result.bytes.resize(std::min(capacity, filled * 2 + 4096));
        }
        const ssize_t got = ::read(fd.get(), result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error = errno;
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    result.bytes.resize(filled);
    if (static_cast<std::int64_t>(filled) > limit) {
        result.tooLarge = static_cast<std::int64_t>(filled);
        result.bytes.clear();
    }
    return result;
}

bool nestedDeeperThan(std::string_view json, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t index = 0; index < json.size(); ++index) {
        const char c = json[index];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++index;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[[" returns true at the third bracket.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above depth 0, so a stray closer cannot wrap the unsigned count.
            --depth;
        }
    }
    return false;
}

} // namespace kuvo::BoundedFile
