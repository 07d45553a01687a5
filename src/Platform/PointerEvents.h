#pragma once

#include <QPointF>
#include <cstdint>
#include <functional>
#include <optional>

namespace kuvo {

// Kinds of pointer events, numbered as the stored masks count them (bit n stands for kind n).
enum class PointerEventType : int {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    scrollWheel = 22,
};

using PointerEventMask = std::uint64_t;

constexpr PointerEventMask pointerEventBit(PointerEventType type) {
    return PointerEventMask{1} << static_cast<int>(type);
}

// One pointer event, at a global point (origin bottom left, y upwards).
struct PointerEvent {
    PointerEventType type;
    QPointF location;
};

// Monitors of the pointer. A global monitor sees the events that go to other programs' windows; a local
// monitor those that go to this program's own windows, before they are delivered (it never swallows
// them). Each monitor gets only the kinds in its mask, on the main thread. A monitor that cannot be made
// gives no id. Listening costs nothing while no monitor exists.
class PointerEvents {
public:
    using MonitorId = std::uint64_t;
    using Handler = std::function<void(const PointerEvent&)>;

    virtual ~PointerEvents() = default;
    virtual std::optional<MonitorId> addGlobalMonitor(PointerEventMask mask, Handler handler) = 0;
    virtual std::optional<MonitorId> addLocalMonitor(PointerEventMask mask, Handler handler) = 0;
    // Unknown ids are ignored.
    virtual void removeMonitor(MonitorId id) = 0;
    // Where the pointer is now.
    virtual QPointF location() const = 0;
};

} // namespace kuvo
