#pragma once

#include "Platform/Windows.h"

#include <map>
#include <utility>
#include <vector>

namespace kuvo {

// Windows held in memory in stacking order (bottom first). Frame and activation requests are recorded and
// applied at once, so a read after a write sees it; requests for a window that is not there fail.
class FakeWindows : public Windows {
public:
    std::vector<WindowInfo> stack;
    std::optional<WindowId> active;

    std::vector<std::pair<WindowId, QRectF>> frameRequests;
    std::vector<WindowId> activations;

    // Adds a window on top of the stack.
    void add(WindowInfo info) { stack.push_back(std::move(info)); }
    void remove(WindowId id);

    std::optional<WindowId> activeWindow() const override { return active; }
    std::vector<WindowInfo> windows() const override { return stack; }
    std::optional<WindowInfo> window(WindowId id) const override;
    bool setFrame(WindowId id, const QRectF& frame) override;
    bool activate(WindowId id) override;

private:
    WindowInfo* find(WindowId id);
};

} // namespace kuvo
