/*
 * Wraps one connection to the X server and feeds its events into Qt's event loop. The socket
 * notifier drives readSocket(), and dispatchQueued() runs before the loop blocks; both pass events
 * through dispatch() to router_, where subscribers are served. Atoms and the XInput and XFixes
 * versions are asked for once and kept. When the connection fails, noticeBreak() sets broken_ for
 * good, and isAvailable() is what the other methods test before they send anything.
 */
#include "Platform/Linux/XConnection.h"

#include "Platform/Linux/XReply.h"

#include <QAbstractEventDispatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <algorithm>
#include <utility>
#include <vector>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcX11, "com.kelvorand.kuvo.control.x11")

XConnection::XConnection(const QByteArray& displayName)
    : router_([this](xcb_window_t window, std::uint32_t mask) {
          // The window may be gone already (one being unfollowed often is): its error is of no interest.
          xcb_discard_reply(
              get(), xcb_change_window_attributes_checked(get(), window, XCB_CW_EVENT_MASK, &mask).sequence);
      }),
      xinputMasks_([this](xcb_window_t window, std::uint16_t device, std::uint32_t mask) {
          // The request expects the mask bits right behind the header; the 1 is their length in
          // 32-bit words.
          struct {
              xcb_input_event_mask_t head;
              std::uint32_t bits;
          } selection{{device, 1}, mask};
          xcb_input_xi_select_events(get(), window, 1, &selection.head);
      }) {
    int screenNumber = 0;
    connection_.reset(xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber));
    if (xcb_connection_has_error(get())) {
        qCInfo(lcX11) << "sin conexión al servidor X"
                      << (displayName.isEmpty() ? qgetenv("DISPLAY") : displayName).constData();
        broken_ = true;
        return;
    }
    // Walks to the screen the display name chose, stopping at the last one if the number is too
    // high.
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(get()));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    screen_ = screens.data;

    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(get()), QSocketNotifier::Read);
    // The notifier is the context of both connections, so destroying it ends them together.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readSocket(); });
    // A reply read from the socket may bring events with it into xcb's queue, and the socket does not
    // signal those; requests wait in xcb's buffer until flushed. Both are done before the loop waits.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, notifier_.get(),
                         [this] { dispatchQueued(); });
}

XConnection::~XConnection() {
    // Goes first, so that neither the socket nor the dispatcher can call into an object being torn
    // down.
    notifier_.reset();
    if (isAvailable()) xcb_flush(get());
}

// Asks xcb as well, since an error can show there before noticeBreak() has set broken_.
bool XConnection::isAvailable() const {
    return !broken_ && !xcb_connection_has_error(get());
}

bool XConnection::intern(std::span<const std::string_view> names) {
    if (!isAvailable()) return false;
    // All requests are sent before any reply is read, so many new names cost one round trip;
    // cached names cost none.
    std::vector<std::pair<std::string_view, xcb_intern_atom_cookie_t>> pending;
    for (const std::string_view name : names)
        if (!atoms_.contains(name))
            pending.emplace_back(
                name, xcb_intern_atom(get(), 0, static_cast<std::uint16_t>(name.size()), name.data()));
    for (const auto& [name, cookie] : pending)
        if (const XReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(get(), cookie, nullptr)})
            atoms_.emplace(std::string(name), reply->atom);
    // True only if every name now has an atom; an empty list gives true.
    return std::all_of(names.begin(), names.end(),
                       [this](std::string_view name) { return atoms_.contains(name); });
}

// The first use of a name waits for the server. A failure gives XCB_ATOM_NONE and is not cached,
// so the next call asks again.
xcb_atom_t XConnection::atom(std::string_view name) {
    auto found = atoms_.find(name);
    if (found == atoms_.end()) {
        intern({name});
        found = atoms_.find(name);
    }
    return found == atoms_.end() ? xcb_atom_t{XCB_ATOM_NONE} : found->second;
}

// Sends the queries without waiting; extension() picks up the answers later, and would otherwise
// wait for each in turn.
void XConnection::prefetch(std::initializer_list<xcb_extension_t*> extensions) {
    if (!isAvailable()) return;
    for (xcb_extension_t* id : extensions)
        xcb_prefetch_extension_data(get(), id);
}

std::optional<XExtension> XConnection::extension(xcb_extension_t& id) const {
    if (!isAvailable()) return std::nullopt;
    // The data belongs to xcb and must not be freed; its numbers are copied out below.
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(get(), &id);
    if (!data || !data->present) return std::nullopt;
    return XExtension{data->major_opcode, data->first_event, data->first_error};
}

std::optional<XExtension> XConnection::xinput2() {
    // The outer optional says whether the question was asked, the inner one its answer, so "not
    // there" is remembered too.
    if (xinput2_) return *xinput2_;
    std::optional<XExtension> result = extension(xcb_input_id);
    if (result) {
        const XReply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(get(), xcb_input_xi_query_version(get(), 2, 2), nullptr));
        // Takes 2.2 and up: 2.1 fails, 3.0 passes.
        if (!version || version->major_version < 2 ||
            (version->major_version == 2 && version->minor_version < 2))
            result.reset();
    }
    xinput2_ = result;
    return result;
}

std::optional<XExtension> XConnection::xfixes() {
    if (xfixes_) return *xfixes_;
    std::optional<XExtension> result = extension(xcb_xfixes_id);
    if (result) {
        // Also tells the server which version this client speaks, which XFixes wants before its
        // other requests.
        const XReply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(get(), xcb_xfixes_query_version(get(), 5, 0), nullptr));
        if (!version || version->major_version < 1) result.reset();
    }
    xfixes_ = result;
    return result;
}

// Selecting directly would replace this connection's earlier mask for the same window and device,
// so callers share one through xinputMasks_.
XInputShare XConnection::selectXInput(xcb_window_t window, std::uint16_t device) {
    return xinputMasks_.share(window, device);
}

XSubscription XConnection::subscribe(const XEventFilter& filter, XEventRouter::Handler handler,
                                     std::uint32_t eventMask) {
    return router_.subscribe(filter, std::move(handler), eventMask);
}

void XConnection::flush() {
    if (isAvailable()) xcb_flush(get());
}

void XConnection::readSocket() {
    // A null event means either that none is left or that the connection broke; noticeBreak()
    // tells the two apart.
    while (const XEvent event{xcb_poll_for_event(get())})
        dispatch(*event);
    noticeBreak();
}

void XConnection::dispatchQueued() {
    if (!isAvailable()) return;
    xcb_flush(get());
    // Takes only what xcb has already read; the socket itself is left to readSocket().
    while (const XEvent event{xcb_poll_for_queued_event(get())})
        dispatch(*event);
    noticeBreak();
}

void XConnection::dispatch(const xcb_generic_event_t& event) {
    if (event.response_type == 0) {
        // An unchecked request failed, often on a window that has gone meanwhile.
        const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
        qCDebug(lcX11) << "error X" << error.error_code << "de la petición" << error.major_code << "/"
                       << error.minor_code;
    }
    // Errors are passed on to the router as well as logged.
    router_.dispatch(event);
}

void XConnection::noticeBreak() {
    // The broken_ test keeps the warning to one per connection.
    if (broken_ || !xcb_connection_has_error(get())) return;
    broken_ = true;
    qCWarning(lcX11) << "conexión con el servidor X perdida: atajos y ventanas dejan de funcionar";
    // A closed socket stays readable, so the notifier would otherwise fire without end.
    if (notifier_) notifier_->setEnabled(false);
}

} // namespace kuvo
