#pragma once

#include "Platform/Windows.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kuvo {

// Windows held in memory in stacking order (bottom first). Requests are recorded and applied at once, so a
// read after a write sees it; requests for a window that is not there fail. Changes made through the
// methods are signalled as the real service signals them; the fields may also be set directly, silently.
class FakeWindows : public Windows {
    Q_OBJECT
public:
    using Windows::Windows;

    std::vector<WindowInfo> stack;
    std::optional<WindowId> active;
    std::optional<WindowId> focus;
    std::set<WindowId> fullScreen;
    int desktop = 0;
    std::map<WindowId, QImage> iconOf;

    std::vector<std::pair<WindowId, QRectF>> frameRequests;
    std::vector<WindowId> activations;
    std::vector<WindowId> minimizations;
    std::vector<WindowId> closeRequests;

    // A window appears on top of the stack.
    void add(WindowInfo info);
    // A window goes; when it was active, no window is.
    void remove(WindowId id);
    void setActive(std::optional<WindowId> id);
    void setFullScreen(WindowId id, bool on);
    // Signals when it is another desktop.
    void switchDesktop(int to);

    std::optional<WindowId> activeWindow() const override { return active; }
    std::optional<WindowId> inputFocus() const override { return focus; }
    bool activeWindowIsFullScreen() const override { return active && fullScreen.contains(*active); }
    std::vector<WindowInfo> windows() const override { return stack; }
    std::optional<WindowInfo> window(WindowId id) const override;
    std::vector<QImage> icons(const std::vector<WindowId>& ids) const override;
    // Leaves the maximised and full-screen states, as the real service does.
    bool setFrame(WindowId id, const QRectF& frame) override;
    // Raises, shows and activates, as window managers do.
    bool activate(WindowId id) override;
    // Minimised windows lose the focus.
    bool minimize(WindowId id) override;
    bool close(WindowId id) override;

private:
    WindowInfo* find(WindowId id);
    // Signals the full-screen state when it differs from `before`.
    void fullScreenMayHaveChanged(bool before);
};

} // namespace kuvo
