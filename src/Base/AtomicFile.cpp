#include "Base/AtomicFile.h"

#include "Base/OwnedFd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

} // namespace

Result write(const std::string& path, std::string_view bytes, Options options) {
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

    std::string pattern = (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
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
