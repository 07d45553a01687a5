/*
 * Both ways of adding a monitor end in `add`, which stores it in one map, and `send` picks from
 * that map by side and mask. Ids only rise, so walking the map follows the order of creation. The
 * new location is stored before delivery, so a handler that asks for it gets the event's point.
 */
#include "Fakes/FakePointerEvents.h"

namespace kuvo {

std::optional<PointerEvents::MonitorId> FakePointerEvents::addGlobalMonitor(PointerEventMask mask,
                                                                            Handler handler) {
    return add(Side::global, mask, std::move(handler), refuseGlobal);
}

std::optional<PointerEvents::MonitorId> FakePointerEvents::addLocalMonitor(PointerEventMask mask,
                                                                           Handler handler) {
    return add(Side::local, mask, std::move(handler), refuseLocal);
}

std::optional<PointerEvents::MonitorId> FakePointerEvents::add(Side side, PointerEventMask mask,
                                                               Handler handler, bool refuse) {
    // Counted before the refusal, so refused attempts show too; they use up no id.
    ++addCalls;
    if (refuse) return std::nullopt;
    monitors_[++lastId_] = Monitor{side, mask, std::move(handler)};
    return lastId_;
}

void FakePointerEvents::removeMonitor(MonitorId id) {
    removed.push_back(id);
    monitors_.erase(id);
}

void FakePointerEvents::send(Side side, PointerEventType type, QPointF location) {
    location_ = location;
    // A handler may add or remove monitors: deliver to a copy of the ones present now.
    const auto present = monitors_;
    for (const auto& [id, monitor] : present)
        if (monitor.side == side && (monitor.mask & pointerEventBit(type)) && monitors_.contains(id))
            monitor.handler(PointerEvent{type, location});
}

} // namespace kuvo
