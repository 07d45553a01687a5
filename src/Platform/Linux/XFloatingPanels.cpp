/*
 * Keeps a set of windows stacked by level above other windows, and sets the shapes that decide
 * where a window draws and takes the pointer. setLevel records a level, starts watching the root's
 * children and restacks at once; later map and configure events from windows without a level start
 * a zero-length timer that restacks again. restack reads the real stacking order from the server
 * each time instead of remembering it. The focus queries and shape calls are independent of the
 * levels and share only the connection.
 */
#include "Platform/Linux/XFloatingPanels.h"

#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <optional>
#include <vector>

#include <xcb/shape.h>

namespace kuvo {

XFloatingPanels::XFloatingPanels(std::shared_ptr<XConnection> x) : x_(std::move(x)) {
    // Single shot at interval 0: a burst of events restarts the same timer, so many changes lead
    // to one restack when control is back in the event loop.
    restackSoon_.setSingleShot(true);
    restackSoon_.setInterval(0);
    QObject::connect(&restackSoon_, &QTimer::timeout, [this] { restack(); });
    // True only with a usable connection at construction, so the shape methods can test this flag
    // alone before using x_.
    hasShape_ = x_ && x_->isAvailable() && x_->extension(xcb_shape_id).has_value();
}

XFloatingPanels::~XFloatingPanels() = default;

void XFloatingPanels::watch() {
    // An active subscription means the watch is already running, so setLevel can call this each
    // time. release ends it with the last window.
    if (configured_.isActive() || !x_ || !x_->isAvailable()) return;
    const auto poke = [this](const xcb_generic_event_t& event) {
        const auto type = event.response_type & 0x7f;
        const xcb_window_t window = type == XCB_CONFIGURE_NOTIFY
                                        ? reinterpret_cast<const xcb_configure_notify_event_t&>(event).window
                                        : reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        // Our own raises come back as events too; only someone else's move can cover a panel.
        if (!levels_.contains(window)) restackSoon_.start();
    };
    // With this mask the root is the `event` window of notices about its children, which is what
    // the router's filter compares; the child itself is in `window`, read by poke.
    configured_ = x_->subscribe(XEventFilter::ofType(XCB_CONFIGURE_NOTIFY, x_->root()), poke,
                                XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    mapped_ = x_->subscribe(XEventFilter::ofType(XCB_MAP_NOTIFY, x_->root()), poke,
                            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

void XFloatingPanels::setLevel(std::uintptr_t window, int level) {
    if (!x_ || !x_->isAvailable() || window == 0) return;
    levels_[static_cast<xcb_window_t>(window)] = level;
    // Watching starts before the restack, so a window that moves while the tree is being read
    // still triggers another pass.
    watch();
    restack();
}

void XFloatingPanels::release(std::uintptr_t window) {
    levels_.erase(static_cast<xcb_window_t>(window));
    if (levels_.empty()) {
        configured_.reset();
        mapped_.reset();
        // A restack already scheduled has nothing left to do.
        restackSoon_.stop();
    }
}

void XFloatingPanels::restack() {
    if (levels_.empty() || !x_ || !x_->isAvailable()) return;
    xcb_connection_t* c = x_->get();
    const XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, x_->root()), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Asked all at once, answered in one wait.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(count);
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_window_attributes(c, children[i]));
    struct Child {
        xcb_window_t id;
        bool viewable;
        bool bypass;
    };
    // QueryTree lists children from bottom to top, and skipping vanished windows keeps that order.
    // Positions below are indexes into this vector, not into children.
    std::vector<Child> stack; // bottom first
    stack.reserve(count);
    for (int i = 0; i < count; ++i) {
        const XReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[i], nullptr));
        // A window gone meanwhile covers nothing.
        if (attributes)
            stack.push_back({children[i], attributes->map_state == XCB_MAP_STATE_VIEWABLE,
                             attributes->override_redirect != 0});
    }
    struct Placed {
        std::size_t position;
        xcb_window_t window;
        int level;
    };
    std::vector<Placed> panels;
    for (auto it = levels_.begin(); it != levels_.end();) {
        const auto own = std::find_if(stack.begin(), stack.end(),
                                      [&](const Child& child) { return child.id == it->first; });
        // No longer a child of the root, or gone since the tree was read. Its level is forgotten
        // until setLevel names it again; it could not be stacked against the root's children
        // anyway.
        if (own == stack.end()) {
            it = levels_.erase(it);
            continue;
        }
        panels.push_back({static_cast<std::size_t>(own - stack.begin()), it->first, it->second});
        ++it;
    }
    // Each goes just above what must stay under it, so placing the highest level first, and of one level the
    // topmost first, keeps the panels of one level in their order and puts higher levels over lower ones.
    std::sort(panels.begin(), panels.end(), [](const Placed& a, const Placed& b) {
        return a.level != b.level ? a.level > b.level : a.position > b.position;
    });
    // Example, bottom to top: A (level 1), C (level 2), B (level 1), then W, a viewable ordinary
    // window. The sorted order is C, B, A and each finds W as its cover. C goes just above W, then
    // B slips in between W and C, then A between W and B. The result is W, A, B, C: level 2 on
    // top, and A still under B.
    for (const Placed& panel : panels) {
        // The topmost window over ours that this level must stay above.
        std::optional<xcb_window_t> cover;
        // The scan goes upwards and later matches overwrite earlier ones, so cover ends as the
        // topmost window that qualifies.
        for (std::size_t above = panel.position + 1; above < stack.size(); ++above) {
            const Child& child = stack[above];
            if (!child.viewable) continue;
            const auto floating = levels_.find(child.id);
            // Another panel counts only if its level is lower; equal levels leave each other
            // alone. For a window without a level, a panel at raisedLevel or higher must be above
            // it in any case, while a lower panel lets override-redirect windows, such as menus,
            // stay on top.
            if (floating != levels_.end() ? floating->second < panel.level
                                          : panel.level >= raisedLevel || !child.bypass)
                cover = child.id;
        }
        // Already placed correctly, so no request is sent and no configure event comes back from
        // it.
        if (!cover) continue;
        // The values must follow the order of the mask bits: sibling first, then stack mode.
        const std::uint32_t values[] = {*cover, XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, panel.window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    }
    x_->flush();
}

void XFloatingPanels::flush() {
    // The toolkit's own connection carries the frames, ours the shapes and levels.
    if (const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>())
            xcb_flush(x11->connection());
    x_->flush();
}

std::optional<xcb_window_t> XFloatingPanels::inputFocus() {
    // An empty result means the focus could not be learned, which differs from a reply saying that
    // no window has it.
    if (!x_ || !x_->isAvailable()) return std::nullopt;
    xcb_connection_t* c = x_->get();
    const XReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return reply ? std::optional(reply->focus) : std::nullopt;
}

void XFloatingPanels::waitUntilApplied() {
    // Any reply comes after every request sent before it has been handled.
    inputFocus();
}

bool XFloatingPanels::holdsFocus(std::uintptr_t window) {
    const auto focus = inputFocus();
    // An unknown focus counts as held, so a failed query is not taken for a loss of focus.
    return !focus || *focus == window;
}

namespace {
std::vector<xcb_rectangle_t> xcbRectangles(const QRegion& region) {
    std::vector<xcb_rectangle_t> rects;
    // Protocol rectangles have 16-bit fields: positions from -32768 to 32767 and sizes up to
    // 65535. Regions passed in must stay within that, in coordinates relative to the window.
    rects.reserve(region.rectCount());
    for (const QRect& r : region)
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    return rects;
}
} // namespace

void XFloatingPanels::setPassThroughShape(std::uintptr_t window, const QRegion& drawn) {
    if (!hasShape_ || window == 0) return;
    xcb_connection_t* c = x_->get();
    const auto target = static_cast<xcb_window_t>(window);
    // An input shape of no rectangles: the window takes no pointer event at all.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, target, 0, 0, 0,
                         nullptr);
    const auto rects = xcbRectangles(drawn);
    // The bounding shape limits what is visible to these rectangles; an empty region leaves
    // nothing of the window on screen.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, target, 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
    x_->flush();
}

void XFloatingPanels::setShape(std::uintptr_t window, const QRegion& region, bool clipDrawing) {
    if (!hasShape_ || window == 0) return;
    const auto rects = xcbRectangles(region);
    xcb_connection_t* c = x_->get();
    const auto target = static_cast<xcb_window_t>(window);
    const auto count = static_cast<std::uint32_t>(rects.size());
    // Replaces the input shape whole, including the empty one from setPassThroughShape, so the
    // later of the two calls decides. An empty region again means no pointer events.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, target, 0, 0,
                         count, rects.data());
    // Without clipping, a mask of XCB_NONE removes any bounding shape set earlier, so the window
    // draws over its full rectangle while input stays limited to the region.
    if (clipDrawing)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, target,
                             0, 0, count, rects.data());
    else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, target, 0, 0, XCB_NONE);
    x_->flush();
}

} // namespace kuvo
