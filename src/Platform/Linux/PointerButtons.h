#pragma once

#include "Platform/PointerEvents.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace kuvo {

// Turns X pointer buttons into pointer event kinds and keeps the left button's state, so that motion
// with it down is a drag. Raw events name the device that pressed: the left button is down while any
// device holds it.
class PointerButtons {
public:
    using Device = std::uint16_t;

    // X's numbering: 1 left, 2 middle, 3 right, 4 to 7 the wheel. Other buttons give no kind.
    std::optional<PointerEventType> press(std::uint32_t button, Device device = 0);
    std::optional<PointerEventType> release(std::uint32_t button, Device device = 0);
    PointerEventType motion() const;
    bool leftDown() const { return !leftHeld_.empty(); }

    // What a poll of the buttons' state shows happened since the last poll, in event order.
    std::vector<PointerEventType> sample(bool left, bool right);

    // Starts over from a known state, as when listening begins with the button already down.
    void reset(bool leftDown);

private:
    // Held before listening began: the first release of any device lets it go.
    static constexpr Device unknownDevice = 0xffff;

    std::set<Device> leftHeld_;
    bool rightDown_ = false;
};

} // namespace kuvo
