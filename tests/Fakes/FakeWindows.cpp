#include "Fakes/FakeWindows.h"

#include <algorithm>

namespace kuvo {

void FakeWindows::remove(WindowId id) {
    std::erase_if(stack, [id](const WindowInfo& info) { return info.id == id; });
    if (active == id) active.reset();
}

WindowInfo* FakeWindows::find(WindowId id) {
    const auto found =
        std::find_if(stack.begin(), stack.end(), [id](const WindowInfo& info) { return info.id == id; });
    return found == stack.end() ? nullptr : &*found;
}

std::optional<WindowInfo> FakeWindows::window(WindowId id) const {
    const auto found =
        std::find_if(stack.begin(), stack.end(), [id](const WindowInfo& info) { return info.id == id; });
    if (found == stack.end()) return std::nullopt;
    return *found;
}

bool FakeWindows::setFrame(WindowId id, const QRectF& frame) {
    frameRequests.emplace_back(id, frame);
    WindowInfo* info = find(id);
    if (!info) return false;
    info->frame = frame;
    return true;
}

bool FakeWindows::activate(WindowId id) {
    activations.push_back(id);
    WindowInfo* info = find(id);
    if (!info) return false;
    info->minimized = false;
    // The active window comes to the top, as window managers do.
    WindowInfo raised = *info;
    remove(id);
    stack.push_back(std::move(raised));
    active = id;
    return true;
}

} // namespace kuvo
