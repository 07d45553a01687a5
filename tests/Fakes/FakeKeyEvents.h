#pragma once

#include "Platform/KeyEvents.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kuvo {

// Keystrokes recorded in memory; the test holds modifiers by setting `held`. The tap's combinations and
// the keyboard are taken unless the test refuses them; keys arrive through `press` and `changeModifiers`.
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

    std::set<std::pair<std::uint32_t, std::uint32_t>> taken; // key code, modifiers
    std::set<std::pair<std::uint32_t, std::uint32_t>> refused;
    bool keyboardRefused = false;
    bool keyboardHeld = false;
    int keyboardHolds = 0;
    // The modifiers the server reports once the keyboard is held: a quick tap has let them go by then.
    std::optional<std::uint32_t> heldOnceHolding;

    bool takeCombination(std::uint32_t keyCode, std::uint32_t modifiers) override {
        if (refused.contains({keyCode, modifiers})) return false;
        taken.insert({keyCode, modifiers});
        return true;
    }
    void returnCombination(std::uint32_t keyCode, std::uint32_t modifiers) override {
        taken.erase({keyCode, modifiers});
    }
    bool holdKeyboard() override {
        if (keyboardRefused) return false;
        keyboardHeld = true;
        ++keyboardHolds;
        if (heldOnceHolding) held = *heldOnceHolding;
        return true;
    }
    void releaseKeyboard() override { keyboardHeld = false; }
    bool holdsKeyboard() const override { return keyboardHeld; }

    bool lockRefused = false;
    std::optional<std::chrono::milliseconds> lockBound; // set while locked
    bool lockKeyboard(std::chrono::milliseconds bound) override {
        if (lockRefused) return false;
        lockBound = bound;
        return true;
    }
    void unlockKeyboard() override { lockBound.reset(); }

    // A key goes down as the server reports it: only taken combinations while the keyboard is free.
    // `held` follows the modifiers of the key.
    void press(std::uint32_t keyCode, std::uint32_t modifiers, const QString& text = {}) {
        held = modifiers;
        if (!keyboardHeld && !taken.contains({keyCode, modifiers})) return;
        Q_EMIT keyPressed(KeyPress{keyCode, modifiers, text});
    }
    // The key goes up: announced when some taken combination uses it.
    void release(std::uint32_t keyCode, std::uint32_t modifiers) {
        held = modifiers;
        for (const auto& [code, mods] : taken)
            if (code == keyCode) {
                Q_EMIT takenKeyReleased(keyCode);
                return;
            }
    }
    bool keyMonitorsRefused = false;
    std::map<KeyMonitorId, std::function<void(const KeyPress&)>> keyMonitors;
    std::optional<KeyMonitorId> addKeyMonitor(std::function<void(const KeyPress&)> handler) override {
        if (keyMonitorsRefused) return std::nullopt;
        keyMonitors.emplace(++lastKeyMonitor_, std::move(handler));
        return lastKeyMonitor_;
    }
    void removeKeyMonitor(KeyMonitorId id) override { keyMonitors.erase(id); }
    // A key goes down in some program: every key monitor sees it.
    void typeElsewhere(std::uint32_t keyCode, std::uint32_t modifiers = 0) {
        const auto monitors = keyMonitors;
        for (const auto& [id, handler] : monitors)
            if (keyMonitors.contains(id)) handler(KeyPress{keyCode, modifiers, {}});
    }

    void changeModifiers(std::uint32_t modifiers) {
        held = modifiers;
        if (keyboardHeld) Q_EMIT modifiersChanged(modifiers);
    }

private:
    KeyMonitorId lastKeyMonitor_ = 0;
};

} // namespace kuvo
