/*
 * Checks the registry that passes pointer events to handlers by side and by a mask of event types.
 * The fixture's handlers write their name into a shared list, so a test reads from it who was
 * called and in what order. The later tests change the registry from inside a running handler.
 */
#include "Platform/Linux/PointerMonitors.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kuvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Side = PointerMonitors::Side;
using Type = PointerEventType;

class PointerMonitorsTest : public ::testing::Test {
protected:
    PointerMonitors::Id add(std::string name, Side side, PointerEventMask mask) {
        return monitors.add(side, mask, [this, name = std::move(name)](const PointerEvent& event) {
            heard.push_back(name);
            where = event.location;
        });
    }
    // Clears the list first, so the result names only the monitors that heard this one event.
    std::vector<std::string> deliver(Side side, Type type) {
        heard.clear();
        monitors.deliver(side, PointerEvent{type, QPointF(3, 4)});
        return heard;
    }

    PointerMonitors monitors;
    std::vector<std::string> heard;
    QPointF where;
};

TEST_F(PointerMonitorsTest, EachMonitorHearsOnlyItsSideAndItsKinds) {
    add("global moves", Side::global, pointerEventBit(Type::mouseMoved));
    add("global presses", Side::global,
        pointerEventBit(Type::leftMouseDown) | pointerEventBit(Type::leftMouseDragged));
    add("local moves", Side::local, pointerEventBit(Type::mouseMoved));

    EXPECT_THAT(deliver(Side::global, Type::mouseMoved), ElementsAre("global moves"));
    EXPECT_EQ(where, QPointF(3, 4));
    EXPECT_THAT(deliver(Side::global, Type::leftMouseDown), ElementsAre("global presses"));
    EXPECT_THAT(deliver(Side::local, Type::mouseMoved), ElementsAre("local moves"));
    EXPECT_THAT(deliver(Side::local, Type::leftMouseDown), IsEmpty());
    EXPECT_THAT(deliver(Side::global, Type::scrollWheel), IsEmpty());

    // The wish of a side is the union of its monitors' masks.
    EXPECT_EQ(monitors.wanted(Side::global), pointerEventBit(Type::mouseMoved) |
                                                 pointerEventBit(Type::leftMouseDown) |
                                                 pointerEventBit(Type::leftMouseDragged));
    EXPECT_EQ(monitors.wanted(Side::local), pointerEventBit(Type::mouseMoved));
}

TEST_F(PointerMonitorsTest, RemovedMonitorsHearNothingAndLeaveNoWish) {
    const auto id = add("a", Side::global, pointerEventBit(Type::mouseMoved));
    EXPECT_TRUE(monitors.remove(id));
    // An id works once: removing it again, or removing an id never given out, returns false and
    // changes nothing.
    EXPECT_FALSE(monitors.remove(id));
    EXPECT_FALSE(monitors.remove(12345));
    EXPECT_THAT(deliver(Side::global, Type::mouseMoved), IsEmpty());
    EXPECT_EQ(monitors.wanted(Side::global), 0u);
}

TEST_F(PointerMonitorsTest, AHandlerChangingTheMonitorsAffectsOnlyLaterEvents) {
    const PointerEventMask moves = pointerEventBit(Type::mouseMoved);
    // Captured by reference below, since the first handler must exist before the second monitor
    // has an id.
    PointerMonitors::Id second = 0;
    monitors.add(Side::global, moves, [&](const PointerEvent&) {
        heard.push_back("first");
        monitors.remove(second);
        // Runs on every event, so each delivery registers one more "added" monitor.
        monitors.add(Side::global, moves, [&](const PointerEvent&) { heard.push_back("added"); });
    });
    second = add("second", Side::global, moves);

    // The removal counts at once: "second" is gone before its turn comes. The new monitor has to
    // wait for the next event.
    EXPECT_THAT(deliver(Side::global, Type::mouseMoved), ElementsAre("first"));
    // Only one "added" is heard, the one from the first delivery; the one registered during this
    // event is not called yet. Removing "second" again does no harm.
    EXPECT_THAT(deliver(Side::global, Type::mouseMoved), ElementsAre("first", "added"));
}

TEST_F(PointerMonitorsTest, AHandlerMayRemoveItsOwnMonitor) {
    PointerMonitors::Id self = 0;
    // The handler removes the very monitor it belongs to while it is still running, so delivery
    // must cope with its entry vanishing in the middle of the call.
    self = monitors.add(Side::local, pointerEventBit(Type::scrollWheel), [&](const PointerEvent&) {
        heard.push_back("self");
        monitors.remove(self);
    });
    EXPECT_THAT(deliver(Side::local, Type::scrollWheel), ElementsAre("self"));
    EXPECT_THAT(deliver(Side::local, Type::scrollWheel), IsEmpty());
}

} // namespace
} // namespace kuvo
