#include "Support/AX.h"

#include "Platform/Displays.h"
#include "Platform/Geometry.h"

namespace kuvo::AX {

QRectF flip(const QRectF& rect, const Displays& displays) {
    return flipRect(rect, displays.primaryHeight());
}

void setFrame(Windows& windows, WindowId id, const QRectF& cocoaRect) {
    // The top-left corner is what a move keeps fixed, so the first step places the window's current size
    // under the target's top edge.
    if (const auto current = windows.window(id)) {
        const QSizeF size = current->frame.size();
        const double top = cocoaRect.y() + cocoaRect.height();
        windows.setFrame(id, QRectF(QPointF(cocoaRect.x(), top - size.height()), size));
    }
    windows.setFrame(id, cocoaRect);
    windows.setFrame(id, cocoaRect);
}

} // namespace kuvo::AX
