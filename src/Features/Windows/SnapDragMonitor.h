#pragma once

#include "Features/Windows/SnapZone.h"
#include "Platform/PointerEvents.h"
#include "Platform/Scheduler.h"
#include "Platform/Windows.h"

#include <QPointF>
#include <QRectF>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class Clock;
class Displays;
class FootprintWindow;
class Permissions;

// Watches left-button drags of other programs' windows. Once the window is seen to follow the pointer, a
// footprint shows the zone under the pointer at a screen edge; letting go there places the window in the
// zone 0.05 s later. It knows nothing of settings: its owner starts and stops it.
class SnapDragMonitor {
public:
    struct Services {
        PointerEvents& pointer;
        Windows& windows;
        Displays& displays;
        Permissions& permissions;
        Clock& clock;
        Scheduler& scheduler;
    };
    using WindowSource = std::function<std::optional<WindowId>()>;
    using Apply = std::function<void(WindowId, const QRectF&)>;

    SnapDragMonitor(Services services, WindowSource focusedWindow, Apply apply);
    ~SnapDragMonitor();
    SnapDragMonitor(const SnapDragMonitor&) = delete;
    SnapDragMonitor& operator=(const SnapDragMonitor&) = delete;

    void start();
    // Stops watching, forgets the drag and hides the footprint.
    void stop();
    bool isRunning() const { return !monitors_.empty(); }

    void pressed(QPointF mouse);
    void dragged(QPointF mouse);
    void released();

    FootprintWindow& footprint() const { return *footprint_; }

private:
    struct Drag {
        WindowId window;
        QPointF startWindowPosition; // the window's top-left corner, bottom-left coordinates
        QPointF startMouse;
        // Where the button went down. The window manager moves the window from there, and may have done
        // so before the first drag event is seen, or not yet: the start position stands for either point.
        std::optional<QPointF> pressMouse;
        bool confirmed = false;
        std::chrono::steady_clock::time_point lastCheck;
        std::optional<SnapZone> zone = std::nullopt;
        std::optional<std::size_t> screen = std::nullopt;
        // Where the pointer was lately, until confirmed: the window manager moves the window after the
        // pointer, so the window may be where the pointer was a moment ago.
        std::vector<std::pair<std::chrono::steady_clock::time_point, QPointF>> recent;
        // The last of `recent` has not been checked yet.
        bool checkDue = true;
    };

    std::optional<QPointF> windowPosition(WindowId id) const;
    // Whether the drag goes on to follow the zones in this same event.
    bool checkFollows(Drag& drag, QPointF mouse, std::chrono::steady_clock::time_point now);
    // A check once the interval has passed, of where the pointer was last seen: a pointer held still at
    // an edge sends nothing more to check.
    void checkLater();
    void follow(Drag& drag, QPointF mouse);

    Services services_;
    WindowSource focusedWindow_;
    Apply apply_;
    std::vector<PointerEvents::MonitorId> monitors_;
    std::optional<Drag> drag_;
    std::optional<QPointF> pressMouse_;
    bool ignoringCurrentDrag_ = false;
    ScheduledHandle lateCheck_;
    std::unique_ptr<FootprintWindow> footprint_;
    std::vector<ScheduledHandle> placements_;
};

} // namespace kuvo
