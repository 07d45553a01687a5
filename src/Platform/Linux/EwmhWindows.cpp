/*
 * Follows and steers the windows of other programs through the X server and the window manager's
 * EWMH properties. The constructor looks up the atoms, subscribes to the root window and takes a
 * first reading; later changes of the root's properties pass through rootPropertyChanged to
 * settle, which updates the cached active window, list and full-screen state before it signals.
 * Queries send their requests for a window as one Pending, and collect turns the replies into a
 * WindowInfo. Changes are requests the window manager may ignore or answer late, so setFrame may
 * leave a FrameWait behind for placeWaiting to finish.
 */
#include "Platform/Linux/EwmhWindows.h"

#include "Platform/Applications.h"
#include "Platform/Geometry.h"
#include "Platform/Linux/ApplicationIdentity.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XProperty.h"
#include "Platform/Linux/XReply.h"

#include <QTimer>

#include <xcb/randr.h>
#include <xcb/res.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace kuvo {

namespace {

// Who asks, in the window manager's requests: a pager acting for the user, which window managers do not
// refuse as focus stealing.
constexpr std::uint32_t sourceOther = 2;
constexpr std::uint32_t iconicState = 3; // ICCCM

// In the order of EwmhWindows::Atom.
constexpr std::array<std::string_view, 24> atomNames{"_NET_ACTIVE_WINDOW",
                                                     "_NET_CLIENT_LIST_STACKING",
                                                     "_NET_WM_PID",
                                                     "_NET_WM_NAME",
                                                     "UTF8_STRING",
                                                     "_NET_WM_STATE",
                                                     "_NET_WM_STATE_HIDDEN",
                                                     "_NET_WM_STATE_FULLSCREEN",
                                                     "_NET_FRAME_EXTENTS",
                                                     "_NET_MOVERESIZE_WINDOW",
                                                     "_NET_CLOSE_WINDOW",
                                                     "WM_CHANGE_STATE",
                                                     "_NET_WM_WINDOW_TYPE",
                                                     "_NET_WM_WINDOW_TYPE_NORMAL",
                                                     "_NET_WM_STATE_SKIP_TASKBAR",
                                                     "_NET_WM_STATE_MAXIMIZED_VERT",
                                                     "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                     "_NET_WM_DESKTOP",
                                                     "_NET_CURRENT_DESKTOP",
                                                     "_NET_WM_ICON",
                                                     "WM_TRANSIENT_FOR",
                                                     "_GTK_APPLICATION_ID",
                                                     "_KDE_NET_WM_DESKTOP_FILE",
                                                     "_NET_WM_WINDOW_TYPE_DESKTOP"};

// The _NET_WM_DESKTOP value of a window shown on all desktops; collect counts such a window as on
// the current one.
constexpr std::uint32_t allDesktops = 0xffffffff;
constexpr std::uint32_t stateRemove = 0; // _NET_WM_STATE action

} // namespace

// Widths of the window manager's decorations around the client window, in pixels. All are zero for
// a window without the property.
struct EwmhWindows::Extents {
    double left = 0, right = 0, top = 0, bottom = 0;
};

namespace {

// How long setFrame follows a window it has asked to leave its maximised or full-screen state,
// counted from the request that started the wait.
constexpr std::chrono::milliseconds frameWaitBound{1000};

EwmhWindows::Extents extentsOf(const xcb_get_property_reply_t* reply) {
    const auto words = propertyWords(reply, XCB_ATOM_CARDINAL);
    // The property holds left, right, top and bottom, the same order as the struct's fields. Fewer
    // than four values count as no decorations, so the outer frame is then the client's own
    // rectangle.
    if (words.size() < 4) return {};
    return EwmhWindows::Extents{double(words[0]), double(words[1]), double(words[2]), double(words[3])};
}

// _NET_WM_ICON holds images one after another: width, height, then width × height ARGB words. The largest
// that fits 256 by 256 is taken; a size that overruns the data ends the walk.
QImage largestIcon(const std::vector<std::uint32_t>& words) {
    constexpr std::size_t limit = 256;
    std::size_t best = 0, bestWidth = 0, bestHeight = 0;
    // `at` stands on an image's width and height. A 16 by 16 image at 0 takes 2 + 256 words, so
    // the next header is at 258.
    for (std::size_t at = 0; at + 2 <= words.size();) {
        const std::size_t width = words[at], height = words[at + 1];
        // A zero size would hold no pixels, and the upper bound keeps the product below at
        // 16,777,216 or less, so it cannot wrap.
        if (width == 0 || height == 0 || width > 4096 || height > 4096) break;
        // Written as a subtraction from the size, which the loop's condition keeps from going
        // below zero. Images found before the cut-off one are still used.
        if (words.size() - at - 2 < width * height) break;
        // Strictly larger, so the first of two equal sizes stays. With 48 by 48 and 512 by 512 on
        // offer the smaller is taken, and nothing is scaled.
        if (width <= limit && height <= limit && width * height > bestWidth * bestHeight) {
            best = at + 2;
            bestWidth = width;
            bestHeight = height;
        }
        at += 2 + width * height;
    }
    if (bestWidth == 0) return {};
    QImage image(int(bestWidth), int(bestHeight), QImage::Format_ARGB32);
    // Copied row by row through scanLine, so the image owns its pixels and `words` may go
    // afterwards.
    for (std::size_t row = 0; row < bestHeight; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(int(row)));
        std::copy_n(words.begin() + std::ptrdiff_t(best + row * bestWidth), bestWidth, line);
    }
    return image;
}

// A text property of either string type; one of another type reads as absent.
QString stringProperty(const xcb_get_property_reply_t* reply, xcb_atom_t utf8String) {
    if (!reply || (reply->type != XCB_ATOM_STRING && reply->type != utf8String)) return {};
    return propertyText(reply, utf8String);
}

// WM_CLASS: the instance and class names, each ended by a NUL (ICCCM), in Latin-1.
std::pair<QString, QString> windowClassOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    // For xterm NUL XTerm NUL the split gives three parts, the last one empty; the first two are
    // the names. Fewer parts leave the missing names empty.
    const QList<QByteArray> parts = QByteArray(data, xcb_get_property_value_length(reply)).split('\0');
    return {parts.size() > 0 ? QString::fromLatin1(parts[0]) : QString(),
            parts.size() > 1 ? QString::fromLatin1(parts[1]) : QString()};
}

} // namespace

// atoms_ is filled in the order of atomNames, so a new enumerator and its name must go in at the
// same position; otherwise those after it would stand for the wrong atoms.
enum class EwmhWindows::Atom : std::size_t {
    active,
    stacking,
    pid,
    name,
    utf8,
    state,
    hidden,
    fullScreen,
    extents,
    moveResize,
    closeWindow,
    changeState,
    windowType,
    typeNormal,
    skipTaskbar,
    maximizedVert,
    maximizedHorz,
    desktop,
    currentDesktop,
    icon,
    transientFor,
    gtkApplicationId,
    kdeDesktopFile,
    typeDesktop,
};

// Every request of one window, sent together so a whole list costs one round trip.
namespace {

xcb_res_query_client_ids_cookie_t ewmhAskClientProcess(xcb_connection_t* c, xcb_window_t window) {
    // One spec asks about the client that owns this window, and for its process id alone.
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(c, 1, &spec);
}

std::optional<std::int64_t> ewmhClientProcess(xcb_connection_t* c, xcb_res_query_client_ids_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(c, cookie, &error));
    const XError owned(error);
    if (!reply) return std::nullopt;
    // The reply is a list of entries of varying length, walked with xcb's iterator. The first one
    // that is of the asked kind, holds a value and is not 0 wins.
    for (auto each = xcb_res_query_client_ids_ids_iterator(reply.get()); each.rem;
         xcb_res_client_id_value_next(&each))
        if ((each.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(each.data) > 0)
            if (const std::uint32_t pid = xcb_res_client_id_value_value(each.data)[0]; pid > 0) return pid;
    return std::nullopt;
}

} // namespace

// The cookies of requests already sent for one window. request fills it without waiting and
// collect redeems it once; a cookie added here needs its place in both.
struct EwmhWindows::Pending {
    xcb_window_t id;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t pid;
    xcb_get_property_cookie_t netName;
    xcb_get_property_cookie_t wmName;
    xcb_get_property_cookie_t state;
    xcb_get_property_cookie_t extents;
    xcb_get_property_cookie_t gtkApplicationId;
    xcb_get_property_cookie_t kdeDesktopFile;
    xcb_get_property_cookie_t windowClass;
    xcb_get_property_cookie_t type;
    xcb_get_property_cookie_t transientFor;
    xcb_get_property_cookie_t desktop;
    std::optional<xcb_res_query_client_ids_cookie_t> client; // asked when the server has X-Resource
};

EwmhWindows::EwmhWindows(std::shared_ptr<XConnection> x, const Applications* applications, QObject* parent)
    : Windows(parent), x_(std::move(x)), applications_(applications) {
    // Both early returns leave atoms_ empty, which is what isAvailable goes by for the rest of
    // this object's life.
    if (!x_->isAvailable()) return;
    x_->prefetch({&xcb_randr_id, &xcb_res_id});
    if (!x_->intern(atomNames)) return;
    for (const std::string_view name : atomNames)
        atoms_.push_back(x_->atom(name));

    if (x_->extension(xcb_res_id)) {
        // X-Resource 1.2 tells the process of a window's client, for windows that do not say.
        xcb_connection_t* c = x_->get();
        const XReply<xcb_res_query_version_reply_t> version(
            xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        // Servers at 1.2, 1.3 or 2.0 pass, 1.1 does not. request leaves the process question out
        // when this is false.
        clientIds_ = version && (version->server_major > 1 || version->server_minor >= 2);
    }
    if (x_->extension(xcb_randr_id)) {
        // The server answers RandR requests by the version the client announced.
        xcb_connection_t* c = x_->get();
        const XReply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
        // The request for the primary output came with RandR 1.3; without it primaryHeight
        // measures the root window.
        randr_ = version && (version->major_version > 1 || version->minor_version >= 3);
    }

    // Subscribed before the first reading, so no change falls between the two.
    rootWatch_ = x_->subscribe(
        XEventFilter::ofType(XCB_PROPERTY_NOTIFY, x_->root()),
        [this](const xcb_generic_event_t& event) {
            rootPropertyChanged(reinterpret_cast<const xcb_property_notify_event_t&>(event).atom);
        },
        XCB_EVENT_MASK_PROPERTY_CHANGE);
    // named_ keeps the window manager's word as it stands, while active_ is what settle accepts of
    // it. The list must be read before settle runs, which looks the window up in it.
    named_ = namedActive();
    stacking_ = stacking();
    desktop_ = currentDesktop();
    // The first list is a starting point, not a change to report.
    settle(false);
}

EwmhWindows::~EwmhWindows() = default;

bool EwmhWindows::isAvailable() const {
    return !atoms_.empty() && x_->isAvailable();
}

std::optional<WindowId> EwmhWindows::activeWindow() const {
    // Answered from the cache that the root events keep current, without a round trip.
    return active_;
}

std::optional<WindowId> EwmhWindows::inputFocus() const {
    if (!isAvailable()) return std::nullopt;
    // Asked of the server on each call. The focus may be on another window than the one the window
    // manager names active, so the two answers can differ.
    xcb_connection_t* c = x_->get();
    const XReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // None and PointerRoot name no window.
    if (!reply || reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    return reply->focus;
}

bool EwmhWindows::activeWindowIsFullScreen() const {
    return fullScreen_;
}

std::optional<WindowId> EwmhWindows::namedActive() const {
    // The hint as written, not checked against the list; settle does that.
    const auto reply =
        propertyReply(x_->get(), askProperty(x_->get(), x_->root(), atom(Atom::active), XCB_ATOM_WINDOW));
    const auto words = propertyWords(reply.get(), XCB_ATOM_WINDOW);
    if (words.empty() || words[0] == XCB_NONE) return std::nullopt;
    return words[0];
}

bool EwmhWindows::isFullScreen(WindowId id) const {
    const auto reply = propertyReply(x_->get(), askProperty(x_->get(), id, atom(Atom::state), XCB_ATOM_ATOM));
    const auto states = propertyWords(reply.get(), XCB_ATOM_ATOM);
    // A window without the property has no states and so is not full screen.
    return std::find(states.begin(), states.end(), atom(Atom::fullScreen)) != states.end();
}

std::vector<WindowId> EwmhWindows::stacking() const {
    if (!isAvailable()) return {};
    // EWMH lists the windows from the bottom up, so the last id is the topmost window. windows()
    // keeps that order.
    const auto reply =
        propertyReply(x_->get(), askProperty(x_->get(), x_->root(), atom(Atom::stacking), XCB_ATOM_WINDOW));
    return propertyWords(reply.get(), XCB_ATOM_WINDOW);
}

std::vector<WindowInfo> EwmhWindows::windows() const {
    if (!isAvailable()) return {};
    // Sent first and read after the windows' requests, so it costs no wait of its own.
    const auto desktopCookie = askCurrentDesktop();
    std::vector<Pending> pending;
    // Two passes: this one only sends, the one below reads. Joined into one loop they would wait
    // for the server once per window. The ids come from the cached list, not from a new reading.
    for (const WindowId id : stacking_)
        pending.push_back(request(id));
    const double height = primaryHeight();
    const auto desktop = currentDesktop(desktopCookie);
    const auto entries = applicationEntries();
    std::vector<WindowInfo> result;
    result.reserve(pending.size());
    // A window that has gone since the list was read yields nothing and is left out, so the result
    // can be shorter than the list.
    for (const Pending& each : pending)
        if (auto info = collect(each, height, desktop, entries)) result.push_back(std::move(*info));
    return result;
}

std::optional<WindowInfo> EwmhWindows::window(WindowId id) const {
    // The id need not be in the window list; the server's answer decides whether there is anything
    // to tell.
    if (!isAvailable() || id == XCB_NONE) return std::nullopt;
    const auto desktopCookie = askCurrentDesktop();
    const Pending pending = request(id);
    const double height = primaryHeight();
    return collect(pending, height, currentDesktop(desktopCookie), applicationEntries());
}

std::vector<ApplicationEntry> EwmhWindows::applicationEntries() const {
    // Without an Applications object, windows are identified against an empty list.
    return applications_ ? applications_->windowEntries() : std::vector<ApplicationEntry>();
}

std::optional<std::uint32_t> EwmhWindows::currentDesktop() const {
    return currentDesktop(askCurrentDesktop());
}

xcb_get_property_cookie_t EwmhWindows::askCurrentDesktop() const {
    // Asking and reading are separate so that windows() and window() can send this along with
    // their other requests.
    return askProperty(x_->get(), x_->root(), atom(Atom::currentDesktop), XCB_ATOM_CARDINAL);
}

std::optional<std::uint32_t> EwmhWindows::currentDesktop(xcb_get_property_cookie_t cookie) const {
    const auto words = propertyWords(propertyReply(x_->get(), cookie).get(), XCB_ATOM_CARDINAL);
    // With no desktop named, collect takes each window to be on the current one.
    if (words.empty()) return std::nullopt;
    return words[0];
}

std::vector<QImage> EwmhWindows::icons(const std::vector<WindowId>& ids) const {
    // One image per id and in the same order, so callers can match them by index. An id without a
    // usable icon keeps a null image, as do all of them when X is unavailable.
    std::vector<QImage> result(ids.size());
    if (!isAvailable()) return result;
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(ids.size());
    // All requests go out before the first reply is read, as in windows().
    for (const WindowId id : ids)
        cookies.push_back(askProperty(x_->get(), id, atom(Atom::icon), XCB_ATOM_CARDINAL));
    for (std::size_t i = 0; i < ids.size(); ++i)
        result[i] = largestIcon(propertyWords(propertyReply(x_->get(), cookies[i]).get(), XCB_ATOM_CARDINAL));
    return result;
}

EwmhWindows::Pending EwmhWindows::request(WindowId id) const {
    xcb_connection_t* c = x_->get();
    // The values must follow the order of Pending's fields: most cookies share a type, so a swap
    // would compile and mix up the replies. The client's corner (0, 0) is translated to the root
    // because the geometry's own position is relative to the parent, often the window manager's
    // frame.
    return Pending{id,
                   xcb_get_geometry(c, id),
                   xcb_translate_coordinates(c, id, x_->root(), 0, 0),
                   askProperty(c, id, atom(Atom::pid), XCB_ATOM_CARDINAL),
                   askProperty(c, id, atom(Atom::name), atom(Atom::utf8)),
                   askProperty(c, id, XCB_ATOM_WM_NAME),
                   askProperty(c, id, atom(Atom::state), XCB_ATOM_ATOM),
                   askProperty(c, id, atom(Atom::extents), XCB_ATOM_CARDINAL),
                   askProperty(c, id, atom(Atom::gtkApplicationId)),
                   askProperty(c, id, atom(Atom::kdeDesktopFile)),
                   askProperty(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
                   askProperty(c, id, atom(Atom::windowType), XCB_ATOM_ATOM),
                   askProperty(c, id, atom(Atom::transientFor), XCB_ATOM_WINDOW),
                   askProperty(c, id, atom(Atom::desktop), XCB_ATOM_CARDINAL),
                   clientIds_ ? std::optional(ewmhAskClientProcess(c, id)) : std::nullopt};
}

// Reads every reply, also when an early one shows the window is gone, so none is left queued.
std::optional<WindowInfo> EwmhWindows::collect(const Pending& pending, double primaryHeight,
                                               std::optional<std::uint32_t> currentDesktop,
                                               const std::vector<ApplicationEntry>& entries) const {
    xcb_connection_t* c = x_->get();
    // The window may go at any moment, so an error here is ordinary. xcb hands its memory to the
    // caller, and the XError below takes ownership of it.
    xcb_generic_error_t* geometryError = nullptr;
    const XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, pending.geometry, &geometryError));
    const XError geometryErrorOwned(geometryError);
    xcb_generic_error_t* originError = nullptr;
    const XReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, pending.origin, &originError));
    const XError originErrorOwned(originError);
    const auto pid = propertyReply(c, pending.pid);
    const auto netName = propertyReply(c, pending.netName);
    const auto wmName = propertyReply(c, pending.wmName);
    const auto state = propertyReply(c, pending.state);
    const auto extentsReply = propertyReply(c, pending.extents);
    const auto gtkApplicationId = propertyReply(c, pending.gtkApplicationId);
    const auto kdeDesktopFile = propertyReply(c, pending.kdeDesktopFile);
    const auto windowClass = propertyReply(c, pending.windowClass);
    const auto type = propertyReply(c, pending.type);
    const auto transientFor = propertyReply(c, pending.transientFor);
    const auto desktop = propertyReply(c, pending.desktop);

    const auto clientProcess = pending.client ? ewmhClientProcess(c, *pending.client) : std::nullopt;
    // The first point where leaving early is allowed, as the replies have all been read by now.
    if (!geometry || !origin) return std::nullopt;

    WindowInfo info;
    info.id = pending.id;
    // Many older programs never set _NET_WM_PID; the server knows its local clients' processes.
    if (const auto words = propertyWords(pid.get(), XCB_ATOM_CARDINAL); !words.empty())
        info.pid = words[0];
    else if (clientProcess)
        info.pid = *clientProcess;
    info.title = propertyText(netName.get(), atom(Atom::utf8));
    // Older programs set just WM_NAME.
    if (info.title.isEmpty()) info.title = propertyText(wmName.get(), atom(Atom::utf8));
    const auto states = propertyWords(state.get(), XCB_ATOM_ATOM);
    const auto has = [&states](xcb_atom_t which) {
        return std::find(states.begin(), states.end(), which) != states.end();
    };
    info.minimized = has(atom(Atom::hidden));
    info.skipTaskbar = has(atom(Atom::skipTaskbar));
    // Maximised means both directions here; setFrame already treats one of them as holding the
    // window.
    info.maximized = has(atom(Atom::maximizedVert)) && has(atom(Atom::maximizedHorz));
    info.fullScreen = has(atom(Atom::fullScreen));
    // The first type the window manager knows wins; a window that names none is normal unless transient.
    const auto types = propertyWords(type.get(), XCB_ATOM_ATOM);
    const auto transient = propertyWords(transientFor.get(), XCB_ATOM_WINDOW);
    // A dialog that names no type but is transient for another window is not standard; a transient
    // hint of None counts as no hint. When types are named, the first one alone decides.
    info.standard =
        types.empty() ? transient.empty() || transient[0] == XCB_NONE : types[0] == atom(Atom::typeNormal);
    info.desktopBackground = !types.empty() && types[0] == atom(Atom::typeDesktop);
    const auto onDesktop = propertyWords(desktop.get(), XCB_ATOM_CARDINAL);
    // On desktop 2 while 1 is current is the case that gives false; a missing value on either side
    // gives true, so a window is not hidden for lack of information.
    info.onCurrentDesktop = onDesktop.empty() || !currentDesktop || onDesktop[0] == allDesktops ||
                            onDesktop[0] == *currentDesktop;

    const auto [instanceName, className] = windowClassOf(windowClass.get());
    const ApplicationIdentity identity =
        applicationIdentity({stringProperty(gtkApplicationId.get(), atom(Atom::utf8)),
                             stringProperty(kdeDesktopFile.get(), atom(Atom::utf8)), instanceName, className},
                            entries);
    info.applicationId = identity.id;
    info.applicationName = identity.name;
    info.knownApplication = identity.known;
    info.wmClass = className;

    const Extents extents = extentsOf(extentsReply.get());
    // The outer frame, decorations included. A client of 800 by 600 at (110, 130) with extents of
    // 10 left, 10 right, 30 top and 10 bottom gives 820 by 640 at (100, 100).
    const QRectF topLeft(origin->dst_x - extents.left, origin->dst_y - extents.top,
                         geometry->width + extents.left + extents.right,
                         geometry->height + extents.top + extents.bottom);
    info.frame = flipRect(topLeft, primaryHeight);
    return info;
}

// The reference of the coordinate flip: the RandR primary output, else the whole root window.
double EwmhWindows::primaryHeight() const {
    xcb_connection_t* c = x_->get();
    // Three questions in a row, each built on the answer before: which output is primary, which
    // CRTC drives it, how tall that is. No primary output, one without a CRTC or a failed reply
    // falls through to the root window.
    if (randr_) {
        const XReply<xcb_randr_get_output_primary_reply_t> primary(
            xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, x_->root()), nullptr));
        if (primary && primary->output != XCB_NONE) {
            const XReply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, primary->output, XCB_CURRENT_TIME), nullptr));
            if (output && output->crtc != XCB_NONE) {
                const XReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
                    c, xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME), nullptr));
                if (crtc && crtc->height > 0) return crtc->height;
            }
        }
    }
    const XReply<xcb_get_geometry_reply_t> rootGeometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, x_->root()), nullptr));
    // The screen's height from the connection's set-up is the last resort, so there is always a
    // number for the flip.
    return rootGeometry ? rootGeometry->height : x_->screen()->height_in_pixels;
}

bool EwmhWindows::exists(WindowId id) const {
    if (!isAvailable() || id == XCB_NONE) return false;
    xcb_connection_t* c = x_->get();
    xcb_generic_error_t* error = nullptr;
    // Asking for the geometry is the test: the server answers with an error when the id names
    // nothing.
    const XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), &error));
    const XError errorOwned(error);
    return geometry != nullptr;
}

bool EwmhWindows::setFrame(WindowId id, const QRectF& frame) {
    if (!isAvailable() || id == XCB_NONE) return false;
    xcb_connection_t* c = x_->get();
    // Both questions go out before the geometry is waited for, and both replies are read before
    // the early return, so no reply is left behind for a window that has gone.
    const auto extentsCookie = askProperty(c, id, atom(Atom::extents), XCB_ATOM_CARDINAL);
    const auto stateCookie = askProperty(c, id, atom(Atom::state), XCB_ATOM_ATOM);
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), &error));
    const XError errorOwned(error);
    const Extents extents = extentsOf(propertyReply(c, extentsCookie).get());
    const auto states = propertyWords(propertyReply(c, stateCookie).get(), XCB_ATOM_ATOM);
    if (!geometry) return false;

    // A window manager keeps a maximised or full-screen window's size, and gives it other decorations
    // when it lets go: the state goes first, and the move waits for the window manager's word.
    const auto has = [&states](xcb_atom_t which) {
        return std::find(states.begin(), states.end(), which) != states.end();
    };
    // One direction is enough for the window manager to hold the size, unlike WindowInfo's
    // `maximized`, which needs both.
    const bool maximized = has(atom(Atom::maximizedVert)) || has(atom(Atom::maximizedHorz));
    const bool fullScreen = has(atom(Atom::fullScreen));
    if (!maximized && !fullScreen) {
        moveResize(id, frame, extents);
        // Just let out of the state, the window may not have its new decorations yet: the wait goes on
        // following them, now towards this frame.
        if (const auto waiting = frameWaits_.find(id); waiting != frameWaits_.end()) {
            waiting->second.frame = frame;
            waiting->second.placed = true;
        }
        // True says that the requests were written to the server, not that the window has moved;
        // the window manager decides that.
        return xcb_flush(c) > 0;
    }
    // One message can name two states, so both directions go together. Full screen is a separate
    // message, as a window may be in both conditions.
    if (maximized)
        sendToWindowManager(
            c, x_->root(), id, atom(Atom::state),
            {stateRemove, atom(Atom::maximizedVert), atom(Atom::maximizedHorz), sourceOther, 0});
    if (fullScreen)
        sendToWindowManager(c, x_->root(), id, atom(Atom::state),
                            {stateRemove, atom(Atom::fullScreen), 0, sourceOther, 0});
    // Makes a new wait or finds the one still running for this window.
    FrameWait& wait = frameWaits_[id];
    wait.frame = frame; // a later request replaces the waiting one
    // Cleared for a reused wait too, so its timer still makes the move if the state is not let go
    // again.
    wait.placed = false;
    // A wait already running keeps its watch and its timer, so a second request does not extend
    // the time.
    if (!wait.watch.isActive()) {
        wait.watch = x_->subscribe(
            XEventFilter::ofType(XCB_PROPERTY_NOTIFY, id),
            [this, id](const xcb_generic_event_t& event) {
                const auto property = reinterpret_cast<const xcb_property_notify_event_t&>(event).atom;
                // The state's change allows the first move; a change of the extents calls for
                // another with the new widths.
                if (property == atom(Atom::state) || property == atom(Atom::extents)) placeWaiting(id);
            },
            XCB_EVENT_MASK_PROPERTY_CHANGE);
        // A window manager that never answers still gets the move.
        wait.number = ++frameWaitsMade_;
        // The number ties the timer to its own wait, so it leaves alone any other wait found under
        // the same id. `number` is copied because the reference must not be relied on once the map
        // changes.
        QTimer::singleShot(frameWaitBound, this, [this, id, number = wait.number] {
            const auto waiting = frameWaits_.find(id);
            if (waiting == frameWaits_.end() || waiting->second.number != number) return;
            // Not placed means the state was not seen to go in time, so the move is sent
            // regardless of it. The wait ends here in either case, and later changes of decoration
            // are no longer followed.
            if (!waiting->second.placed) placeWaiting(id, true);
            frameWaits_.erase(id);
        });
    }
    return xcb_flush(c) > 0;
}

// The window manager lets the state go before it gives the window its decorations back: the move is made
// once the state is gone and made again with each change of the decorations until the wait ends.
void EwmhWindows::placeWaiting(WindowId id, bool anyway) {
    const auto waiting = frameWaits_.find(id);
    if (waiting == frameWaits_.end()) return;
    xcb_connection_t* c = x_->get();
    // Read afresh on each call, since the decorations are what changes between the moves.
    const auto extentsCookie = askProperty(c, id, atom(Atom::extents), XCB_ATOM_CARDINAL);
    const auto states = propertyWords(
        propertyReply(c, askProperty(c, id, atom(Atom::state), XCB_ATOM_ATOM)).get(), XCB_ATOM_ATOM);
    const Extents extents = extentsOf(propertyReply(c, extentsCookie).get());
    const bool held = std::any_of(states.begin(), states.end(), [this](xcb_atom_t each) {
        return each == atom(Atom::maximizedVert) || each == atom(Atom::maximizedHorz) ||
               each == atom(Atom::fullScreen);
    });
    // Still maximised or full screen: the wait goes on until the next change or the timer.
    if (held && !anyway) return;
    waiting->second.placed = true;
    // The outer frame stays the goal. For a frame 640 high, a first move without decorations asks
    // for a client height of 640; once a 30 pixel title bar appears, the next asks for 610.
    moveResize(id, waiting->second.frame, extents);
    xcb_flush(c);
}

// North-west gravity: the position is the outer frame's own, whatever border the client asked for; the size
// is the client's, inside the decorations.
void EwmhWindows::moveResize(WindowId id, const QRectF& frame, const Extents& extents) {
    // Back from the caller's coordinates to X's, with the same flip and reference height collect
    // uses. The message is not flushed here; both callers do that.
    const QRectF outer = flipRect(frame, primaryHeight());
    const auto x = static_cast<std::int32_t>(std::lround(outer.x()));
    const auto y = static_cast<std::int32_t>(std::lround(outer.y()));
    // An outer width of 820 with 10 on either side asks for 800. A frame smaller than its
    // decorations would give zero or less, which is no valid window size, so 1 is the least.
    const auto width = std::max<long>(1, std::lround(outer.width() - extents.left - extents.right));
    const auto height = std::max<long>(1, std::lround(outer.height() - extents.top - extents.bottom));
    constexpr std::uint32_t xywh = 0xf << 8; // which of x, y, width and height are given: all
    sendToWindowManager(x_->get(), x_->root(), id, atom(Atom::moveResize),
                        {XCB_GRAVITY_NORTH_WEST | xywh | sourceOther << 12, static_cast<std::uint32_t>(x),
                         static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height)});
}

bool EwmhWindows::activate(WindowId id) {
    // Checked first because a request to the window manager brings no reply, so a window that has
    // gone would otherwise look like a success.
    if (!exists(id)) return false;
    // The request also carries the window that is active now, or None.
    const xcb_window_t current = activeWindow().value_or(XCB_NONE);
    sendToWindowManager(x_->get(), x_->root(), id, atom(Atom::active),
                        {sourceOther, XCB_CURRENT_TIME, current, 0, 0});
    return xcb_flush(x_->get()) > 0;
}

bool EwmhWindows::minimize(WindowId id) {
    if (!exists(id)) return false;
    // Goes by ICCCM's WM_CHANGE_STATE, which has no field for the source.
    sendToWindowManager(x_->get(), x_->root(), id, atom(Atom::changeState), {iconicState, 0, 0, 0, 0});
    return xcb_flush(x_->get()) > 0;
}

bool EwmhWindows::close(WindowId id) {
    if (!exists(id)) return false;
    // Time first and source second, the reverse of the activation request. The program may still
    // ask its user or stay open, so true does not mean the window is closed.
    sendToWindowManager(x_->get(), x_->root(), id, atom(Atom::closeWindow),
                        {XCB_CURRENT_TIME, sourceOther, 0, 0, 0});
    return xcb_flush(x_->get()) > 0;
}

void EwmhWindows::rootPropertyChanged(std::uint32_t property) {
    // The event carries the property's name but not its value, so the value is read again here.
    if (property == atom(Atom::active)) {
        named_ = namedActive();
        settle(false);
    } else if (property == atom(Atom::currentDesktop)) {
        const auto now = currentDesktop();
        // Writing the same desktop again raises an event too; listeners hear of real changes
        // alone.
        if (now == desktop_) return;
        desktop_ = now;
        Q_EMIT currentDesktopChanged();
    } else if (property == atom(Atom::stacking)) {
        // Window managers rewrite the list for changes that do not touch it.
        auto now = stacking();
        // Compared before the new list is moved in. The order counts, so restacking the same
        // windows is a change as well.
        const bool changed = now != stacking_;
        stacking_ = std::move(now);
        // Called even for an unchanged list; settle then finds nothing to signal.
        settle(changed);
    }
}

// The window manager's word on the active window holds only while that window is listed: openbox leaves
// _NET_ACTIVE_WINDOW naming a window that has gone, and X hands the id of a gone window to the next one.
void EwmhWindows::settle(bool listChanged) {
    // When the window manager names a new window before listing it, active_ stays empty for the
    // moment. named_ keeps the name, so the event for the list brings it in on the next call.
    std::optional<WindowId> active = named_;
    if (active && std::find(stacking_.begin(), stacking_.end(), *active) == stacking_.end()) active.reset();
    const bool activeChanged = active != active_;
    if (activeChanged) {
        active_ = active;
        // Watching starts before the full-screen state is read below, so a change between the two
        // still raises an event.
        watchActive();
    }
    // Every state is settled before the first signal, so a listener reads one consistent picture. The same
    // window's own changes come through its watch.
    const bool fullScreenChanged = activeChanged && updateFullScreen();
    if (listChanged) Q_EMIT windowListChanged();
    if (activeChanged) Q_EMIT activeWindowChanged();
    if (fullScreenChanged) Q_EMIT activeWindowFullScreenChanged();
}

void EwmhWindows::watchActive() {
    // The old watches go first, so that changes of the former active window no longer reach
    // updateFullScreen.
    activeState_.reset();
    activeGone_.reset();
    if (!active_) return;
    const WindowId id = *active_;
    activeState_ = x_->subscribe(
        XEventFilter::ofType(XCB_PROPERTY_NOTIFY, id),
        [this](const xcb_generic_event_t& event) {
            // Other properties, such as the title, change often and would each cost a round trip.
            if (reinterpret_cast<const xcb_property_notify_event_t&>(event).atom != atom(Atom::state)) return;
            if (updateFullScreen()) Q_EMIT activeWindowFullScreenChanged();
        },
        XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Seen before a window with the same id can be listed, as the server sends events in order.
    activeGone_ = x_->subscribe(
        XEventFilter::ofType(XCB_DESTROY_NOTIFY, id),
        [this, id](const xcb_generic_event_t&) {
            // The hint may go on naming it; the window manager's next word is read when it comes.
            named_.reset();
            // Taken out of the list at once, so that settle cannot accept the dead id before the
            // window manager rewrites its own list.
            std::erase(stacking_, id);
            // Kept last: settle calls watchActive, which replaces the very subscription this
            // callback belongs to, so nothing captured may be used after it.
            settle(true);
        },
        XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

bool EwmhWindows::updateFullScreen() {
    // No active window counts as not full screen. The return value tells whether the cache changed
    // and leaves the signal to the caller, which lets settle emit it after the others.
    const bool now = active_ && isFullScreen(*active_);
    if (now == fullScreen_) return false;
    fullScreen_ = now;
    return true;
}

} // namespace kuvo
