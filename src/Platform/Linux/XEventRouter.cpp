/*
 * Keeps a table of subscriptions and runs the handlers whose filter fits an event, while keeping
 * each window's event mask equal to the union of what its subscribers asked for. The table lives
 * in a State owned through the router's shared_ptr; handles hold only a weak_ptr and an id, so a
 * handle that outlives the router finds nothing to remove. Subscribing and ending a subscription
 * both go through updateMask when a mask is involved, and that is where SelectInput is called.
 */
#include "Platform/Linux/XEventRouter.h"

#include <map>
#include <utility>
#include <vector>

namespace kuvo {

namespace {

constexpr std::uint8_t sentEventBit = 0x80;

template <class Event> xcb_window_t eventField(const xcb_generic_event_t& event) {
    return reinterpret_cast<const Event&>(event).event;
}

bool matches(const XEventFilter& filter, const xcb_generic_event_t& event, std::uint8_t type) {
    if (filter.responseType != type) return false;
    // Generic events all share one response type, so the extension's opcode and its own event type
    // tell them apart. The filter's window is not consulted.
    if (type == XCB_GE_GENERIC) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        return generic.extension == filter.extension && generic.event_type == filter.genericType;
    }
    // windowOf returns nothing for errors and extension events, and nothing never equals a window,
    // so for those only a filter without a window matches.
    return filter.window == XCB_NONE || XEventRouter::windowOf(event) == filter.window;
}

} // namespace

struct XEventRouter::State {
    struct Entry {
        XEventFilter filter;
        // Shared so that a handler ending its own subscription is not destroyed while it runs.
        std::shared_ptr<const Handler> handler;
        std::uint32_t eventMask = 0;
    };

    SelectInput selectInput;
    std::map<std::uint64_t, Entry> entries; // by id: the order of subscribing
    // The mask last passed to selectInput for each window; a window without an entry has mask 0.
    std::map<xcb_window_t, std::uint32_t> selected;
    std::uint64_t nextId = 1;

    // Recomputes the union from the entries, so bits shared by two subscribers survive the end of
    // one. With 0x400000 and 0x80000 on one window the mask is 0x480000; when the first ends it
    // becomes 0x80000. If the union is unchanged, nothing is sent.
    void updateMask(xcb_window_t window) {
        std::uint32_t joined = 0;
        for (const auto& [id, entry] : entries)
            if (entry.filter.window == window) joined |= entry.eventMask;
        const auto found = selected.find(window);
        const std::uint32_t current = found == selected.end() ? 0 : found->second;
        if (joined == current) return;
        // Here joined differs from current, so a joined mask of 0 means current was not 0 and
        // found points at a real entry.
        if (joined == 0)
            selected.erase(found);
        else
            selected[window] = joined;
        selectInput(window, joined);
    }

    void remove(std::uint64_t id) {
        const auto found = entries.find(id);
        if (found == entries.end()) return;
        const xcb_window_t window = found->second.filter.window;
        const bool selecting = found->second.eventMask != 0;
        // Erased before updateMask, which would otherwise still count this entry's bits. The
        // window and flag were copied first because found is invalid afterwards.
        entries.erase(found);
        if (selecting) updateMask(window);
    }
};

XEventRouter::XEventRouter(SelectInput selectInput) : state_(std::make_shared<State>()) {
    state_->selectInput = std::move(selectInput);
}

XEventRouter::~XEventRouter() = default;

XSubscription XEventRouter::subscribe(const XEventFilter& filter, Handler handler, std::uint32_t eventMask) {
    if (filter.window == XCB_NONE) eventMask = 0; // a mask belongs to a window
    const std::uint64_t id = state_->nextId++;
    state_->entries.emplace(
        id, State::Entry{filter, std::make_shared<const Handler>(std::move(handler)), eventMask});
    if (eventMask != 0) state_->updateMask(filter.window);
    return XSubscription(state_, id);
}

void XEventRouter::dispatch(const xcb_generic_event_t& event) const {
    const auto type = static_cast<std::uint8_t>(event.response_type & ~sentEventBit);
    // Handlers may change the table, so the ids are gathered first and each is looked up again
    // before its call. A subscription added during delivery is not in the list and first sees the
    // next event.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, entry] : state_->entries)
        if (matches(entry.filter, event, type)) ids.push_back(id);
    for (const std::uint64_t id : ids) {
        const auto found = state_->entries.find(id);
        if (found == state_->entries.end()) continue; // ended by an earlier handler
        const std::shared_ptr<const Handler> handler = found->second.handler;
        (*handler)(event);
    }
}

std::optional<xcb_window_t> XEventRouter::windowOf(const xcb_generic_event_t& event) {
    switch (event.response_type & ~sentEventBit) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        // These share one layout up to `event`.
        return eventField<xcb_key_press_event_t>(event);
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        return eventField<xcb_focus_in_event_t>(event);
    case XCB_EXPOSE:
        return reinterpret_cast<const xcb_expose_event_t&>(event).window;
    case XCB_VISIBILITY_NOTIFY:
        return reinterpret_cast<const xcb_visibility_notify_event_t&>(event).window;
    // Create notices and the map and configure requests go to whoever selected on the parent, so
    // the parent is the reporting window, not the child concerned.
    case XCB_CREATE_NOTIFY:
        return reinterpret_cast<const xcb_create_notify_event_t&>(event).parent;
    case XCB_DESTROY_NOTIFY:
        return eventField<xcb_destroy_notify_event_t>(event);
    case XCB_UNMAP_NOTIFY:
        return eventField<xcb_unmap_notify_event_t>(event);
    case XCB_MAP_NOTIFY:
        return eventField<xcb_map_notify_event_t>(event);
    case XCB_MAP_REQUEST:
        return reinterpret_cast<const xcb_map_request_event_t&>(event).parent;
    case XCB_REPARENT_NOTIFY:
        return eventField<xcb_reparent_notify_event_t>(event);
    case XCB_CONFIGURE_NOTIFY:
        return eventField<xcb_configure_notify_event_t>(event);
    case XCB_CONFIGURE_REQUEST:
        return reinterpret_cast<const xcb_configure_request_event_t&>(event).parent;
    case XCB_GRAVITY_NOTIFY:
        return eventField<xcb_gravity_notify_event_t>(event);
    // Both circulate events share one layout; in the request this field holds the parent.
    case XCB_CIRCULATE_NOTIFY:
    case XCB_CIRCULATE_REQUEST:
        return eventField<xcb_circulate_notify_event_t>(event);
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
    case XCB_SELECTION_CLEAR:
        return reinterpret_cast<const xcb_selection_clear_event_t&>(event).owner;
    case XCB_SELECTION_REQUEST:
        return reinterpret_cast<const xcb_selection_request_event_t&>(event).owner;
    case XCB_SELECTION_NOTIFY:
        return reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor;
    case XCB_COLORMAP_NOTIFY:
        return reinterpret_cast<const xcb_colormap_notify_event_t&>(event).window;
    case XCB_CLIENT_MESSAGE:
        return reinterpret_cast<const xcb_client_message_event_t&>(event).window;
    default:
        return std::nullopt;
    }
}

XSubscription::XSubscription(XSubscription&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

XSubscription& XSubscription::operator=(XSubscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far before taking the new one. In `a =
        // router.subscribe(...)` the new entry already exists by now, so a mask both of them want
        // is never dropped in between. Without the self-check, assigning a handle to itself would
        // end its subscription.
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void XSubscription::reset() {
    if (const auto state = state_.lock()) state->remove(id_);
    state_.reset();
    id_ = 0;
}

bool XSubscription::isActive() const {
    const auto state = state_.lock();
    return state && state->entries.contains(id_);
}

} // namespace kuvo
