/*
 * Checks how button input becomes pointer event types. There are two ways in: press() and
 * release() with a button number and a device, and sample() with the polled left and right states.
 * Both change the held state that motion() reads to choose between a move and a drag, so the order
 * of calls within a test matters.
 */
#include "Platform/Linux/PointerButtons.h"

#include <gmock/gmock.h>

namespace kuvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Type = PointerEventType;

TEST(PointerButtons, XButtonsGiveTheirKinds) {
    struct Case {
        std::uint32_t button;
        std::optional<Type> press, release;
    };
    const Case cases[] = {
        {1, Type::leftMouseDown, Type::leftMouseUp},
        {3, Type::rightMouseDown, Type::rightMouseUp},
        {2, std::nullopt, std::nullopt},
        // The wheel: one step is one press, its release says nothing.
        {4, Type::scrollWheel, std::nullopt},
        {5, Type::scrollWheel, std::nullopt},
        {6, Type::scrollWheel, std::nullopt},
        {7, Type::scrollWheel, std::nullopt},
        {8, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh object for each row, so that the motion check at the end shows whether this
        // button alone left anything held.
        PointerButtons buttons;
        EXPECT_EQ(buttons.press(c.button), c.press) << "button " << c.button;
        EXPECT_EQ(buttons.release(c.button), c.release) << "button " << c.button;
        EXPECT_EQ(buttons.motion(), Type::mouseMoved) << "button " << c.button;
    }
}

TEST(PointerButtons, MotionIsADragWhileAnyDeviceHoldsTheLeftButton) {
    PointerButtons buttons;
    // The right button, held by device 7, does not turn motion into a drag.
    buttons.press(3, 7);
    EXPECT_EQ(buttons.motion(), Type::mouseMoved);
    buttons.press(1, 7);
    // Two devices now hold the left button. Holders must be tracked per device, because the
    // release from 7 below has to leave the one from 9 in force.
    buttons.press(1, 9);
    EXPECT_EQ(buttons.motion(), Type::leftMouseDragged);
    buttons.release(1, 7);
    EXPECT_EQ(buttons.motion(), Type::leftMouseDragged);
    buttons.release(1, 9);
    EXPECT_EQ(buttons.motion(), Type::mouseMoved);
    // A release never pressed while listening lets nothing go wrong.
    EXPECT_EQ(buttons.release(1, 9), Type::leftMouseUp);
    EXPECT_FALSE(buttons.leftDown());
}

TEST(PointerButtons, APressHeldBeforeListeningEndsWithAnyDevicesRelease) {
    PointerButtons buttons;
    // The left button is marked as held with no device known, so the release from device 4, which
    // never pressed it, has to end the drag.
    buttons.reset(true);
    EXPECT_EQ(buttons.motion(), Type::leftMouseDragged);
    EXPECT_EQ(buttons.release(1, 4), Type::leftMouseUp);
    EXPECT_EQ(buttons.motion(), Type::mouseMoved);
}

TEST(PointerButtons, PollingGivesTheChangesSinceTheLastSample) {
    PointerButtons buttons;
    EXPECT_THAT(buttons.sample(false, false), IsEmpty());
    EXPECT_THAT(buttons.sample(true, false), ElementsAre(Type::leftMouseDown));
    EXPECT_EQ(buttons.motion(), Type::leftMouseDragged);
    EXPECT_THAT(buttons.sample(true, true), ElementsAre(Type::rightMouseDown));
    // Both buttons change within one sample, which gives two events, the left one first.
    EXPECT_THAT(buttons.sample(false, false), ElementsAre(Type::leftMouseUp, Type::rightMouseUp));
    EXPECT_THAT(buttons.sample(false, false), IsEmpty());
    EXPECT_EQ(buttons.motion(), Type::mouseMoved);
}

} // namespace
} // namespace kuvo
