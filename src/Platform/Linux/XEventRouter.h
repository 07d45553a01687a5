#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace kuvo {

// Which events a subscriber wants. Response types are compared without the sent-event bit, so events sent
// by other clients (client messages) match too.
struct XEventFilter {
    std::uint8_t responseType = 0;  // 0: the X errors of requests that were not checked
    xcb_window_t window = XCB_NONE; // core events only: those reported on this window; XCB_NONE: any window
    std::uint8_t extension = 0;     // generic events: the extension's major opcode
    std::uint16_t genericType = 0;  // generic events: the extension's own event type

    // A core event, or an extension's event numbered from the extension's first event
    // (`firstEvent + XCB_XFIXES_SELECTION_NOTIFY`).
    static XEventFilter ofType(std::uint8_t responseType, xcb_window_t window = XCB_NONE) {
        return XEventFilter{responseType, window, 0, 0};
    }
    // A generic event (XGE) of an extension, such as XInput2's raw events.
    static XEventFilter generic(std::uint8_t majorOpcode, std::uint16_t eventType) {
        return XEventFilter{XCB_GE_GENERIC, XCB_NONE, majorOpcode, eventType};
    }
};

class XSubscription;

// Hands each event to the subscribers whose filter it matches, in the order they subscribed, and joins
// the event masks subscribers select on one window: X keeps one mask per client and window, so two
// backends selecting on the root window would otherwise overwrite each other. Main thread only.
class XEventRouter {
public:
    using Handler = std::function<void(const xcb_generic_event_t&)>;
    // Sets a window's joined event mask on the server.
    using SelectInput = std::function<void(xcb_window_t window, std::uint32_t mask)>;

    explicit XEventRouter(SelectInput selectInput);
    ~XEventRouter();
    XEventRouter(const XEventRouter&) = delete;
    XEventRouter& operator=(const XEventRouter&) = delete;

    // Delivers matching events to `handler` while the returned handle lives. With a window in the filter
    // and an `eventMask`, the window's mask for this client includes those events while the handle lives.
    // The handle may outlive the router; it then does nothing.
    XSubscription subscribe(const XEventFilter& filter, Handler handler, std::uint32_t eventMask = 0);

    // Handlers may subscribe and unsubscribe, themselves included; one unsubscribed during the delivery
    // of an event is not called for it. A handler must not destroy the router.
    void dispatch(const xcb_generic_event_t& event) const;

    // The window a core event was reported on, the one whose selection asked for it (`event` rather than
    // `window` for structure events); nothing for events without one.
    static std::optional<xcb_window_t> windowOf(const xcb_generic_event_t& event);

private:
    friend class XSubscription;
    struct State;
    std::shared_ptr<State> state_;
};

// One subscription of an XEventRouter; ends when destroyed or reset.
class XSubscription {
public:
    XSubscription() = default;
    ~XSubscription() { reset(); }
    XSubscription(XSubscription&& other) noexcept;
    XSubscription& operator=(XSubscription&& other) noexcept;
    XSubscription(const XSubscription&) = delete;
    XSubscription& operator=(const XSubscription&) = delete;

    void reset();
    // True while events can still arrive through it.
    bool isActive() const;

private:
    friend class XEventRouter;
    XSubscription(std::weak_ptr<XEventRouter::State> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}

    std::weak_ptr<XEventRouter::State> state_;
    std::uint64_t id_ = 0;
};

} // namespace kuvo
