#pragma once

#include <memory>
#include <string>

namespace kuvo {

// An exclusive advisory lock on a file kept beside the agent tool's settings, held while the object lives.
class SettingsLock {
public:
    // Tries without blocking every 50 ms until the timeout; nothing when the lock stays taken.
    static std::unique_ptr<SettingsLock> take(const std::string& path, double timeoutSeconds);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    void release();
    int fd() const { return fd_; }

private:
    explicit SettingsLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace kuvo
