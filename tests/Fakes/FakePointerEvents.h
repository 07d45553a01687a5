#pragma once

#include "Platform/PointerEvents.h"

#include <map>
#include <vector>

namespace kuvo {

// Monitors the test drives: `send` hands an event to the monitors of its side whose mask takes it.
// Either side can refuse to make monitors; every add and remove is recorded.
class FakePointerEvents : public PointerEvents {
public:
    enum class Side { global, local };

    struct Monitor {
        Side side;
        PointerEventMask mask;
        Handler handler;
    };

    std::optional<MonitorId> addGlobalMonitor(PointerEventMask mask, Handler handler) override;
    std::optional<MonitorId> addLocalMonitor(PointerEventMask mask, Handler handler) override;
    void removeMonitor(MonitorId id) override;
    QPointF location() const override { return location_; }

    // Moves the pointer and delivers the event to `side`'s monitors, in the order they were made.
    void send(Side side, PointerEventType type, QPointF location = {});

    bool refuseGlobal = false;
    bool refuseLocal = false;
    const std::map<MonitorId, Monitor>& monitors() const { return monitors_; }
    std::vector<MonitorId> removed;
    int addCalls = 0;

private:
    std::optional<MonitorId> add(Side side, PointerEventMask mask, Handler handler, bool refuse);

    std::map<MonitorId, Monitor> monitors_;
    MonitorId lastId_ = 0;
    QPointF location_;
};

} // namespace kuvo
