// The shared pointer monitors of the notch panels.

#include "Fakes/FakePointerEvents.h"
#include "Features/Notch/MouseEventHub.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using Side = FakePointerEvents::Side;
using Source = MouseEventHub::Source;
using Type = PointerEventType;

// One delivered event with the name of the subscriber that got it. The defaulted comparison lets a
// test check the whole sequence, order included, against a list.
struct Heard {
    std::string who;
    Type type;
    Source source;
    bool operator==(const Heard&) const = default;
};

class MouseEventHubTest : public ::testing::Test {
protected:
    // The handler keeps its own copy of the name but points back at the fixture, so a hub must not
    // outlive the test. Each test holds its hub as a local.
    MouseEventHub::Handler recorder(std::string who) {
        return [this, who](Type type, Source source) { heard.push_back({who, type, source}); };
    }

    FakePointerEvents events;
    std::vector<Heard> heard;
};

TEST_F(MouseEventHubTest, MonitorsLiveWhileAnyoneSubscribes) {
    MouseEventHub hub(events);
    EXPECT_TRUE(events.monitors().empty());
    const auto first = hub.subscribe(recorder("a"));
    ASSERT_EQ(events.monitors().size(), 2u);
    EXPECT_EQ(events.monitors().at(1).side, Side::global);
    // The masks differ by one bit, 0x02: the global side asks for one kind of event more than the
    // local one.
    EXPECT_EQ(events.monitors().at(1).mask, 0x62u);
    EXPECT_EQ(events.monitors().at(2).side, Side::local);
    EXPECT_EQ(events.monitors().at(2).mask, 0x60u);
    const auto second = hub.subscribe(recorder("b"));
    // The second subscriber shares the two monitors already there. They are taken down only when
    // the last subscriber leaves, the global one first.
    EXPECT_EQ(events.addCalls, 2);
    hub.unsubscribe(first);
    EXPECT_TRUE(events.removed.empty());
    hub.unsubscribe(second);
    EXPECT_EQ(events.removed, (std::vector<PointerEvents::MonitorId>{1, 2}));
    EXPECT_FALSE(hub.hasMonitors());
    // Unknown and repeated tokens change nothing.
    hub.unsubscribe(second);
    hub.unsubscribe(MouseEventHub::Token{42});
    EXPECT_EQ(events.removed.size(), 2u);
}

TEST_F(MouseEventHubTest, SubscribeUnsubscribeSubscribeReinstallsWithFreshTokens) {
    MouseEventHub hub(events);
    const auto first = hub.subscribe(recorder("a"));
    hub.unsubscribe(first);
    const auto second = hub.subscribe(recorder("a"));
    // Token values count up and are not used again, so an old token can never remove a later
    // subscriber. The monitors are installed anew, 2 + 2 = 4 calls.
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(second.value, 2);
    EXPECT_EQ(events.addCalls, 4);
    EXPECT_EQ(events.monitors().size(), 2u);
}

TEST_F(MouseEventHubTest, ASubscriberRemovedDuringAnEventIsNotCalledForIt) {
    MouseEventHub hub(events);
    // Held by reference in the first handler and filled in only after the second subscription, so
    // the handler sees the real token when the event comes.
    MouseEventHub::Token b{0};
    hub.subscribe([&](Type type, Source source) {
        heard.push_back({"a", type, source});
        hub.unsubscribe(b);
        // Joins now, hears only the next event.
        hub.subscribe(recorder("c"));
    });
    b = hub.subscribe(recorder("b"));
    events.send(Side::global, Type::mouseMoved);
    // The hub must skip a subscriber removed earlier in the same round, and must not reach one
    // added during it, even though the handlers change the list while it is being walked.
    EXPECT_EQ(heard, (std::vector<Heard>{{"a", Type::mouseMoved, Source::global}}));
}

TEST_F(MouseEventHubTest, OnlyPressesMovesAndDragsReachTheSubscribers) {
    MouseEventHub hub(events);
    hub.subscribe(recorder("a"));
    for (const Type type : {Type::leftMouseDown, Type::leftMouseUp, Type::rightMouseDown, Type::rightMouseUp,
                            Type::mouseMoved, Type::leftMouseDragged, Type::scrollWheel}) {
        // Seven kinds sent to both sides make 14 events, of which five are heard.
        events.send(Side::global, type);
        events.send(Side::local, type);
    }
    // A press over our own window is the window's alone.
    EXPECT_EQ(heard, (std::vector<Heard>{{"a", Type::leftMouseDown, Source::global},
                                         {"a", Type::mouseMoved, Source::global},
                                         {"a", Type::mouseMoved, Source::local},
                                         {"a", Type::leftMouseDragged, Source::global},
                                         {"a", Type::leftMouseDragged, Source::local}}));
}

TEST_F(MouseEventHubTest, ARefusedMonitorIsTriedAgainByTheNextSubscriber) {
    events.refuseGlobal = true;
    events.refuseLocal = true;
    MouseEventHub hub(events);
    hub.subscribe(recorder("a"));
    EXPECT_FALSE(hub.hasMonitors());
    // One side alone still works.
    events.refuseLocal = false;
    const auto b = hub.subscribe(recorder("b"));
    ASSERT_EQ(events.monitors().size(), 1u);
    events.send(Side::local, Type::mouseMoved);
    // The earlier subscriber was kept although its monitors were refused, so the one local event
    // reaches both.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(events.addCalls, 4);
    // A new try is made only while there is no monitor at all. With the local one in place, the
    // refused global one is not asked for again, and the count stays at 2 + 2.
    hub.subscribe(recorder("c"));
    EXPECT_EQ(events.addCalls, 4);
    hub.unsubscribe(b);
}

TEST_F(MouseEventHubTest, GoingAwayRemovesItsMonitors) {
    {
        // The inner block ends the hub with a subscriber still on it, so the removal comes from
        // the destructor.
        MouseEventHub hub(events);
        hub.subscribe(recorder("a"));
    }
    EXPECT_TRUE(events.monitors().empty());
    events.send(Side::global, Type::mouseMoved);
    EXPECT_TRUE(heard.empty());
}

} // namespace
} // namespace kuvo
