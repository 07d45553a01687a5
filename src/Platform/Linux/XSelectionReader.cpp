#include "Platform/Linux/XSelectionReader.h"

#include "Platform/Linux/XReply.h"

#include <algorithm>
#include <poll.h>
#include <utility>
#include <vector>

#include <xcb/xfixes.h>

namespace kuvo {
namespace {

// More targets than any real owner offers; the rest are ignored.
constexpr std::size_t maxTargets = 256;
// A TARGETS answer larger than this is not read.
constexpr qsizetype maxTargetsBytes = 64 * 1024;
// Property reads in pieces of this many 32-bit units.
constexpr std::uint32_t chunkUnits = 1u << 20;

} // namespace

XSelectionReader::XSelectionReader() : connection_(xcb_connect(nullptr, nullptr)) {
    if (!isAvailable()) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
    if (!screen) return;
    root_ = screen->root;
    clipboard_ = atom("CLIPBOARD");
    property_ = atom("KUVO_SELECTION");
    second_ = atom("KUVO_SELECTION_2");
    incr_ = atom("INCR");
    renewWindow();
}

XSelectionReader::~XSelectionReader() {
    if (isAvailable() && window_ != XCB_NONE) {
        xcb_destroy_window(connection_.get(), window_);
        xcb_flush(connection_.get());
    }
}

bool XSelectionReader::isAvailable() const {
    return connection_ && !xcb_connection_has_error(connection_.get());
}

void XSelectionReader::renewWindow() {
    xcb_connection_t* c = connection_.get();
    if (window_ != XCB_NONE) xcb_destroy_window(c, window_);
    window_ = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

xcb_atom_t XSelectionReader::atom(const QByteArray& name) {
    // A copy lives only until the next one: each round trip saved is time to read it in.
    if (const auto known = atoms_.constFind(name); known != atoms_.cend()) return *known;
    xcb_connection_t* c = connection_.get();
    const XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr));
    if (!reply) return XCB_ATOM_NONE;
    atoms_.insert(name, reply->atom);
    return reply->atom;
}

template <class Wanted> bool XSelectionReader::waitFor(Deadline deadline, Wanted wanted) {
    xcb_connection_t* c = connection_.get();
    for (;;) {
        while (const XEvent event{xcb_poll_for_event(c)}) {
            if (keptAsOwner(*event)) continue;
            if (wanted(*event)) return true;
        }
        if (!isAvailable()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd socket{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&socket, 1, int(left.count()));
    }
}

bool XSelectionReader::followOwners() {
    if (!isAvailable() || clipboard_ == XCB_NONE) return false;
    if (ownerEvent_ != 0) return true;
    xcb_connection_t* c = connection_.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!extension || !extension->present) return false;
    // The server takes no XFixes request before the version is agreed.
    const XReply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!version) return false;
    ownerEvent_ = extension->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    xcb_xfixes_select_selection_input(c, root_, clipboard_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(c);
    return true;
}

int XSelectionReader::fileDescriptor() const {
    return isAvailable() ? xcb_get_file_descriptor(connection_.get()) : -1;
}

bool XSelectionReader::keptAsOwner(const xcb_generic_event_t& event) {
    if (ownerEvent_ == 0 || (event.response_type & 0x7f) != ownerEvent_) return false;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection == clipboard_) owners_.push_back(notify.owner);
    return true;
}

std::vector<xcb_window_t> XSelectionReader::newOwners() {
    if (isAvailable())
        while (const XEvent event{xcb_poll_for_event(connection_.get())})
            keptAsOwner(*event);
    return std::exchange(owners_, {});
}

std::optional<QByteArray> XSelectionReader::takeProperty(xcb_atom_t property, qsizetype maxBytes,
                                                         bool* incremental, bool* cut) {
    xcb_connection_t* c = connection_.get();
    QByteArray data;
    std::uint32_t offset = 0;
    for (;;) {
        // Deleting the property with its last piece tells an incremental owner to send the next one.
        const XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, offset, chunkUnits),
            nullptr));
        if (!reply) return std::nullopt;
        if (incremental) *incremental = reply->type == incr_;
        const int length = xcb_get_property_value_length(reply.get());
        if (data.size() + length > maxBytes) {
            if (!cut) return std::nullopt;
            *cut = true;
            data.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                        maxBytes - data.size());
            return data;
        }
        data.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0) return data;
        offset += std::uint32_t(length) / 4;
    }
}

QByteArrayList XSelectionReader::targets(Deadline deadline) {
    QByteArrayList names;
    if (!isAvailable()) return names;
    const auto data = fetch(QByteArrayLiteral("TARGETS"), maxTargetsBytes, deadline);
    return data ? targetNames(*data) : names;
}

std::pair<QByteArrayList, std::optional<QByteArray>>
XSelectionReader::targetsAnd(const QByteArray& target, qsizetype maxBytes, Deadline deadline) {
    if (!isAvailable() || window_ == XCB_NONE) return {};
    xcb_connection_t* c = connection_.get();
    const xcb_atom_t targetsAtom = atom("TARGETS"), wanted = atom(target);
    xcb_delete_property(c, window_, property_);
    xcb_delete_property(c, window_, second_);
    xcb_convert_selection(c, window_, clipboard_, targetsAtom, property_, XCB_CURRENT_TIME);
    xcb_convert_selection(c, window_, clipboard_, wanted, second_, XCB_CURRENT_TIME);
    xcb_flush(c);

    std::optional<bool> targetsConverted, wantedConverted;
    const bool answered = waitFor(deadline, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.requestor != window_ || notify.selection != clipboard_) return false;
        (notify.target == targetsAtom ? targetsConverted : wantedConverted) =
            notify.property != XCB_ATOM_NONE;
        return targetsConverted && wantedConverted;
    });
    if (!answered) {
        renewWindow();
        return {};
    }
    std::pair<QByteArrayList, std::optional<QByteArray>> result;
    if (*targetsConverted)
        if (const auto data = takeProperty(property_, maxTargetsBytes, nullptr, nullptr))
            result.first = targetNames(*data);
    if (*wantedConverted) {
        bool incremental = false;
        auto data = takeProperty(second_, maxBytes, &incremental, nullptr);
        // An incremental or oversized answer is left to `fetch`, which follows it to its end or its bound.
        if (data && !incremental)
            result.second = std::move(data);
        else
            renewWindow();
    }
    return result;
}

QByteArrayList XSelectionReader::targetNames(const QByteArray& answer) {
    QByteArrayList names;
    xcb_connection_t* c = connection_.get();
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(answer.constData());
    const std::size_t count = std::min(maxTargets, std::size_t(answer.size()) / sizeof(xcb_atom_t));
    // Names asked for only once per server: the same owners offer the same targets copy after copy.
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (std::size_t i = 0; i < count; ++i)
        if (!names_.contains(atoms[i])) asked.emplace_back(atoms[i], xcb_get_atom_name(c, atoms[i]));
    for (const auto& [atom, cookie] : asked) {
        const XReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, cookie, nullptr));
        if (reply)
            names_.insert(atom, QByteArray(xcb_get_atom_name_name(reply.get()),
                                           xcb_get_atom_name_name_length(reply.get())));
    }
    for (std::size_t i = 0; i < count; ++i)
        if (const auto name = names_.constFind(atoms[i]); name != names_.cend() && !names.contains(*name))
            names.append(*name);
    return names;
}

std::optional<QByteArray> XSelectionReader::fetch(const QByteArray& target, qsizetype maxBytes,
                                                  Deadline deadline, bool* cut) {
    if (cut) *cut = false;
    if (!isAvailable() || window_ == XCB_NONE) return std::nullopt;
    xcb_connection_t* c = connection_.get();
    const xcb_atom_t targetAtom = atom(target);
    xcb_delete_property(c, window_, property_);
    xcb_convert_selection(c, window_, clipboard_, targetAtom, property_, XCB_CURRENT_TIME);
    xcb_flush(c);

    bool converted = false;
    const bool answered = waitFor(deadline, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.requestor != window_ || notify.selection != clipboard_) return false;
        converted = notify.property != XCB_ATOM_NONE;
        return true;
    });
    if (!answered) {
        // The owner may still answer later: a new window keeps that answer away from the next read.
        renewWindow();
        return std::nullopt;
    }
    if (!converted) return std::nullopt;

    bool incremental = false;
    auto data = takeProperty(property_, maxBytes, &incremental, cut);
    if (!data || !incremental || (cut && *cut)) {
        // A transfer given up on before its end must not reach the next read.
        if (!data || (cut && *cut)) renewWindow();
        return data;
    }
    // Incremental transfer: each new value of the property is the next piece, an empty one the end.
    QByteArray whole;
    for (;;) {
        const bool more = waitFor(deadline, [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return notify.window == window_ && notify.atom == property_ &&
                   notify.state == XCB_PROPERTY_NEW_VALUE;
        });
        bool pieceCut = false;
        const auto piece =
            more ? takeProperty(property_, maxBytes - whole.size(), nullptr, cut ? &pieceCut : nullptr)
                 : std::nullopt;
        if (!piece) {
            renewWindow();
            return std::nullopt;
        }
        if (piece->isEmpty()) return whole;
        whole.append(*piece);
        if (pieceCut) {
            *cut = true;
            renewWindow();
            return whole;
        }
    }
}

} // namespace kuvo
