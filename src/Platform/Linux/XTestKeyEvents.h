#pragma once

#include "Platform/KeyEvents.h"

#include <memory>

namespace kuvo {

class XConnection;

// Keystrokes through the XTest extension, which the server delivers as typed keys to the focused window;
// held modifiers from the pointer query. Unavailable without a server or the extension.
class XTestKeyEvents final : public KeyEvents {
    Q_OBJECT
public:
    explicit XTestKeyEvents(std::shared_ptr<XConnection> x, QObject* parent = nullptr);
    ~XTestKeyEvents() override;

    bool isAvailable() const override { return available_; }
    std::uint32_t heldModifiers() const override;
    bool sendKey(std::uint32_t keyCode, std::uint32_t modifiers) override;

private:
    struct KeySymbols;

    std::shared_ptr<XConnection> x_;
    std::unique_ptr<KeySymbols> symbols_;
    bool available_ = false;
};

} // namespace kuvo
