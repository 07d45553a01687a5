/*
 * Follows real descriptors through moves, resets, release and close, asking the kernel after each
 * step whether the number is still open.
 */
#include "Base/OwnedFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kuvo {
namespace {

// F_GETFD fails on a closed number and changes nothing on an open one.
bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int openNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(OwnedFd, ClosesOnceWhateverPathTheDescriptorTakes) {
    int raw = -1;
    {
        OwnedFd fd(openNull());
        raw = fd.get();
        ASSERT_TRUE(fd);
        OwnedFd moved(std::move(fd));
        EXPECT_FALSE(fd.valid());
        EXPECT_EQ(moved.get(), raw);
        OwnedFd assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.get(), raw);
        EXPECT_TRUE(isOpen(raw));
    }
    // Asked before the next open, which could be given the same number again.
    EXPECT_FALSE(isOpen(raw));

    OwnedFd first(openNull());
    const int replaced = first.get();
    // The new descriptor is opened before the old one closes, so the two numbers differ.
    first.reset(openNull());
    EXPECT_FALSE(isOpen(replaced));
    EXPECT_TRUE(isOpen(first.get()));
    OwnedFd second(openNull());
    const int overwritten = second.get();
    second = std::move(first);
    EXPECT_FALSE(isOpen(overwritten));

    const int kept = second.release();
    EXPECT_FALSE(second);
    EXPECT_TRUE(isOpen(kept));
    // Takes back what release() left open.
    OwnedFd again(kept);
    EXPECT_EQ(again.close(), 0);
    EXPECT_FALSE(isOpen(kept));
    EXPECT_EQ(again.close(), 0); // nothing left to close
    EXPECT_EQ(OwnedFd(-1).close(), 0);
}

} // namespace
} // namespace kuvo
