#pragma once

#include "Platform/HotKeys.h"

#include <QByteArray>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

class QSocketNotifier;

namespace kuvo {

// Hot keys as passive key grabs on the root window, on a connection of their own. Each combination is
// grabbed once per lock state (none, Caps Lock, Num Lock, both) so the locks do not get in the way.
// Without an X server every registration is refused.
class XcbHotKeys final : public HotKeys {
    Q_OBJECT
public:
    // Connects to `displayName`, or to $DISPLAY when it is empty.
    explicit XcbHotKeys(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~XcbHotKeys() override;

    bool isConnected() const;
    bool registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) override;
    void unregisterHotKey(std::uint32_t id) override;

private:
    struct Connection;
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t modifiers;
        friend bool operator==(const Grab&, const Grab&) = default;
    };

    void ungrab(const Grab& grab);
    void drainSoon();
    void drain();
    void keyPressed(std::uint8_t keycode, std::uint16_t state);
    void keyReleased(std::uint8_t keycode);

    std::unique_ptr<Connection> x_;
    std::unique_ptr<QSocketNotifier> notifier_; // after x_: gone before the socket closes
    std::map<std::uint32_t, Grab> grabs_;
    std::set<std::uint32_t> down_; // ids pressed and not yet released
};

} // namespace kuvo
