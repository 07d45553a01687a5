/*
 * Plays a window system over plain fields, with the top window last in `stack`. The methods that
 * change the active window go through `setActive`, which also works out whether the full-screen
 * answer changed. That answer depends on both `active` and the `fullScreen` set, so a change to
 * either compares it before and after.
 */
#include "Fakes/FakeWindows.h"

#include <algorithm>

namespace kuvo {

void FakeWindows::add(WindowInfo info) {
    stack.push_back(std::move(info));
    Q_EMIT windowListChanged();
}

void FakeWindows::remove(WindowId id) {
    if (std::erase_if(stack, [id](const WindowInfo& info) { return info.id == id; }) == 0) return;
    // Emitted while `active` still names the removed window. Removing an active full-screen window
    // therefore signals the list, then the active window, then the full-screen change.
    Q_EMIT windowListChanged();
    if (active == id) setActive(std::nullopt);
}

void FakeWindows::setActive(std::optional<WindowId> id) {
    if (id == active) return;
    // Must be read before `active` changes. Switching between two full-screen windows gives true
    // both times, so no full-screen signal follows.
    const bool before = activeWindowIsFullScreen();
    active = id;
    Q_EMIT activeWindowChanged();
    fullScreenMayHaveChanged(before);
}

void FakeWindows::setFullScreen(WindowId id, bool on) {
    const bool before = activeWindowIsFullScreen();
    if (on)
        fullScreen.insert(id);
    else
        fullScreen.erase(id);
    fullScreenMayHaveChanged(before);
}

void FakeWindows::fullScreenMayHaveChanged(bool before) {
    if (activeWindowIsFullScreen() != before) Q_EMIT activeWindowFullScreenChanged();
}

// The pointer leads into `stack` and is good only until the vector changes.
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

std::vector<QImage> FakeWindows::icons(const std::vector<WindowId>& ids) const {
    std::vector<QImage> result;
    for (const WindowId id : ids) {
        const auto found = iconOf.find(id);
        // An unknown id yields a null image, which keeps the results in step with `ids`.
        result.push_back(found == iconOf.end() ? QImage() : found->second);
    }
    return result;
}

bool FakeWindows::setFrame(WindowId id, const QRectF& frame) {
    // Recorded before the lookup, so requests for missing windows are listed too.
    frameRequests.emplace_back(id, frame);
    WindowInfo* info = find(id);
    if (!info) return false;
    info->frame = frame;
    info->maximized = false;
    info->fullScreen = false;
    return true;
}

bool FakeWindows::activate(WindowId id) {
    activations.push_back(id);
    WindowInfo* info = find(id);
    if (!info) return false;
    info->minimized = false;
    if (stack.back().id != id) {
        // Copied first, because erasing from the vector invalidates `info`.
        WindowInfo raised = *info;
        std::erase_if(stack, [id](const WindowInfo& each) { return each.id == id; });
        stack.push_back(std::move(raised));
        Q_EMIT windowListChanged();
    }
    setActive(id);
    return true;
}

bool FakeWindows::minimize(WindowId id) {
    minimizations.push_back(id);
    WindowInfo* info = find(id);
    if (!info) return false;
    info->minimized = true;
    if (active == id) setActive(std::nullopt);
    return true;
}

bool FakeWindows::close(WindowId id) {
    closeRequests.push_back(id);
    if (!find(id)) return false;
    remove(id);
    return true;
}

void FakeWindows::switchDesktop(int to) {
    if (to == desktop) return;
    desktop = to;
    Q_EMIT currentDesktopChanged();
}

} // namespace kuvo
