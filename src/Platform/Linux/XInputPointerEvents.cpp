#include "Platform/Linux/XInputPointerEvents.h"

#include "Platform/Displays.h"
#include "Platform/Geometry.h"
#include "Platform/Linux/XReply.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <set>
#include <vector>

#include <xcb/xinput.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcPointer, "com.kelvorand.kuvo.control.pointer.x11")

namespace {

constexpr std::uint32_t pointerRawButtons =
    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
constexpr int pointerPollInterval = 16; // ms: 60 times a second
// Frames of our managed windows are remembered up to this many, then found again.
constexpr std::size_t pointerRememberedFrames = 32;
constexpr std::uint32_t pointerCrossings = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;

bool pointerMaskTakes(PointerEventMask mask, PointerEventType type) {
    return (mask & pointerEventBit(type)) != 0;
}

std::optional<PointerEventType> pointerLocalKind(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent&>(event).buttons() & Qt::LeftButton
                   ? PointerEventType::leftMouseDragged
                   : PointerEventType::mouseMoved;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const bool press = event.type() == QEvent::MouseButtonPress;
        switch (static_cast<const QMouseEvent&>(event).button()) {
        case Qt::LeftButton:
            return press ? PointerEventType::leftMouseDown : PointerEventType::leftMouseUp;
        case Qt::RightButton:
            return press ? PointerEventType::rightMouseDown : PointerEventType::rightMouseUp;
        default:
            return std::nullopt;
        }
    }
    case QEvent::Wheel:
        return PointerEventType::scrollWheel;
    // Qt drops a move to the point it saw last, so a pointer that left and comes back to that point
    // would go unheard: arriving over our window is a move of its own.
    case QEvent::Enter:
        return QGuiApplication::mouseButtons() & Qt::LeftButton ? PointerEventType::leftMouseDragged
                                                                : PointerEventType::mouseMoved;
    default:
        return std::nullopt;
    }
}

} // namespace

// Sees the mouse events on their way to our windows, and lets them go on.
class XInputPointerEvents::LocalFilter : public QObject {
public:
    explicit LocalFilter(XInputPointerEvents& owner) : owner_(owner) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LocalFilter() override {
        if (auto* application = QCoreApplication::instance()) application->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt hands each event to the window first and then to its widgets: counted once, at the window.
        if (!watched->isWindowType()) return false;
        if (const auto kind = pointerLocalKind(*event))
            owner_.deliverLocal(*kind, static_cast<const QSinglePointEvent*>(event)->globalPosition());
        return false;
    }

private:
    XInputPointerEvents& owner_;
};

XInputPointerEvents::XInputPointerEvents(std::shared_ptr<XConnection> x, const Displays& displays,
                                         Source source)
    : x_(std::move(x)), displays_(displays), primaryHeight_(displays.primaryHeight()) {
    QObject::connect(&displays_, &Displays::screensChanged, &context_,
                     [this] { primaryHeight_ = displays_.primaryHeight(); });
    if (!x_->isAvailable()) return;
    if (source == Source::automatic) xinput_ = x_->xinput2();
    if (!xinput_) {
        qCInfo(lcPointer) << "sin XInput 2.2: el puntero se sondea mientras alguien lo sigue";
        return;
    }
    const std::uint8_t opcode = xinput_->majorOpcode;
    selection_ = x_->selectXInput(x_->root(), XCB_INPUT_DEVICE_ALL_MASTER);
    rawPress_ = x_->subscribe(XEventFilter::generic(opcode, XCB_INPUT_RAW_BUTTON_PRESS),
                              [this](const xcb_generic_event_t& event) { rawButton(event, true); });
    rawRelease_ = x_->subscribe(XEventFilter::generic(opcode, XCB_INPUT_RAW_BUTTON_RELEASE),
                                [this](const xcb_generic_event_t& event) { rawButton(event, false); });
    rawMotion_ = x_->subscribe(XEventFilter::generic(opcode, XCB_INPUT_RAW_MOTION),
                               [this](const xcb_generic_event_t& event) { rawMotion(event); });
}

XInputPointerEvents::~XInputPointerEvents() {
    stopGlobal();
    x_->flush();
}

std::optional<PointerEvents::MonitorId> XInputPointerEvents::addGlobalMonitor(PointerEventMask mask,
                                                                              Handler handler) {
    if (!x_->isAvailable()) return std::nullopt;
    const MonitorId id = monitors_.add(PointerMonitors::Side::global, mask, std::move(handler));
    update();
    return id;
}

std::optional<PointerEvents::MonitorId> XInputPointerEvents::addLocalMonitor(PointerEventMask mask,
                                                                             Handler handler) {
    if (!QCoreApplication::instance()) return std::nullopt;
    const MonitorId id = monitors_.add(PointerMonitors::Side::local, mask, std::move(handler));
    update();
    return id;
}

void XInputPointerEvents::removeMonitor(MonitorId id) {
    if (monitors_.remove(id)) update();
}

void XInputPointerEvents::update() {
    if (monitors_.wanted(PointerMonitors::Side::global) != 0)
        startGlobal();
    else
        stopGlobal();
    if (xinput_) selectRawEvents();

    const bool local = monitors_.wanted(PointerMonitors::Side::local) != 0;
    if (local && !filter_)
        filter_ = std::make_unique<LocalFilter>(*this);
    else if (!local)
        filter_.reset();
}

void XInputPointerEvents::startGlobal() {
    if (listening_) return;
    listening_ = true;
    // Listening may begin in the middle of a drag.
    const auto now = queryPointer();
    buttons_.reset(now && (now->buttons & XCB_BUTTON_MASK_1));
    dragIsOurs_.reset();
    if (xinput_) {
        watchCrossings();
        return;
    }
    polled_ = now ? std::optional(now->position) : std::nullopt;
    poll_ = std::make_unique<QTimer>();
    poll_->setTimerType(Qt::PreciseTimer);
    poll_->setInterval(pointerPollInterval);
    QObject::connect(poll_.get(), &QTimer::timeout, poll_.get(), [this] { poll(); });
    poll_->start();
}

void XInputPointerEvents::stopGlobal() {
    listening_ = false;
    if (motionLook_) motionLook_->stop();
    dragPoll_.reset();
    lastIsCurrent_ = false;
    poll_.reset();
    crossings_.clear();
    scrollValuators_.clear();
    selection_.set(0);
}

void XInputPointerEvents::selectRawEvents() {
    const PointerEventMask wanted = monitors_.wanted(PointerMonitors::Side::global);
    std::uint32_t mask = 0;
    if (wanted != 0) {
        mask = pointerRawButtons;
        // Smooth scrolling moves valuators rather than pressing wheel buttons.
        if (pointerMaskTakes(wanted, PointerEventType::mouseMoved) ||
            pointerMaskTakes(wanted, PointerEventType::scrollWheel))
            mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    }
    // Drags are looked at once a frame while the left button is down: raw motion alone would wake us for
    // every report of the mouse, and a window manager moving a window wakes us for each of its moves too.
    // Raw motion, when selected, still tells of a move at once; a pointer warped by a program (a remote
    // desktop, an automation tool) brings none, and only a look sees it.
    const bool pollDrag =
        wanted != 0 && pointerMaskTakes(wanted, PointerEventType::leftMouseDragged) && buttons_.leftDown();
    if (pollDrag && !dragPoll_) {
        dragPoll_ = std::make_unique<QTimer>();
        dragPoll_->setTimerType(Qt::PreciseTimer);
        dragPoll_->setInterval(pointerPollInterval);
        QObject::connect(dragPoll_.get(), &QTimer::timeout, dragPoll_.get(), [this] { lookAtDrag(); });
        dragPoll_->start();
        const auto now = queryPointer();
        dragPolled_ = now ? std::optional(now->position) : std::nullopt;
    } else if (!pollDrag) {
        dragPoll_.reset();
    }
    if (!(mask & XCB_INPUT_XI_EVENT_MASK_RAW_MOTION)) lastIsCurrent_ = false;
    if (mask == selection_.mask()) return;
    selection_.set(mask);
    x_->flush();
}

void XInputPointerEvents::rawButton(const xcb_generic_event_t& event, bool press) {
    if (!listening_) return;
    // The motion before the button goes first, as it happened.
    if (motionLook_ && motionLook_->isActive()) {
        motionLook_->stop();
        lookAtMotion();
    }
    if (dragPoll_) lookAtDrag();
    const auto& raw = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    const auto kind =
        press ? buttons_.press(raw.detail, raw.sourceid) : buttons_.release(raw.detail, raw.sourceid);
    selectRawEvents();
    if (!kind) return;
    // The crossings the server sent before the press are all in: they say where it went, whereas the
    // pointer may have moved on since.
    watchCrossings();
    std::optional<bool> pressedOnOurs;
    if (*kind == PointerEventType::leftMouseDown) pressedOnOurs = pointerIsInOurWindow();
    if (const auto pointer = queryPointer()) deliverGlobal(*kind, *pointer, pressedOnOurs);
}

bool XInputPointerEvents::scrolls(const xcb_generic_event_t& event) {
    const auto& raw = reinterpret_cast<const xcb_input_raw_motion_event_t&>(event);
    auto known = scrollValuators_.find(raw.sourceid);
    if (known == scrollValuators_.end()) {
        std::vector<std::uint16_t> numbers;
        xcb_connection_t* c = x_->get();
        const XReply<xcb_input_xi_query_device_reply_t> reply(
            xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, raw.sourceid), nullptr));
        if (reply)
            for (auto info = xcb_input_xi_query_device_infos_iterator(reply.get()); info.rem;
                 xcb_input_xi_device_info_next(&info))
                for (auto kind = xcb_input_xi_device_info_classes_iterator(info.data); kind.rem;
                     xcb_input_device_class_next(&kind))
                    if (kind.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL)
                        numbers.push_back(
                            reinterpret_cast<const xcb_input_scroll_class_t*>(kind.data)->number);
        known = scrollValuators_.emplace(raw.sourceid, std::move(numbers)).first;
    }
    if (known->second.empty()) return false;
    const std::uint32_t* mask = xcb_input_raw_button_press_valuator_mask(&raw);
    const int words = xcb_input_raw_button_press_valuator_mask_length(&raw);
    return std::any_of(known->second.begin(), known->second.end(), [&](std::uint16_t number) {
        return number / 32 < words && (mask[number / 32] >> (number % 32)) & 1u;
    });
}

void XInputPointerEvents::rawMotion(const xcb_generic_event_t& event) {
    if (!listening_) return;
    if (pointerMaskTakes(monitors_.wanted(PointerMonitors::Side::global), PointerEventType::scrollWheel) &&
        scrolls(event))
        if (const auto pointer = queryPointer()) deliverGlobal(PointerEventType::scrollWheel, *pointer);
    if (!pointerMaskTakes(monitors_.wanted(PointerMonitors::Side::global), buttons_.motion())) {
        lastIsCurrent_ = false;
        return;
    }
    lastIsCurrent_ = false;
    if (motionLook_ && motionLook_->isActive()) return;
    const auto interval = std::chrono::milliseconds(pointerPollInterval);
    const auto since = std::chrono::steady_clock::now() - lastMotionLook_;
    if (since >= interval) {
        lookAtMotion();
        return;
    }
    if (!motionLook_) {
        motionLook_ = std::make_unique<QTimer>();
        motionLook_->setSingleShot(true);
        motionLook_->setTimerType(Qt::PreciseTimer);
        QObject::connect(motionLook_.get(), &QTimer::timeout, motionLook_.get(), [this] { lookAtMotion(); });
    }
    motionLook_->start(std::chrono::duration_cast<std::chrono::milliseconds>(interval - since) +
                       std::chrono::milliseconds(1));
}

void XInputPointerEvents::lookAtDrag() {
    const auto pointer = queryPointer();
    if (!pointer || pointer->position == dragPolled_) return;
    dragPolled_ = pointer->position;
    if (listening_ && buttons_.motion() == PointerEventType::leftMouseDragged)
        deliverGlobal(PointerEventType::leftMouseDragged, *pointer);
}

void XInputPointerEvents::lookAtMotion() {
    lastMotionLook_ = std::chrono::steady_clock::now();
    const PointerEventType kind = buttons_.motion();
    if (!listening_ || !pointerMaskTakes(monitors_.wanted(PointerMonitors::Side::global), kind)) return;
    const auto pointer = queryPointer();
    if (!pointer) return;
    // The drag's poll then tells only of what it finds beyond this.
    if (kind == PointerEventType::leftMouseDragged) dragPolled_ = pointer->position;
    deliverGlobal(kind, *pointer);
}

// A poll cannot tell the order of what happened between two looks: releases go first, then the move (a
// drag only when the left button stayed down), then presses.
void XInputPointerEvents::poll() {
    const auto pointer = queryPointer();
    if (!pointer) return;
    const bool wasDown = buttons_.leftDown();
    const auto changes =
        buttons_.sample(pointer->buttons & XCB_BUTTON_MASK_1, pointer->buttons & XCB_BUTTON_MASK_3);
    const auto isPress = [](PointerEventType kind) {
        return kind == PointerEventType::leftMouseDown || kind == PointerEventType::rightMouseDown;
    };
    for (const PointerEventType kind : changes)
        if (!isPress(kind)) deliverGlobal(kind, *pointer);
    if (pointer->position != polled_) {
        polled_ = pointer->position;
        deliverGlobal(wasDown && buttons_.leftDown() ? PointerEventType::leftMouseDragged
                                                     : PointerEventType::mouseMoved,
                      *pointer);
    }
    for (const PointerEventType kind : changes)
        if (isPress(kind)) deliverGlobal(kind, *pointer);
}

void XInputPointerEvents::deliverGlobal(PointerEventType type, const Pointer& pointer,
                                        std::optional<bool> pressedOnOurs) {
    last_ = global(pointer.position);
    lastIsCurrent_ = true;
    lastLook_ = std::chrono::steady_clock::now();
    // A drag and its release belong where its press went, as X's implicit grab has it.
    bool ours = false;
    switch (type) {
    case PointerEventType::leftMouseDown:
        ours = pressedOnOurs ? *pressedOnOurs : overOurWindow(pointer);
        dragIsOurs_ = ours;
        break;
    case PointerEventType::leftMouseDragged:
        ours = dragIsOurs_ ? *dragIsOurs_ : overOurWindow(pointer);
        break;
    case PointerEventType::leftMouseUp:
        ours = dragIsOurs_ ? *dragIsOurs_ : overOurWindow(pointer);
        dragIsOurs_.reset();
        break;
    default:
        ours = overOurWindow(pointer);
        break;
    }
    if (!ours) monitors_.deliver(PointerMonitors::Side::global, PointerEvent{type, last_});
}

void XInputPointerEvents::deliverLocal(PointerEventType type, QPointF topLeft) {
    // The pointer moved since the last global look, which may not have seen it yet.
    lastIsCurrent_ = false;
    monitors_.deliver(PointerMonitors::Side::local, PointerEvent{type, global(topLeft)});
}

QPointF XInputPointerEvents::location() const {
    if (lastIsCurrent_ &&
        std::chrono::steady_clock::now() - lastLook_ < std::chrono::milliseconds(pointerPollInterval))
        return last_;
    if (const auto pointer = queryPointer()) return global(pointer->position);
    return last_;
}

std::optional<XInputPointerEvents::Pointer> XInputPointerEvents::queryPointer() const {
    if (!x_->isAvailable()) return std::nullopt;
    xcb_connection_t* c = x_->get();
    const XReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
    // On another screen of the display the pointer is nowhere we draw.
    if (!reply || !reply->same_screen) return std::nullopt;
    return Pointer{QPoint(reply->root_x, reply->root_y), reply->child, reply->mask};
}

// The pointer is over one of our windows when the root's child under it is one of our top-level windows,
// or the frame the window manager put around one.
bool XInputPointerEvents::overOurWindow(const Pointer& pointer) {
    if (pointer.child == XCB_NONE || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    std::vector<xcb_window_t> unsure;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->handle()) continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (id == pointer.child) return true;
        const auto frame = frames_.find(id);
        if (frame != frames_.end() && frame->second == pointer.child) return true;
        if (window->frameGeometry().contains(pointer.position)) unsure.push_back(id);
    }
    // Only over one of our windows' places does the tree need reading: it was framed, framed anew, or
    // covered by another window.
    if (unsure.empty()) return false;
    if (frames_.size() > pointerRememberedFrames) frames_.clear();
    for (const xcb_window_t id : unsure) {
        const xcb_window_t frame = topLevelOf(id);
        frames_[id] = frame;
        if (frame == pointer.child) return true;
    }
    return false;
}

xcb_window_t XInputPointerEvents::topLevelOf(xcb_window_t window) const {
    xcb_connection_t* c = x_->get();
    // Window managers nest a client two or three deep; the bound guards against a tree in change.
    for (int depth = 0; depth < 8; ++depth) {
        const XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || tree->parent == XCB_NONE) return XCB_NONE;
        if (tree->parent == tree->root) return window;
        window = tree->parent;
    }
    return XCB_NONE;
}

void XInputPointerEvents::watchCrossings() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    std::set<xcb_window_t> held;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->handle()) continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        auto frame = frames_.find(id);
        if (frame == frames_.end()) frame = frames_.emplace(id, topLevelOf(id)).first;
        held.insert(frame->second != XCB_NONE ? frame->second : id);
    }
    std::erase_if(crossings_, [&](const auto& entry) { return !held.contains(entry.first); });
    std::vector<xcb_window_t> added;
    for (const xcb_window_t window : held) {
        if (crossings_.contains(window)) continue;
        Crossings& crossings = crossings_[window];
        crossings.enter = x_->subscribe(
            XEventFilter::ofType(XCB_ENTER_NOTIFY, window),
            [this](const xcb_generic_event_t& event) { crossed(event, true); }, pointerCrossings);
        crossings.leave = x_->subscribe(
            XEventFilter::ofType(XCB_LEAVE_NOTIFY, window),
            [this](const xcb_generic_event_t& event) { crossed(event, false); }, pointerCrossings);
        added.push_back(window);
    }
    if (added.empty()) return;
    // Asked after selecting, so a crossing the answer misses arrives as an event afterwards.
    const auto now = queryPointer();
    for (const xcb_window_t window : added)
        crossings_[window].inside = now && now->child == window;
}

void XInputPointerEvents::crossed(const xcb_generic_event_t& event, bool entered) {
    const auto& crossing = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
    // Between a window and its own children the pointer stays inside it.
    if (crossing.detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
    if (const auto found = crossings_.find(crossing.event); found != crossings_.end())
        found->second.inside = entered;
}

bool XInputPointerEvents::pointerIsInOurWindow() const {
    return std::any_of(crossings_.begin(), crossings_.end(),
                       [](const auto& entry) { return entry.second.inside; });
}

QPointF XInputPointerEvents::global(QPointF topLeft) const {
    return flipPoint(topLeft, primaryHeight_);
}

} // namespace kuvo
