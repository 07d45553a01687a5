#pragma once

#include "Platform/Windows.h"

#include <QRectF>

namespace kuvo {

class Displays;

// Window-frame helpers for other applications' windows. Frames are in bottom-left screen coordinates; the
// Windows backend converts to the display server's own.
namespace AX {

// Mirrors a rectangle about the primary screen (height 0 without a screen). Its own inverse.
QRectF flip(const QRectF& rect, const Displays& displays);

// Moves and resizes a window to `cocoaRect` in the order windows that clamp their size to the screen need:
// position, size, position again. A window we cannot read skips the first step.
void setFrame(Windows& windows, WindowId id, const QRectF& cocoaRect);

} // namespace AX

} // namespace kuvo
