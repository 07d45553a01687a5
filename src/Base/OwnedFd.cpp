/*
 * Updates the stored descriptor before calling ::close on the old one.
 */
#include "Base/OwnedFd.h"

#include <cerrno>
#include <unistd.h>

namespace kuvo {

void OwnedFd::reset(int fd) noexcept {
    const int old = std::exchange(fd_, fd);
    // Resetting to the descriptor already held keeps it open.
    if (old >= 0 && old != fd) ::close(old);
}

int OwnedFd::close() noexcept {
    const int fd = release();
    if (fd < 0) return 0;
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace kuvo
