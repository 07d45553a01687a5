/*
 * Derives the notch and panel rectangles of a screen from its frame, visible frame and top inset.
 * The notch size comes first, and the open width and each frame follow from it. With y pointing
 * up, every frame is hung from the screen's top edge by subtracting its height from that edge.
 */
#include "Features/Notch/NotchGeometry.h"

#include "Platform/Displays.h"

#include <algorithm>

namespace kuvo {

namespace {
double maxY(const QRectF& rect) {
    return rect.y() + rect.height();
}

QSizeF notchSizeOf(const NotchGeometry::Screen& screen) {
    const double width = screen.frame.width();
    if (screen.topInset > 0) {
        // A side area that is missing or empty leaves the housing's width unknown.
        const bool sides = screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea &&
                           screen.auxiliaryTopLeftArea->width() > 0 &&
                           screen.auxiliaryTopRightArea->width() > 0;
        // The housing is what the two side areas leave free: 1512 wide with sides of 656 each
        // gives 200.
        const double notchWidth =
            sides ? width - screen.auxiliaryTopLeftArea->width() - screen.auxiliaryTopRightArea->width()
                  : 196;
        return {notchWidth, screen.topInset};
    }
    const double menuBar = maxY(screen.frame) - maxY(screen.visibleFrame);
    // Without an inset the width is 13 % of the screen, held to 180 to 260: 1440 gives 187.2, 2560
    // gives 260.
    return {std::min(std::max(0.13 * width, 180.0), 260.0), std::max(30.0, menuBar - 1)};
}
} // namespace

NotchGeometry::Screen NotchGeometry::Screen::from(const DisplayInfo& display) {
    return {display.frame, display.visibleFrame, 0, std::nullopt, std::nullopt};
}

NotchGeometry NotchGeometry::measure(const DisplayInfo& display) {
    return measure(Screen::from(display));
}

NotchGeometry NotchGeometry::measure(const Screen& screen) {
    const QRectF& frame = screen.frame;
    const double top = maxY(frame);
    const double midX = frame.center().x();
    const QSizeF notch = notchSizeOf(screen);
    const double w = notch.width();
    const double h = notch.height();
    // A notch 200 wide opens to 624; a screen 600 wide caps that at 560, but never below the
    // notch's own width.
    const double open = std::min(std::max(w, frame.width() - 40), std::max(580.0, w + 424));

    NotchGeometry g;
    g.hasNotch = screen.topInset > 0;
    g.notchSize = notch;
    g.expandedSize = {open, expandedHeight};
    g.screenFrame = frame;
    g.collapsedFrame = {midX - w / 2, top - h, w, h};
    // Widened by 20 on both sides and by 4 below.
    g.hoverZone = {g.collapsedFrame.x() - 20, g.collapsedFrame.y() - 4, w + 40, h + 4};
    const double expandedWidth = open + 2 * shadowMarginWidth;
    const double expandedFrameHeight = expandedHeight + shadowMarginWidth;
    g.expandedFrame = {midX - expandedWidth / 2, top - expandedFrameHeight, expandedWidth,
                       expandedFrameHeight};
    g.bodyFrame = {g.expandedFrame.x() + 22, maxY(g.expandedFrame) - expandedHeight, open + 28,
                   expandedHeight};
    g.shadowMargin = shadowMarginWidth;
    return g;
}

} // namespace kuvo
