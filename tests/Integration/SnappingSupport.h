#pragma once

// The snapping module in the test process on the real desktop, and the frames the X server reports.

#include "Core/FeatureContext.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/TestPlatform.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XConnection.h"

#include <QRectF>
#include <memory>

namespace kuvo::desktop {

// The module on the real windows, screens, hot keys and pointer; the clock is the test's, so the 3-second
// repeat window passes without waiting. The scheduler is the real one, or the test's where delayed
// actions (a key held for a while) are to come due at once.
struct RealSnapping {
    enum class Timers { real, test };

    explicit RealSnapping(Timers timers = Timers::real);

    EwmhWindows& windows() const { return static_cast<EwmhWindows&>(*platform->windows); }
    FakeClock& clock() const { return static_cast<FakeClock&>(*platform->clock); }
    // Only with the test's timers.
    FakeScheduler& scheduler() const { return static_cast<FakeScheduler&>(*platform->scheduler); }
    QRectF workArea() const { return platform->displays->screens().front().visibleFrame; }

    std::shared_ptr<XConnection> x = std::make_shared<XConnection>();
    std::unique_ptr<Platform> platform;
    Defaults defaults;
    ShortcutStore shortcuts{defaults};
    std::unique_ptr<HotKeyCenter> hotKeyCenter;
    std::unique_ptr<Toast> toast;
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<PermissionsMonitor> permissionsMonitor;
    std::unique_ptr<FeatureContext> context;
};

// The frame as the X server reports it: the client's place (xwininfo) grown by the decorations
// (_NET_FRAME_EXTENTS), in bottom-left coordinates.
QRectF serverFrame(WindowId id, double screenHeight);

} // namespace kuvo::desktop
