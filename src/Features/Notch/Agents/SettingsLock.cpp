/*
 * Opens the lock file, polls for an exclusive flock until a deadline and returns an owner that
 * unlocks and closes it on destruction.
 */
#include "Features/Notch/Agents/SettingsLock.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

namespace kuvo {

std::unique_ptr<SettingsLock> SettingsLock::take(const std::string& path, double timeoutSeconds) {
    OwnedFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        // Checked only after a failed try, so a zero timeout still makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::unique_ptr<SettingsLock>(new SettingsLock(std::move(fd)));
}

SettingsLock::~SettingsLock() {
    release();
}

void SettingsLock::release() {
    // Makes a second call harmless, such as the destructor's after an explicit release.
    if (!fd_) return;
    ::flock(fd_.get(), LOCK_UN);
    fd_.reset();
}

} // namespace kuvo
