#pragma once

#include <utility>

namespace kuvo {

// Owns one file descriptor and closes it exactly once. Move-only; -1 means empty.
class OwnedFd {
public:
    OwnedFd() noexcept = default;
    explicit OwnedFd(int fd) noexcept : fd_(fd) {}
    ~OwnedFd() { reset(); }
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the descriptor up without closing it.
    [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }
    // Closes the one held (if any) and takes `fd`.
    void reset(int fd = -1) noexcept;
    // Closes now and says how that went: 0, or the errno of close(2). A failed close still gives the
    // descriptor up (Linux never leaves it open), so it is never retried.
    int close() noexcept;

private:
    int fd_ = -1;
};

} // namespace kuvo
