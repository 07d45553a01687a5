/*
 * Builds the snapping module's context on real X services and measures a window's outer frame
 * without going through the platform's window code. The constructor swaps services into a fake
 * platform first and only then makes the objects that are handed references to them. The frame
 * function runs xwininfo and xprop, so a test can compare the server's own numbers with what the
 * module's window service says.
 */
#include "Integration/SnappingSupport.h"

#include "Integration/DesktopSupport.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/QtScheduler.h"
#include "Platform/Linux/XInputPointerEvents.h"
#include "Platform/Linux/XcbHotKeys.h"

#include <QRegularExpression>

namespace kuvo::desktop {

RealSnapping::RealSnapping(Timers timers) {
    // Fakes where the module needs no real service; the real ones replace them before anything holds them.
    platform = TestPlatform::fakePlatform();
    platform->windows = std::make_unique<EwmhWindows>(x);
    platform->displays = std::make_unique<QtDisplays>(x);
    platform->hotKeys = std::make_unique<XcbHotKeys>(x);
    // With test timers the fake scheduler stays in place, which the cast in scheduler() relies on.
    if (timers == Timers::real) platform->scheduler = std::make_unique<QtScheduler>();
    // Takes the displays by reference, so it has to follow their replacement above.
    platform->pointerEvents = std::make_unique<XInputPointerEvents>(x, *platform->displays);
    hotKeyCenter = std::make_unique<HotKeyCenter>(*platform->hotKeys, shortcuts);
    toast = std::make_unique<Toast>(*platform->scheduler, *platform->clock, *platform->displays, defaults);
    notifier = std::make_unique<Notifier>(*platform->notifications);
    permissionsMonitor = std::make_unique<PermissionsMonitor>(*platform->permissions, *platform->scheduler);
    context = std::make_unique<FeatureContext>(FeatureContext{*platform, defaults, shortcuts, *hotKeyCenter,
                                                              *toast, *notifier, *permissionsMonitor});
}

QRectF serverFrame(WindowId id, double screenHeight) {
    const QString hex = QStringLiteral("0x%1").arg(id, 0, 16);
    const QString info =
        QString::fromUtf8(desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex}).out);
    const auto number = [&info](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"))
            .match(info)
            .captured(1)
            .toDouble();
    };
    const QString extents =
        QString::fromUtf8(desktop::run(QStringLiteral("xprop"),
                                       {QStringLiteral("-id"), hex, QStringLiteral("_NET_FRAME_EXTENTS")})
                              .out);
    // The property lists left, right, top, bottom. Without a match the captures are empty and read
    // as 0, so the client area alone counts.
    const auto match = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    const double left = match.captured(1).toDouble(), right = match.captured(2).toDouble();
    const double top = match.captured(3).toDouble(), bottom = match.captured(4).toDouble();
    const double x = number("Absolute upper-left X") - left, y = number("Absolute upper-left Y") - top;
    const double width = number("Width") + left + right, height = number("Height") + top + bottom;
    // Flips the top-left origin: on a 1080 high screen, an outer top of 300 and height of 400 give
    // y = 1080 - 300 - 400 = 380.
    return QRectF(x, screenHeight - y - height, width, height);
}

} // namespace kuvo::desktop
