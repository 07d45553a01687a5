#pragma once

#include "Platform/KeyEvents.h"

#include <utility>
#include <vector>

namespace kuvo {

// Keystrokes recorded in memory; the test holds modifiers by setting `held`.
class FakeKeyEvents : public KeyEvents {
    Q_OBJECT
public:
    using KeyEvents::KeyEvents;

    bool available = true;
    std::uint32_t held = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent; // key code, modifiers

    bool isAvailable() const override { return available; }
    std::uint32_t heldModifiers() const override { return held; }
    bool sendKey(std::uint32_t keyCode, std::uint32_t modifiers) override {
        if (!available) return false;
        sent.emplace_back(keyCode, modifiers);
        return true;
    }
};

} // namespace kuvo
