#pragma once

#include "Platform/HotKeys.h"

#include "Platform/Linux/XEventRouter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace kuvo {

class XConnection;

// Hot keys as passive key grabs on the root window. Each combination is grabbed once per lock state (none,
// Caps Lock, Num Lock, both) so the locks do not get in the way. Without an X server every registration is
// refused.
class XcbHotKeys final : public HotKeys {
    Q_OBJECT
public:
    explicit XcbHotKeys(std::shared_ptr<XConnection> x, QObject* parent = nullptr);
    ~XcbHotKeys() override;

    bool isConnected() const;
    bool registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) override;
    void unregisterHotKey(std::uint32_t id) override;

private:
    struct KeySymbols;
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t modifiers;
        friend bool operator==(const Grab&, const Grab&) = default;
    };

    void ungrab(const Grab& grab);
    void keyPressed(std::uint8_t keycode, std::uint16_t state);
    void keyReleased(std::uint8_t keycode);

    std::shared_ptr<XConnection> x_;
    std::unique_ptr<KeySymbols> symbols_;
    XSubscription presses_, releases_, mappings_;
    std::map<std::uint32_t, Grab> grabs_;
    std::set<std::uint32_t> down_; // ids pressed and not yet released
};

} // namespace kuvo
