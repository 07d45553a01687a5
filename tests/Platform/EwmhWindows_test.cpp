#include "Platform/Linux/EwmhWindows.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// No X server at that address: the backend stays idle instead of failing.
TEST(EwmhWindowsWithoutServer, EverythingEmptyAndFalse) {
    EwmhWindows windows(QByteArrayLiteral(":9999"));
    EXPECT_FALSE(windows.isAvailable());
    EXPECT_FALSE(windows.activeWindow());
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_FALSE(windows.window(1));
    EXPECT_FALSE(windows.setFrame(1, QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(windows.activate(1));
}

} // namespace
} // namespace kuvo
