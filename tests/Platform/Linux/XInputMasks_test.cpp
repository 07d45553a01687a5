/*
 * Takes shares of the event mask of a window and device, changes them, and checks what is sent
 * through the callback. The bits of all shares on the same pair are joined, and a request goes out
 * only when the joined mask changes. A share gives up its bits when it is reset or destroyed.
 */
#include "Platform/Linux/XInputMasks.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace kuvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Selected {
    xcb_window_t window;
    std::uint16_t device;
    std::uint32_t mask;
    friend bool operator==(const Selected&, const Selected&) = default;
};

class XInputMasksTest : public ::testing::Test {
protected:
    std::vector<Selected> sent;
    std::unique_ptr<XInputMasks> masks =
        std::make_unique<XInputMasks>([this](xcb_window_t window, std::uint16_t device, std::uint32_t mask) {
            sent.push_back({window, device, mask});
        });
};

TEST_F(XInputMasksTest, SharesOfOneWindowAndDeviceAreJoinedAndOnlyChangesAreSent) {
    XInputShare pointer = masks->share(1, 1);
    XInputShare keys = masks->share(1, 1);
    XInputShare otherDevice = masks->share(1, 2);
    pointer.set(0x30);
    keys.set(0x06);
    keys.set(0x06);
    pointer.set(0x32); // its new bit is already joined: no change on the server
    otherDevice.set(0x30);
    EXPECT_THAT(sent, ElementsAre(Selected{1, 1, 0x30}, Selected{1, 1, 0x36}, Selected{1, 2, 0x30}));

    sent.clear();
    pointer.reset();
    // Bit 0x02 was held by both shares and stays through `keys`; 0x30 goes with `pointer`.
    EXPECT_THAT(sent, ElementsAre(Selected{1, 1, 0x06}));
    sent.clear();
    { const XInputShare gone = std::move(keys); }
    // The last share ended with the block above, and 0 is sent to clear the selection.
    EXPECT_THAT(sent, ElementsAre(Selected{1, 1, 0}));
}

TEST_F(XInputMasksTest, AShareMayOutliveItsMasks) {
    XInputShare share = masks->share(1, 1);
    share.set(0x10);
    // From here on the share has nothing to report to, so set() and reset() must do nothing.
    masks.reset();
    share.set(0x20);
    share.reset();
    EXPECT_THAT(sent, ElementsAre(Selected{1, 1, 0x10}));
}

TEST_F(XInputMasksTest, AnEmptyShareSendsNothing) {
    XInputShare share = masks->share(1, 1);
    // Nothing was selected before, so 0 is no change.
    share.set(0);
    share.reset();
    EXPECT_THAT(sent, IsEmpty());
}

} // namespace
} // namespace kuvo
