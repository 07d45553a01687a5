#pragma once

#include "Base/OwnedFd.h"

#include <memory>
#include <string>

namespace kuvo {

// An exclusive advisory lock on a file kept beside the agent tool's settings, held while the object lives.
// Taking it can wait for seconds: never on the main thread.
class SettingsLock {
public:
    // Tries without blocking every 50 ms until the timeout; nothing when the lock stays taken.
    static std::unique_ptr<SettingsLock> take(const std::string& path, double timeoutSeconds);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    void release();
    int fd() const { return fd_.get(); }

private:
    explicit SettingsLock(OwnedFd fd) : fd_(std::move(fd)) {}
    OwnedFd fd_;
};

} // namespace kuvo
