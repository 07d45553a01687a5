#pragma once

#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

using WindowId = std::uint32_t;

struct WindowInfo {
    WindowId id = 0;
    std::int64_t pid = 0; // 0 when the window does not say
    QString title;
    QRectF frame; // global bottom-left coordinates, including the frame the window manager draws
    bool minimized = false;
};

// Other applications' top-level windows. Frames are in global bottom-left coordinates.
class Windows {
public:
    virtual ~Windows() = default;
    virtual std::optional<WindowId> activeWindow() const = 0;
    // Managed windows, bottom of the stack first.
    virtual std::vector<WindowInfo> windows() const = 0;
    virtual std::optional<WindowInfo> window(WindowId id) const = 0;
    // Asks the window manager to move and resize the window; false when the window is gone.
    virtual bool setFrame(WindowId id, const QRectF& frame) = 0;
    virtual bool activate(WindowId id) = 0;
};

} // namespace kuvo
