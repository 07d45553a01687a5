/*
 * Follows one left-button press from global pointer events. The first drag event records the
 * focused window and its position in drag_; later ones compare how far window and pointer have
 * moved until the window is confirmed to follow, after which the zone under the pointer drives the
 * footprint. Release schedules the placement and clears the state for the next press. A press that
 * turns out not to move a window sets ignoringCurrentDrag_, which silences its remaining drag
 * events.
 */
#include "Features/Windows/SnapDragMonitor.h"

#include "Features/Windows/FootprintWindow.h"
#include "Platform/Clock.h"
#include "Platform/Displays.h"
#include "Platform/Permissions.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

using namespace std::chrono_literals;

// The shortest time between two position checks, as each check asks for the window's frame.
constexpr auto dragCheckInterval = 60ms;
// Less travel than this decides nothing; the tolerance below it applies to x and y separately.
constexpr double dragDeadTravel = 10;
constexpr double dragFollowTolerance = 8;
constexpr double dragGiveUpTravel = 80;
constexpr auto dragPlaceDelay = 50ms;
// How long the window may lag behind the pointer and still be seen to follow it.
constexpr auto dragFollowLag = 200ms;

// The mouse test of an unflipped rectangle: left and top edges in, right and bottom out.
bool dragScreenHas(const QRectF& frame, QPointF p) {
    // Screens sharing an edge don't both claim a point: with one at y 0 to 1080 and another above
    // it, y = 1080 belongs to the lower one.
    return p.x() >= frame.x() && p.x() < frame.x() + frame.width() && p.y() > frame.y() &&
           p.y() <= frame.y() + frame.height();
}

} // namespace

SnapDragMonitor::SnapDragMonitor(Services services, WindowSource focusedWindow, Apply apply)
    : services_(services), focusedWindow_(std::move(focusedWindow)), apply_(std::move(apply)),
      footprint_(std::make_unique<FootprintWindow>(services.displays, services.clock, services.scheduler)) {}

SnapDragMonitor::~SnapDragMonitor() {
    // The monitors' callbacks hold this object, so they must be removed before it goes.
    stop();
}

void SnapDragMonitor::start() {
    // A second call would otherwise register the callbacks twice.
    if (!monitors_.empty()) return;
    // A monitor that is refused yields no id and is skipped; isRunning is true as soon as one was
    // added.
    if (const auto id = services_.pointer.addGlobalMonitor(
            pointerEventBit(PointerEventType::leftMouseDown),
            [this](const PointerEvent& event) { pressed(event.location); }))
        monitors_.push_back(*id);
    if (const auto id = services_.pointer.addGlobalMonitor(
            pointerEventBit(PointerEventType::leftMouseDragged),
            [this](const PointerEvent& event) { dragged(event.location); }))
        monitors_.push_back(*id);
    if (const auto id = services_.pointer.addGlobalMonitor(pointerEventBit(PointerEventType::leftMouseUp),
                                                           [this](const PointerEvent&) { released(); }))
        monitors_.push_back(*id);
}

void SnapDragMonitor::stop() {
    for (const auto id : monitors_)
        services_.pointer.removeMonitor(id);
    monitors_.clear();
    // placements_ is left alone, so a placement already scheduled by a release stays scheduled.
    drag_.reset();
    pressMouse_.reset();
    lateCheck_.reset();
    ignoringCurrentDrag_ = false;
    footprint_->hideFootprint();
}

std::optional<QPointF> SnapDragMonitor::windowPosition(WindowId id) const {
    const auto info = services_.windows.window(id);
    if (!info) return std::nullopt;
    // The frame's y is its bottom edge: a frame at (100, 200) sized 800 by 600 gives (100, 800).
    return QPointF(info->frame.x(), info->frame.y() + info->frame.height());
}

void SnapDragMonitor::pressed(QPointF mouse) {
    pressMouse_ = mouse;
}

void SnapDragMonitor::dragged(QPointF mouse) {
    if (ignoringCurrentDrag_) return;
    const auto now = services_.clock.monotonicNow();
    if (!drag_) {
        // The focused window is asked for only when Accessibility is granted, and once per press.
        const auto window = services_.permissions.accessibilityGranted() ? focusedWindow_() : std::nullopt;
        const auto position = window ? windowPosition(*window) : std::nullopt;
        if (!position) {
            // Without a window or its position the whole press is ignored, so later events don't
            // repeat the lookup.
            ignoringCurrentDrag_ = true;
            return;
        }
        drag_ = Drag{.window = *window,
                     .startWindowPosition = *position,
                     .startMouse = mouse,
                     .pressMouse = pressMouse_,
                     .lastCheck = now,
                     .recent = {{now, mouse}}};
        checkLater();
        return;
    }
    // Old points go before the new one is added, so recent is not empty here and the late check
    // can take its last element.
    if (!drag_->confirmed) {
        std::erase_if(drag_->recent, [now](const auto& seen) { return now - seen.first > dragFollowLag; });
        drag_->recent.emplace_back(now, mouse);
        drag_->checkDue = true;
        // Too soon to ask again: the point is kept and the late check will look at it if no later
        // event does.
        if (now - drag_->lastCheck <= dragCheckInterval) return checkLater();
        if (!checkFollows(*drag_, mouse, now)) return;
    }
    // Once confirmed, events come straight here without asking for the window's position.
    follow(*drag_, mouse);
}

void SnapDragMonitor::checkLater() {
    // One waiting check is enough, since it reads the newest point when it runs.
    if (lateCheck_ && lateCheck_->isPending()) return;
    // With the last check 20 ms ago this waits 41 ms; an overdue check gives a negative time,
    // which is raised to zero.
    const auto due = drag_->lastCheck + dragCheckInterval + 1ms - services_.clock.monotonicNow();
    lateCheck_ =
        services_.scheduler.after(std::max(std::chrono::ceil<std::chrono::milliseconds>(due), 0ms), [this] {
            // By now the drag may have ended, been confirmed, or had its newest point checked by
            // dragged.
            if (!drag_ || drag_->confirmed || !drag_->checkDue) return;
            const QPointF mouse = drag_->recent.back().second;
            if (checkFollows(*drag_, mouse, services_.clock.monotonicNow())) follow(*drag_, mouse);
        });
}

bool SnapDragMonitor::checkFollows(Drag& drag, QPointF mouse, std::chrono::steady_clock::time_point now) {
    drag.lastCheck = now;
    drag.checkDue = false;
    const auto distance = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    const double travel = distance(mouse, drag.startMouse);
    // Too little travel from both points: not a refusal, so the drag stays under watch.
    if (std::max(travel, drag.pressMouse ? distance(mouse, *drag.pressMouse) : 0.0) < dragDeadTravel)
        return false;
    // A window whose position can't be read counts as not having moved.
    const QPointF position = windowPosition(drag.window).value_or(drag.startWindowPosition);
    const QPointF moved = position - drag.startWindowPosition;
    // Say the press was at x 100, the first drag event at 115 and the pointer is now at 140. The
    // window has moved 25 if it had already caught up when its start was recorded, or 40 if it had
    // not yet moved; the two starts cover both.
    std::vector<QPointF> starts{drag.startMouse};
    if (drag.pressMouse) starts.push_back(*drag.pressMouse);
    // Both positions are bottom-left based, so the window's top edge moves by dy as the pointer does.
    const bool follows = std::ranges::any_of(starts, [&](QPointF start) {
        // With the pointer at 140 but the window only 20 along from a start of 100, a recent point
        // at 120 still matches. Points less than 10 from the start are left out, because the
        // nearest ones would match a window standing still.
        return std::ranges::any_of(drag.recent, [&](const auto& seen) {
            const QPointF pointerMoved = seen.second - start;
            return distance(seen.second, start) >= dragDeadTravel &&
                   std::abs(moved.x() - pointerMoved.x()) < dragFollowTolerance &&
                   std::abs(moved.y() - pointerMoved.y()) < dragFollowTolerance;
        });
    });
    if (follows) {
        drag.confirmed = true;
        drag.recent.clear();
        return true;
    }
    // The pointer has gone far and the window hasn't followed, as when text is being selected.
    if (travel > dragGiveUpTravel) {
        // drag refers to the value inside drag_, so it is gone after this; callers must not use it
        // once false is returned.
        drag_.reset();
        ignoringCurrentDrag_ = true;
    }
    return false;
}

void SnapDragMonitor::follow(Drag& drag, QPointF mouse) {
    const auto screens = services_.displays.screens();
    std::optional<std::size_t> screen;
    for (std::size_t i = 0; i < screens.size() && !screen; ++i)
        if (dragScreenHas(screens[i].frame, mouse)) screen = i;
    if (!screen && !screens.empty()) screen = 0; // the main screen
    // The zone is found on the full frame, so the bands lie at the screen's real edges, while the
    // footprint and placement use the visible frame.
    const auto zone = screen ? SnapZones::at(mouse, screens[*screen].frame) : std::nullopt;
    // Nothing to redraw while the pointer stays in the same zone of the same screen.
    if (zone == drag.zone && screen == drag.screen) return;
    drag.zone = zone;
    drag.screen = screen;
    if (!zone)
        footprint_->hideFootprint();
    else
        footprint_->showAt(SnapZones::rect(*zone, screens[*screen].visibleFrame));
}

void SnapDragMonitor::released() {
    if (drag_ && drag_->confirmed && drag_->zone && drag_->screen) {
        // The screens are read again, as the list may have become shorter since follow stored the
        // index.
        const auto screens = services_.displays.screens();
        if (*drag_->screen < screens.size()) {
            const QRectF target = SnapZones::rect(*drag_->zone, screens[*drag_->screen].visibleFrame);
            // Finished placements are cleared out here, so the list doesn't grow with each drop.
            std::erase_if(placements_, [](const ScheduledHandle& each) { return !each->isPending(); });
            // The callback owns copies of what it needs, because drag_ is cleared before it runs.
            placements_.push_back(services_.scheduler.after(
                dragPlaceDelay, [apply = apply_, window = drag_->window, target] { apply(window, target); }));
        }
    }
    // This runs after plain clicks and ignored drags too, so the next press starts fresh.
    drag_.reset();
    pressMouse_.reset();
    lateCheck_.reset();
    ignoringCurrentDrag_ = false;
    footprint_->hideFootprint();
}

} // namespace kuvo
