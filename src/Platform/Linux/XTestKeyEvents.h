#pragma once

#include "Platform/KeyEvents.h"

#include "Platform/Linux/XEventRouter.h"
#include "Platform/Linux/XInputMasks.h"
#include "Platform/Linux/XKeyboardLock.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace kuvo {

class XConnection;

// Keystrokes through the XTest extension, which the server delivers as typed keys to the focused window;
// held modifiers from the pointer query. Unavailable without a server or the extension. The tap is made of
// passive grabs on the root window (one per lock-key state) and an active grab of the keyboard.
class XTestKeyEvents final : public KeyEvents {
    Q_OBJECT
public:
    explicit XTestKeyEvents(std::shared_ptr<XConnection> x, QObject* parent = nullptr);
    ~XTestKeyEvents() override;

    bool isAvailable() const override { return available_; }
    std::uint32_t heldModifiers() const override;
    bool sendKey(std::uint32_t keyCode, std::uint32_t modifiers) override;

    bool takeCombination(std::uint32_t keyCode, std::uint32_t modifiers) override;
    void returnCombination(std::uint32_t keyCode, std::uint32_t modifiers) override;
    bool holdKeyboard() override;
    void releaseKeyboard() override;
    bool holdsKeyboard() const override { return held_; }
    // Lets go of the grab the key's press started, so the key reaches the focused window, and takes the
    // combination again once the server has dealt with it.
    bool sendPastTap(std::uint32_t keyCode, std::uint32_t modifiers) override;
    bool lockKeyboard(std::chrono::milliseconds bound) override;
    void unlockKeyboard() override;
    // XInput 2 raw key presses on the root window, which arrive whatever window has the focus or grabs.
    std::optional<KeyMonitorId> addKeyMonitor(std::function<void(const KeyPress&)> handler) override;
    void removeKeyMonitor(KeyMonitorId id) override;

private:
    struct KeySymbols;
    using Combination = std::pair<std::uint8_t, std::uint16_t>; // X key code, X modifiers

    std::optional<Combination> combination(std::uint32_t keyCode, std::uint32_t modifiers) const;
    void keyEvent(const xcb_generic_event_t& event, bool press);
    KeyPress describe(std::uint8_t keycode, std::uint16_t state) const;
    void rawKeyPress(const xcb_generic_event_t& event);

    std::shared_ptr<XConnection> x_;
    std::unique_ptr<KeySymbols> symbols_;
    bool available_ = false;
    bool connected_ = false;
    std::set<Combination> taken_;
    bool held_ = false;
    std::map<std::uint8_t, std::uint16_t> modifierKeys_; // X key code to the modifier it sets, while held
    XSubscription presses_, releases_, mappings_;
    XKeyboardLock lock_;
    std::map<KeyMonitorId, std::function<void(const KeyPress&)>> keyMonitors_;
    KeyMonitorId lastKeyMonitor_ = 0;
    XInputShare rawKeys_;
    XSubscription rawKeyPresses_;
};

} // namespace kuvo
