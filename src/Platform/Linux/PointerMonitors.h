#pragma once

#include "Platform/PointerEvents.h"

#include <map>
#include <memory>

namespace kuvo {

// The monitors of a pointer backend, each on one side with the kinds it takes, and their delivery.
// Main thread only.
class PointerMonitors {
public:
    enum class Side { global, local };
    using Id = PointerEvents::MonitorId;

    Id add(Side side, PointerEventMask mask, PointerEvents::Handler handler);
    // False for an unknown id.
    bool remove(Id id);
    // Every kind some monitor of `side` takes; 0 when it has none.
    PointerEventMask wanted(Side side) const;
    // To `side`'s monitors whose mask takes the event, in the order they were made. A handler may add
    // and remove monitors: one removed meanwhile is not called, one added hears only later events.
    void deliver(Side side, const PointerEvent& event) const;

private:
    struct Monitor {
        Side side;
        PointerEventMask mask;
        std::shared_ptr<const PointerEvents::Handler> handler;
    };

    std::map<Id, Monitor> monitors_;
    Id lastId_ = 0;
};

} // namespace kuvo
