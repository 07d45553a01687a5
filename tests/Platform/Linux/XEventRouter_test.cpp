/*
 * Feeds hand-built xcb events into a router and checks which handlers run, in what order, and
 * which event masks the router asks for. The fixture's handlers write their names into `delivered`
 * and the router's callback writes into `selections`, so no X server is needed. A subscription
 * lasts as long as its handle: resetting, destroying or overwriting the handle stops the delivery
 * and can shrink the window's mask. Handlers run inside dispatch(), so results can be read as soon
 * as it returns.
 */
#include "Platform/Linux/XEventRouter.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kuvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The xcb event structs are plain C types that begin with response_type, so a specific event can
// be viewed as the generic one. The result refers to the argument: a temporary lives until the end
// of the full expression, long enough for deliver() to return.
template <class Event> const xcb_generic_event_t& generic(const Event& event) {
    return reinterpret_cast<const xcb_generic_event_t&>(event);
}

xcb_property_notify_event_t propertyNotify(xcb_window_t window, bool sent = false) {
    xcb_property_notify_event_t event{};
    // The top bit marks an event made by SendEvent: property notify is 28, so a sent one carries
    // 28 | 0x80 = 156. The router has to ignore that bit when it matches types.
    event.response_type = static_cast<std::uint8_t>(XCB_PROPERTY_NOTIFY | (sent ? 0x80 : 0));
    event.window = window;
    return event;
}

// One mask request as the router made it; the equality lets ElementsAre compare whole entries.
struct Selection {
    xcb_window_t window;
    std::uint32_t mask;
    friend bool operator==(const Selection&, const Selection&) = default;
};

class XEventRouterTest : public ::testing::Test {
protected:
    // Subscribes under a name that the handler writes into `delivered`.
    XSubscription subscribe(std::string name, const XEventFilter& filter, std::uint32_t mask = 0) {
        // The returned handle owns the subscription, so a caller that drops it ends the delivery
        // at once.
        return router.subscribe(
            filter, [this, name = std::move(name)](const xcb_generic_event_t&) { delivered.push_back(name); },
            mask);
    }
    // Clears the names left by the previous event, so the result holds just the handlers that ran
    // for this one, in call order.
    std::vector<std::string> deliver(const xcb_generic_event_t& event) {
        delivered.clear();
        router.dispatch(event);
        return delivered;
    }

    std::vector<Selection> selections;
    // Declared after `selections`, so the router is destroyed while the vector its callback writes
    // to still exists.
    XEventRouter router{[this](xcb_window_t window, std::uint32_t mask) {
        selections.push_back({window, mask});
    }};
    std::vector<std::string> delivered;
};

TEST_F(XEventRouterTest, EachSubscriberGetsOnlyTheEventsItsFilterNames) {
    // A server gives out extension numbers at run time, so the filters and events here only have
    // to agree on them, with the event number clear of the core events.
    constexpr std::uint8_t xinputOpcode = 131;
    constexpr std::uint8_t xfixesFirstEvent = 87;
    // The array keeps the handles alive through all the deliveries below.
    const XSubscription subscriptions[] = {
        subscribe("property of 1", XEventFilter::ofType(XCB_PROPERTY_NOTIFY, 1)),
        subscribe("any property", XEventFilter::ofType(XCB_PROPERTY_NOTIFY)),
        subscribe("key on root", XEventFilter::ofType(XCB_KEY_PRESS, 5)),
        subscribe("raw motion", XEventFilter::generic(xinputOpcode, 17)),
        subscribe("selection owner", XEventFilter::ofType(xfixesFirstEvent)),
        subscribe("errors", XEventFilter::ofType(0)),
    };

    xcb_key_press_event_t keyOnRoot{};
    keyOnRoot.response_type = XCB_KEY_PRESS;
    keyOnRoot.event = 5;
    keyOnRoot.child = 1; // not the window the grab reported on
    xcb_key_press_event_t keyElsewhere = keyOnRoot;
    keyElsewhere.event = 6;
    xcb_ge_generic_event_t rawMotion{};
    // Generic events share one type and are told apart by extension and event_type. Each copy
    // below changes just one of the two, so a filter that ignored either would be caught.
    rawMotion.response_type = XCB_GE_GENERIC;
    rawMotion.extension = xinputOpcode;
    rawMotion.event_type = 17;
    xcb_ge_generic_event_t otherExtension = rawMotion;
    otherExtension.extension = xinputOpcode + 1;
    xcb_ge_generic_event_t otherType = rawMotion;
    otherType.event_type = 18;
    xcb_generic_event_t selectionNotify{};
    selectionNotify.response_type = xfixesFirstEvent;
    xcb_generic_error_t error{};
    // xcb hands over errors with type 0, which is why a filter for type 0 receives them.
    error.response_type = 0;
    error.error_code = XCB_WINDOW;
    // No filter names this type, although its window is one that the first filter names.
    xcb_map_notify_event_t unwanted{};
    unwanted.response_type = XCB_MAP_NOTIFY;
    unwanted.event = 1;

    EXPECT_THAT(deliver(generic(propertyNotify(1))), ElementsAre("property of 1", "any property"));
    EXPECT_THAT(deliver(generic(propertyNotify(2))), ElementsAre("any property"));
    // Sent by another client: the same event.
    EXPECT_THAT(deliver(generic(propertyNotify(1, true))), ElementsAre("property of 1", "any property"));
    EXPECT_THAT(deliver(generic(keyOnRoot)), ElementsAre("key on root"));
    EXPECT_THAT(deliver(generic(keyElsewhere)), IsEmpty());
    EXPECT_THAT(deliver(generic(rawMotion)), ElementsAre("raw motion"));
    EXPECT_THAT(deliver(generic(otherExtension)), IsEmpty());
    EXPECT_THAT(deliver(generic(otherType)), IsEmpty());
    EXPECT_THAT(deliver(selectionNotify), ElementsAre("selection owner"));
    EXPECT_THAT(deliver(generic(error)), ElementsAre("errors"));
    EXPECT_THAT(deliver(generic(unwanted)), IsEmpty());
}

TEST_F(XEventRouterTest, AnEndedSubscriptionGetsNothingMore) {
    const auto filter = XEventFilter::ofType(XCB_PROPERTY_NOTIFY);
    XSubscription first = subscribe("first", filter);
    // The optional lets the handle itself be destroyed in mid-test, while first.reset() ends a
    // subscription and keeps its handle.
    std::optional<XSubscription> second = subscribe("second", filter);
    EXPECT_THAT(deliver(generic(propertyNotify(1))), ElementsAre("first", "second"));

    first.reset();
    EXPECT_FALSE(first.isActive());
    EXPECT_THAT(deliver(generic(propertyNotify(1))), ElementsAre("second"));
    second.reset(); // destroyed
    EXPECT_THAT(deliver(generic(propertyNotify(1))), IsEmpty());

    // Moving hands the delivery over; the moved-from handle no longer ends it.
    XSubscription moved = subscribe("moved", filter);
    XSubscription target = std::move(moved);
    moved.reset();
    EXPECT_TRUE(target.isActive());
    EXPECT_THAT(deliver(generic(propertyNotify(1))), ElementsAre("moved"));
    // The right side is evaluated first, so both subscriptions exist for a moment before the
    // assignment ends the old one.
    target = subscribe("replacement", filter); // the old one ends
    EXPECT_THAT(deliver(generic(propertyNotify(1))), ElementsAre("replacement"));
}

TEST_F(XEventRouterTest, HandlersMayEndSubscriptionsWhileAnEventIsDelivered) {
    const auto filter = XEventFilter::ofType(XCB_PROPERTY_NOTIFY);
    // Declared before the handler is made, because it captures all three by reference.
    XSubscription self, later, added;
    int selfCalls = 0;
    self = router.subscribe(filter, [&](const xcb_generic_event_t&) {
        ++selfCalls;
        self.reset(); // its own handler is running
        later.reset();
        // Subscribes while the router is still delivering, which must not upset the delivery in
        // progress.
        added = subscribe("added", filter);
    });
    later = subscribe("later", filter);

    // The handler of `self` counts its calls but writes no name, so an empty list together with
    // one call shows that it ran alone.
    EXPECT_THAT(deliver(generic(propertyNotify(1))), IsEmpty()); // neither "later" nor the one just added
    EXPECT_EQ(selfCalls, 1);
    EXPECT_THAT(deliver(generic(propertyNotify(1))), ElementsAre("added"));
    EXPECT_EQ(selfCalls, 1);
}

TEST_F(XEventRouterTest, MasksOnAWindowAreJoinedAcrossSubscribers) {
    constexpr xcb_window_t root = 10;
    constexpr std::uint32_t property = XCB_EVENT_MASK_PROPERTY_CHANGE;
    constexpr std::uint32_t structure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    XSubscription windows = subscribe("windows", XEventFilter::ofType(XCB_PROPERTY_NOTIFY, root), property);
    XSubscription maps = subscribe("maps", XEventFilter::ofType(XCB_MAP_NOTIFY, root), structure);
    XSubscription again = subscribe("again", XEventFilter::ofType(XCB_PROPERTY_NOTIFY, root), property);
    XSubscription other = subscribe("other", XEventFilter::ofType(XCB_PROPERTY_NOTIFY, 11), property);
    // A mask without a window selects nothing.
    XSubscription anywhere = subscribe("anywhere", XEventFilter::ofType(XCB_PROPERTY_NOTIFY), structure);
    // Selecting events replaces a client's whole mask on a window, so the router has to send the
    // union. Root gets 0x400000, then 0x400000 | 0x80000 = 0x480000. `again` adds no new bit and
    // `anywhere` names no window, so five subscriptions make three requests.
    EXPECT_THAT(selections, ElementsAre(Selection{root, property}, Selection{root, property | structure},
                                        Selection{11, property}));

    selections.clear();
    windows.reset(); // "again" still wants property changes
    EXPECT_THAT(selections, IsEmpty());
    again.reset();
    maps.reset();
    other.reset();
    // Each request carries the full mask that is left, not the bits removed. Ending `again` leaves
    // the structure bit on root, ending `maps` leaves 0, and that 0 is sent too so that the window
    // stops reporting.
    EXPECT_THAT(selections, ElementsAre(Selection{root, structure}, Selection{root, 0}, Selection{11, 0}));
}

TEST(XSubscriptionAfterTheRouter, EndsQuietly) {
    int selections = 0;
    XSubscription subscription;
    {
        XEventRouter router([&](xcb_window_t, std::uint32_t) { ++selections; });
        // Kept by a handle outside the block, so the router is destroyed before its subscription.
        subscription = router.subscribe(
            XEventFilter::ofType(XCB_PROPERTY_NOTIFY, 1), [](const auto&) {}, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    EXPECT_FALSE(subscription.isActive());
    subscription.reset();
    // The one request came from subscribe(); neither the router's end nor the late reset() sends
    // another.
    EXPECT_EQ(selections, 1);
}

} // namespace
} // namespace kuvo
