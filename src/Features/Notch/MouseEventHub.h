#pragma once

#include "Platform/PointerEvents.h"

#include <functional>
#include <vector>

namespace kuvo {

// The one owner of the pointer monitors the notch panels follow. While anyone subscribes it keeps a
// global monitor (presses, moves and drags going to other programs) and a local one (moves and drags
// over our own windows), and hands every event to every subscriber in subscription order. Main thread
// only.
class MouseEventHub {
public:
    enum class Source { global, local };

    struct Token {
        int value;
        bool operator==(const Token&) const = default;
    };

    using Handler = std::function<void(PointerEventType type, Source source)>;

    static constexpr PointerEventMask globalMask = pointerEventBit(PointerEventType::leftMouseDown) |
                                                   pointerEventBit(PointerEventType::mouseMoved) |
                                                   pointerEventBit(PointerEventType::leftMouseDragged);
    static constexpr PointerEventMask localMask =
        pointerEventBit(PointerEventType::mouseMoved) | pointerEventBit(PointerEventType::leftMouseDragged);

    explicit MouseEventHub(PointerEvents& events);
    ~MouseEventHub();
    MouseEventHub(const MouseEventHub&) = delete;
    MouseEventHub& operator=(const MouseEventHub&) = delete;

    // Tokens count up from 1 and are never reused. The first subscriber installs the monitors.
    Token subscribe(Handler handler);
    // The last one to leave removes them. An unknown token changes nothing.
    void unsubscribe(Token token);

    bool hasMonitors() const { return !monitors_.empty(); }
    QPointF location() const { return events_.location(); }

private:
    void install();
    void fanOut(PointerEventType type, Source source);

    PointerEvents& events_;
    std::vector<std::pair<Token, Handler>> subscribers_;
    std::vector<PointerEvents::MonitorId> monitors_;
    int nextToken_ = 0;
};

} // namespace kuvo
