/*
 * Turns XFixes owner notices for one selection into a drag count and a list of type names. The
 * constructor sets up atoms, an unmapped window and two subscriptions; from then on the work is
 * done in event handlers. ownerChanged drops the previous drag's state, tries readTypeList and, if
 * that yields nothing, requests a conversion whose answer targetsArrived picks up. Both paths turn
 * atoms into text through names. The pair awaiting_ and awaited_ decides whether a late answer
 * still counts.
 */
#include "Platform/Linux/XDragPasteboard.h"

#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XProperty.h"
#include "Platform/Linux/XReply.h"

#include <QLoggingCategory>
#include <vector>

#include <xcb/xfixes.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcDrag, "com.kelvorand.kuvo.control.drag.x11")

namespace {

// More types than any source offers; a longer list is cut.
constexpr std::uint32_t dragMaxTypes = 256;

} // namespace

XDragPasteboard::XDragPasteboard(std::shared_ptr<XConnection> x, QObject* parent)
    : DragPasteboard(parent), x_(std::move(x)) {
    if (!x_ || !x_->isAvailable()) return;
    const auto xfixes = x_->xfixes();
    if (!xfixes) return;
    xcb_connection_t* c = x_->get();
    if (!x_->intern({"XdndSelection", "XdndTypeList", "TARGETS", "KUVO_DRAG_TARGETS"})) return;
    selection_ = x_->atom("XdndSelection");
    typeList_ = x_->atom("XdndTypeList");
    targets_ = x_->atom("TARGETS");
    property_ = x_->atom("KUVO_DRAG_TARGETS");

    // Assigned only after the early returns, so isAvailable() stays false unless setup got this
    // far. The window is never mapped; it is the address for the conversion's answer and holds the
    // property that answer is written to.
    requestor_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, requestor_, x_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // No window in this filter: windowOf knows none for extension events, so a filter naming one
    // would never match. Notices for other selections can arrive here too, hence the comparison in
    // ownerChanged.
    owners_ = x_->subscribe(XEventFilter::ofType(xfixes->firstEvent + XCB_XFIXES_SELECTION_NOTIFY),
                            [this](const xcb_generic_event_t& event) { ownerChanged(event); });
    answers_ = x_->subscribe(XEventFilter::ofType(XCB_SELECTION_NOTIFY, requestor_),
                             [this](const xcb_generic_event_t& event) { targetsArrived(event); });
    xcb_xfixes_select_selection_input(c, requestor_, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    x_->flush();
}

XDragPasteboard::~XDragPasteboard() {
    owners_.reset();
    answers_.reset();
    if (requestor_ != XCB_NONE && x_->isAvailable()) {
        xcb_destroy_window(x_->get(), requestor_);
        x_->flush();
    }
}

void XDragPasteboard::ownerChanged(const xcb_generic_event_t& event) {
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != selection_) return;
    // Whatever the notice says, the previous owner's types, pending answer and property
    // subscription end here, so none of them carries over into the next drag.
    types_.clear();
    awaiting_ = false;
    ownerProperties_.reset();
    owner_ = XCB_NONE;
    if (notify.subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER || notify.owner == XCB_NONE) {
        // The source is gone: what it offered is no more.
        Q_EMIT changed();
        return;
    }
    ++count_;
    owner_ = notify.owner;
    // Followed before the first read, so a list set after it still arrives.
    ownerProperties_ = x_->subscribe(
        XEventFilter::ofType(XCB_PROPERTY_NOTIFY, owner_),
        [this](const xcb_generic_event_t& event) {
            const auto& changed = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (changed.atom == typeList_ && changed.state == XCB_PROPERTY_NEW_VALUE && readTypeList()) {
                awaiting_ = false;
                Q_EMIT this->changed();
            }
        },
        XCB_EVENT_MASK_PROPERTY_CHANGE);
    if (!readTypeList()) {
        qCDebug(lcDrag) << "arrastre" << count_ << "de" << owner_ << "sin XdndTypeList: se piden TARGETS";
        awaiting_ = true;
        // The answer repeats this time, which ties it to one owner change. If one source took the
        // selection at 1000 and another at 1400, an answer stamped 1000 fails the check in
        // targetsArrived.
        awaited_ = notify.selection_timestamp;
        xcb_connection_t* c = x_->get();
        // Leftovers of an earlier conversion must not be read as this answer.
        xcb_delete_property(c, requestor_, property_);
        xcb_convert_selection(c, requestor_, selection_, targets_, property_, notify.selection_timestamp);
        x_->flush();
    }
    Q_EMIT changed();
}

bool XDragPasteboard::readTypeList() {
    xcb_connection_t* c = x_->get();
    // The server answers this itself, so it costs one round trip whatever the source does.
    const auto list =
        propertyReply(c, xcb_get_property(c, 0, owner_, typeList_, XCB_ATOM_ATOM, 0, dragMaxTypes));
    const auto listed = propertyWords(list.get(), XCB_ATOM_ATOM);
    // types_ is left as it was: ownerChanged then falls back to TARGETS, and the property handler
    // leaves a pending answer pending.
    if (listed.empty()) return false;
    types_ = names(listed);
    qCDebug(lcDrag) << "arrastre" << count_ << "de" << owner_ << types_;
    return true;
}

void XDragPasteboard::targetsArrived(const xcb_generic_event_t& event) {
    const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
    // awaiting_ is also false once XdndTypeList has turned up in the meantime, so a slower TARGETS
    // answer does not replace that list.
    if (!awaiting_ || notify.selection != selection_ || notify.time != awaited_) return;
    awaiting_ = false;
    // No signal: ownerChanged already announced this drag with an empty list, and that has not
    // changed.
    if (notify.property == XCB_NONE) {
        qCDebug(lcDrag) << "arrastre" << count_ << ": TARGETS rechazado";
        return;
    }
    xcb_connection_t* c = x_->get();
    const auto answer =
        propertyReply(c, xcb_get_property(c, 1, requestor_, notify.property, XCB_ATOM_ATOM, 0, dragMaxTypes));
    const auto offered = propertyWords(answer.get(), XCB_ATOM_ATOM);
    if (offered.empty()) return;
    types_ = names(offered);
    qCDebug(lcDrag) << "arrastre" << count_ << "ofrece" << types_;
    Q_EMIT changed();
}

QStringList XDragPasteboard::names(std::span<const xcb_atom_t> atoms) const {
    xcb_connection_t* c = x_->get();
    // Asked all at once, answered in one wait.
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const xcb_atom_t atom : atoms)
        cookies.push_back(xcb_get_atom_name(c, atom));
    QStringList result;
    for (const auto cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        const XReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, cookie, &error));
        const XError owned(error);
        // An atom whose name cannot be fetched is left out, so the result may be shorter than the
        // input.
        if (!name) continue;
        const QString text = QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                                 xcb_get_atom_name_name_length(name.get()));
        if (!result.contains(text)) result.append(text);
    }
    return result;
}

} // namespace kuvo
