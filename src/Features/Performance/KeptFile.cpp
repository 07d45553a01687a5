#include "Features/Performance/KeptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo {

namespace {
constexpr std::size_t keptChunk = 4096;
// Nothing read here is near this; a larger file is not one of ours.
constexpr std::size_t keptLargest = 16 * 1024 * 1024;
} // namespace

KeptFile::KeptFile(std::string path) : path_(std::move(path)) {}

bool KeptFile::read(std::string& buffer) {
    buffer.clear();
    if (fd_) {
        // A link count of 0: the file was removed, or another was moved over its name.
        struct stat status {};
        if (::fstat(fd_.get(), &status) != 0 || status.st_nlink == 0) fd_.reset();
    }
    if (!fd_) fd_.reset(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd_) return false;
    if (readOpen(buffer)) return true;
    fd_.reset(); // opened afresh next time
    buffer.clear();
    return false;
}

bool KeptFile::readOpen(std::string& buffer) {
    for (;;) {
        const std::size_t used = buffer.size();
        if (used >= keptLargest) return false;
        buffer.resize(used + keptChunk);
        const ssize_t got = ::pread(fd_.get(), buffer.data() + used, keptChunk, off_t(used));
        if (got < 0) return false;
        buffer.resize(used + std::size_t(got));
        if (got == 0) return true;
    }
}

} // namespace kuvo
