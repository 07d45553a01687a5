#include "Platform/Linux/XTestKeyEvents.h"

#include "Platform/KeyCodes.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XModifiers.h"
#include "Platform/Linux/XReply.h"

#include <array>
#include <vector>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace kuvo {
namespace {

// The key pressed for each stored modifier: the left one of each pair.
constexpr std::array<std::pair<std::uint32_t, xcb_keysym_t>, 4> xtestModifierKeys{{
    {Shortcut::control, 0xffe3}, // Control_L
    {Shortcut::shift, 0xffe1},   // Shift_L
    {Shortcut::option, 0xffe9},  // Alt_L
    {Shortcut::command, 0xffeb}, // Super_L
}};

} // namespace

struct XTestKeyEvents::KeySymbols {
    struct Free {
        void operator()(xcb_key_symbols_t* s) const { xcb_key_symbols_free(s); }
    };
    std::unique_ptr<xcb_key_symbols_t, Free> table;

    std::optional<xcb_keycode_t> keycode(xcb_keysym_t keysym) const {
        const XReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(table.get(), keysym));
        if (!codes || codes.get()[0] == XCB_NO_SYMBOL) return std::nullopt;
        return codes.get()[0];
    }
};

XTestKeyEvents::XTestKeyEvents(std::shared_ptr<XConnection> x, QObject* parent)
    : KeyEvents(parent), x_(std::move(x)), symbols_(std::make_unique<KeySymbols>()) {
    if (!x_ || !x_->isAvailable() || !x_->extension(xcb_test_id)) return;
    symbols_->table.reset(xcb_key_symbols_alloc(x_->get()));
    available_ = symbols_->table != nullptr;
}

XTestKeyEvents::~XTestKeyEvents() = default;

std::uint32_t XTestKeyEvents::heldModifiers() const {
    if (!x_ || !x_->isAvailable()) return 0;
    xcb_connection_t* c = x_->get();
    const XReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
    return pointer ? XModifiers::fromX(pointer->mask) : 0;
}

bool XTestKeyEvents::sendKey(std::uint32_t keyCode, std::uint32_t modifiers) {
    if (!available_) return false;
    const auto keysym = KeyCodes::keysym(keyCode);
    const auto key = keysym ? symbols_->keycode(*keysym) : std::nullopt;
    if (!key) return false;
    std::vector<xcb_keycode_t> held;
    for (const auto& [stored, modifierKeysym] : xtestModifierKeys) {
        if (!(modifiers & stored)) continue;
        const auto code = symbols_->keycode(modifierKeysym);
        if (!code) return false;
        held.push_back(*code);
    }
    xcb_connection_t* c = x_->get();
    const auto fake = [&](std::uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    };
    for (const xcb_keycode_t code : held)
        fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_PRESS, *key);
    fake(XCB_KEY_RELEASE, *key);
    for (auto code = held.rbegin(); code != held.rend(); ++code)
        fake(XCB_KEY_RELEASE, *code);
    x_->flush();
    return true;
}

} // namespace kuvo
