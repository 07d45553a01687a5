#pragma once

#include "Platform/Windows.h"

#include <QByteArray>
#include <memory>

namespace kuvo {

// Other applications' windows through the window manager's EWMH hints, on a connection of its own. Frames
// include the decorations the window manager draws (_NET_FRAME_EXTENTS). Without an X server, or before the
// window manager answers, every list is empty and every request fails.
class EwmhWindows final : public Windows {
public:
    // `displayName` empty: $DISPLAY.
    explicit EwmhWindows(const QByteArray& displayName = {});
    ~EwmhWindows() override;
    EwmhWindows(const EwmhWindows&) = delete;
    EwmhWindows& operator=(const EwmhWindows&) = delete;

    bool isAvailable() const;

    std::optional<WindowId> activeWindow() const override;
    std::vector<WindowInfo> windows() const override;
    std::optional<WindowInfo> window(WindowId id) const override;
    bool setFrame(WindowId id, const QRectF& frame) override;
    bool activate(WindowId id) override;

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

} // namespace kuvo
