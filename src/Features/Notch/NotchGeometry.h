#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace kuvo {

struct DisplayInfo;

// Every size and frame the notch panel of one screen works with, measured once when its panel is made.
// Frames are global, origin bottom left, y upwards.
struct NotchGeometry {
    // What is measured of a screen. A camera housing shows as a top inset, with the menu-bar areas
    // beside it when the screen reports them.
    struct Screen {
        QRectF frame;
        QRectF visibleFrame;
        double topInset = 0;
        std::optional<QRectF> auxiliaryTopLeftArea;
        std::optional<QRectF> auxiliaryTopRightArea;

        // No screen here has a camera housing: no inset, no side areas.
        static Screen from(const DisplayInfo& display);
    };

    static constexpr double expandedHeight = 196;
    static constexpr double shadowMarginWidth = 36;

    bool hasNotch = false;
    QSizeF notchSize;
    QSizeF expandedSize;
    QRectF screenFrame;
    QRectF collapsedFrame;
    QRectF hoverZone;
    QRectF expandedFrame;
    QRectF bodyFrame;
    double shadowMargin = shadowMarginWidth;

    static NotchGeometry measure(const Screen& screen);
    static NotchGeometry measure(const DisplayInfo& display);

    bool operator==(const NotchGeometry&) const = default;
};

} // namespace kuvo
