#include "Features/Notch/MouseEventHub.h"

#include <algorithm>

namespace kuvo {

MouseEventHub::MouseEventHub(PointerEvents& events) : events_(events) {}

MouseEventHub::~MouseEventHub() {
    for (const auto id : monitors_)
        events_.removeMonitor(id);
}

MouseEventHub::Token MouseEventHub::subscribe(Handler handler) {
    const Token token{++nextToken_};
    subscribers_.emplace_back(token, std::move(handler));
    // A monitor that could not be made is tried again by the next subscriber.
    if (monitors_.empty()) install();
    return token;
}

void MouseEventHub::unsubscribe(Token token) {
    std::erase_if(subscribers_, [token](const auto& entry) { return entry.first == token; });
    if (!subscribers_.empty()) return;
    for (const auto id : monitors_)
        events_.removeMonitor(id);
    monitors_.clear();
}

void MouseEventHub::install() {
    // The monitors go before the hub does (its destructor removes them), so they may capture it.
    if (const auto id = events_.addGlobalMonitor(
            globalMask, [this](const PointerEvent& event) { fanOut(event.type, Source::global); }))
        monitors_.push_back(*id);
    if (const auto id = events_.addLocalMonitor(
            localMask, [this](const PointerEvent& event) { fanOut(event.type, Source::local); }))
        monitors_.push_back(*id);
}

void MouseEventHub::fanOut(PointerEventType type, Source source) {
    // One who leaves during this event is not called for it; one who joins hears only later events.
    const auto snapshot = subscribers_;
    for (const auto& [token, handler] : snapshot) {
        const bool present =
            std::ranges::any_of(subscribers_, [token](const auto& e) { return e.first == token; });
        if (present) handler(type, source);
    }
}

} // namespace kuvo
