#pragma once

#include <QRegion>
#include <cstdint>

namespace kuvo {

// Our own windows that float above every other program's windows, outside the window manager's control
// (each is made with the bypass hint, so it shows on every desktop). Windows are named by their native id.
class FloatingPanels {
public:
    // 25 keeps a panel above managed windows but below other programs' menus and tooltips; 101 above
    // those as well.
    static constexpr int restingLevel = 25;
    static constexpr int raisedLevel = 101;
    // A card hanging from the top edge stays over the island drawn there, resting or raised.
    static constexpr int cardLevel = raisedLevel + 1;

    virtual ~FloatingPanels() = default;
    // Raises `window` to `level` now and again whenever another window is stacked over it, until
    // `release`; over our panels of lower levels too. A window that is gone is forgotten.
    virtual void setLevel(std::uintptr_t window, int level) = 0;
    virtual void release(std::uintptr_t window) = 0;
    // Pointer events land only inside `region` (window pixels) and reach the window below elsewhere. With
    // `clipDrawing`, nothing outside it shows either: what a window leaves clear shows black without a
    // compositing manager.
    virtual void setShape(std::uintptr_t window, const QRegion& region, bool clipDrawing) = 0;
    // No pointer event lands anywhere on `window`: each reaches the window below. Only `drawn` (window
    // pixels) shows, so a window that leaves the rest clear reads right without a compositing manager.
    virtual void setPassThroughShape(std::uintptr_t window, const QRegion& drawn) = 0;
    // Sends what is held back for our windows (a new frame, a new shape) to the display server now, rather
    // than when the event loop next waits, after drawing whatever else is due.
    virtual void flush() = 0;
    // Returns once the display server has applied every shape and level sent so far, so that a frame the
    // toolkit sends next cannot overtake them.
    virtual void waitUntilApplied() = 0;
    // Whether `window` holds the keyboard focus, as the display server says now. Without a display server
    // to ask, nothing says otherwise.
    virtual bool holdsFocus(std::uintptr_t window) = 0;
};

} // namespace kuvo
