#include "Platform/Linux/PointerButtons.h"

namespace kuvo {

namespace {
constexpr std::uint32_t xLeftButton = 1;
constexpr std::uint32_t xRightButton = 3;
constexpr std::uint32_t xFirstWheelButton = 4;
constexpr std::uint32_t xLastWheelButton = 7;
} // namespace

std::optional<PointerEventType> PointerButtons::press(std::uint32_t button, Device device) {
    if (button == xLeftButton) {
        leftHeld_.insert(device);
        return PointerEventType::leftMouseDown;
    }
    if (button == xRightButton) {
        rightDown_ = true;
        return PointerEventType::rightMouseDown;
    }
    if (button >= xFirstWheelButton && button <= xLastWheelButton) return PointerEventType::scrollWheel;
    return std::nullopt;
}

std::optional<PointerEventType> PointerButtons::release(std::uint32_t button, Device device) {
    if (button == xLeftButton) {
        if (!leftHeld_.erase(device)) leftHeld_.erase(unknownDevice);
        return PointerEventType::leftMouseUp;
    }
    if (button == xRightButton) {
        rightDown_ = false;
        return PointerEventType::rightMouseUp;
    }
    // The wheel's releases follow its presses at once: one step is one event.
    return std::nullopt;
}

PointerEventType PointerButtons::motion() const {
    return leftDown() ? PointerEventType::leftMouseDragged : PointerEventType::mouseMoved;
}

std::vector<PointerEventType> PointerButtons::sample(bool left, bool right) {
    std::vector<PointerEventType> events;
    if (left != leftDown()) {
        leftHeld_.clear();
        if (left) leftHeld_.insert(unknownDevice);
        events.push_back(left ? PointerEventType::leftMouseDown : PointerEventType::leftMouseUp);
    }
    if (right != rightDown_) {
        rightDown_ = right;
        events.push_back(right ? PointerEventType::rightMouseDown : PointerEventType::rightMouseUp);
    }
    return events;
}

void PointerButtons::reset(bool leftDown) {
    leftHeld_.clear();
    if (leftDown) leftHeld_.insert(unknownDevice);
    rightDown_ = false;
}

} // namespace kuvo
