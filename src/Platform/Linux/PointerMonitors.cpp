#include "Platform/Linux/PointerMonitors.h"

#include <vector>

namespace kuvo {

PointerMonitors::Id PointerMonitors::add(Side side, PointerEventMask mask, PointerEvents::Handler handler) {
    monitors_.emplace(
        ++lastId_, Monitor{side, mask, std::make_shared<const PointerEvents::Handler>(std::move(handler))});
    return lastId_;
}

bool PointerMonitors::remove(Id id) {
    return monitors_.erase(id) > 0;
}

PointerEventMask PointerMonitors::wanted(Side side) const {
    PointerEventMask mask = 0;
    for (const auto& [id, monitor] : monitors_)
        if (monitor.side == side) mask |= monitor.mask;
    return mask;
}

void PointerMonitors::deliver(Side side, const PointerEvent& event) const {
    std::vector<Id> ids;
    for (const auto& [id, monitor] : monitors_)
        if (monitor.side == side && (monitor.mask & pointerEventBit(event.type))) ids.push_back(id);
    for (const Id id : ids) {
        const auto found = monitors_.find(id);
        if (found == monitors_.end()) continue;
        // Kept alive while it runs, should it remove its own monitor.
        const auto handler = found->second.handler;
        (*handler)(event);
    }
}

} // namespace kuvo
