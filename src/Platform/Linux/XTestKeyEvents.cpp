#include "Platform/Linux/XTestKeyEvents.h"

#include "Platform/KeyCodes.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XModifiers.h"
#include "Platform/Linux/XReply.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <vector>

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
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

// Caps Lock and Num Lock must not change what a combination means.
constexpr std::array<std::uint16_t, 4> xtestLockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                         XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// The character of a keysym: Latin-1 ones are their own code, Unicode ones carry it above 0x1000000.
QString xtestKeysymText(xcb_keysym_t keysym) {
    char32_t code = 0;
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        code = keysym;
    else if ((keysym & 0xff000000) == 0x01000000)
        code = keysym & 0x00ffffff;
    if (code == 0 || code > 0x10ffff) return {};
    return QString::fromUcs4(&code, 1);
}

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
    if (!available_) return;
    connected_ = true;
    // Grabbed keys report on the root window whatever its event mask.
    presses_ = x_->subscribe(XEventFilter::ofType(XCB_KEY_PRESS, x_->root()),
                             [this](const auto& event) { keyEvent(event, true); });
    releases_ = x_->subscribe(XEventFilter::ofType(XCB_KEY_RELEASE, x_->root()),
                              [this](const auto& event) { keyEvent(event, false); });
    mappings_ = x_->subscribe(XEventFilter::ofType(XCB_MAPPING_NOTIFY), [this](const auto& event) {
        // xcb takes the event by a pointer to non-const; it only reads it.
        xcb_mapping_notify_event_t mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
        xcb_refresh_keyboard_mapping(symbols_->table.get(), &mapping);
    });
}

XTestKeyEvents::~XTestKeyEvents() {
    rawKeys_.reset();
    if (!connected_) return;
    releaseKeyboard();
    for (const auto& [keycode, modifiers] : taken_)
        for (const std::uint16_t lock : xtestLockVariants)
            xcb_ungrab_key(x_->get(), keycode, x_->root(), modifiers | lock);
    x_->flush();
}

std::optional<XTestKeyEvents::Combination> XTestKeyEvents::combination(std::uint32_t keyCode,
                                                                       std::uint32_t modifiers) const {
    if (!connected_) return std::nullopt;
    const auto keysym = KeyCodes::keysym(keyCode);
    const auto key = keysym ? symbols_->keycode(*keysym) : std::nullopt;
    if (!key) return std::nullopt;
    return Combination{*key, XModifiers::toX(modifiers)};
}

bool XTestKeyEvents::takeCombination(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto wanted = combination(keyCode, modifiers);
    if (!wanted) return false;
    if (taken_.contains(*wanted)) return true;
    xcb_connection_t* c = x_->get();
    std::array<xcb_void_cookie_t, xtestLockVariants.size()> cookies{};
    for (std::size_t i = 0; i < xtestLockVariants.size(); ++i)
        cookies[i] = xcb_grab_key_checked(c, 1, x_->root(), wanted->second | xtestLockVariants[i],
                                          wanted->first, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies)
        refused |= XError(xcb_request_check(c, cookie)) != nullptr;
    if (refused) {
        // Ungrabbing what another client holds does nothing, so every variant goes.
        for (const std::uint16_t lock : xtestLockVariants)
            xcb_ungrab_key(c, wanted->first, x_->root(), wanted->second | lock);
        x_->flush();
        return false;
    }
    taken_.insert(*wanted);
    return true;
}

void XTestKeyEvents::returnCombination(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto taken = combination(keyCode, modifiers);
    if (!taken || taken_.erase(*taken) == 0) return;
    for (const std::uint16_t lock : xtestLockVariants)
        xcb_ungrab_key(x_->get(), taken->first, x_->root(), taken->second | lock);
    x_->flush();
}

bool XTestKeyEvents::holdKeyboard() {
    if (!connected_) return false;
    if (held_) return true;
    xcb_connection_t* c = x_->get();
    const auto grabCookie =
        xcb_grab_keyboard(c, 0, x_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const auto mappingCookie = xcb_get_modifier_mapping(c);
    const XReply<xcb_grab_keyboard_reply_t> grab(xcb_grab_keyboard_reply(c, grabCookie, nullptr));
    const XReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(c, mappingCookie, nullptr));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return false;
    modifierKeys_.clear();
    if (mapping) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < perModifier; ++i)
                if (const xcb_keycode_t code = codes[modifier * perModifier + i]; code != 0)
                    modifierKeys_[code] |= static_cast<std::uint16_t>(1u << modifier);
    }
    held_ = true;
    x_->setKeyboardHeld(true);
    return true;
}

void XTestKeyEvents::releaseKeyboard() {
    if (!held_) return;
    held_ = false;
    x_->setKeyboardHeld(false);
    xcb_ungrab_keyboard(x_->get(), XCB_CURRENT_TIME);
    x_->flush();
}

KeyPress XTestKeyEvents::describe(std::uint8_t keycode, std::uint16_t state) const {
    const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols_->table.get(), keycode, 0);
    return KeyPress{KeyCodes::codeOfKeysym(keysym), XModifiers::fromX(state), xtestKeysymText(keysym)};
}

void XTestKeyEvents::keyEvent(const xcb_generic_event_t& event, bool press) {
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    if (!held_) {
        const Combination pressed{key.detail, static_cast<std::uint16_t>(key.state & XModifiers::relevant)};
        if (press && taken_.contains(pressed)) Q_EMIT keyPressed(describe(key.detail, key.state));
        if (!press && std::any_of(taken_.begin(), taken_.end(),
                                  [&key](const Combination& taken) { return taken.first == key.detail; }))
            if (const auto code = describe(key.detail, key.state).keyCode) Q_EMIT takenKeyReleased(*code);
        return;
    }
    // The event carries the state from before the key; a modifier key changes it.
    if (const auto modifier = modifierKeys_.find(key.detail); modifier != modifierKeys_.end()) {
        const std::uint16_t after = press ? key.state | modifier->second : key.state & ~modifier->second;
        Q_EMIT modifiersChanged(XModifiers::fromX(after));
        return;
    }
    if (press) Q_EMIT keyPressed(describe(key.detail, key.state));
}

bool XTestKeyEvents::sendPastTap(std::uint32_t keyCode, std::uint32_t modifiers) {
    if (!connected_) return false;
    xcb_connection_t* c = x_->get();
    // The press that started the grab still holds the keyboard until its key goes up.
    if (!held_) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    // The key is still down to have got here: let up first, so that the press sent is a press and not a
    // repeat of one (a release of a key that is up does nothing).
    if (const auto key = combination(keyCode, modifiers))
        xcb_test_fake_input(c, XCB_KEY_RELEASE, key->first, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    returnCombination(keyCode, modifiers);
    const bool sent = sendKey(keyCode, modifiers);
    // The fake keys are handled before the reply comes, so the grab taken again cannot catch them.
    const XReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    takeCombination(keyCode, modifiers);
    return sent;
}

bool XTestKeyEvents::lockKeyboard(std::chrono::milliseconds bound) {
    if (!connected_ || held_) return false;
    // A hot key's press holds the keyboard for this connection until the key goes up; the lock's own
    // connection could not take it meanwhile.
    xcb_ungrab_keyboard(x_->get(), XCB_CURRENT_TIME);
    x_->flush();
    return lock_.lock(bound);
}

void XTestKeyEvents::unlockKeyboard() {
    lock_.unlock();
}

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

std::optional<KeyEvents::KeyMonitorId>
XTestKeyEvents::addKeyMonitor(std::function<void(const KeyPress&)> handler) {
    if (!connected_) return std::nullopt;
    if (keyMonitors_.empty()) {
        const auto xinput = x_->xinput2();
        if (!xinput) return std::nullopt;
        rawKeyPresses_ = x_->subscribe(XEventFilter::generic(xinput->majorOpcode, XCB_INPUT_RAW_KEY_PRESS),
                                       [this](const xcb_generic_event_t& event) { rawKeyPress(event); });
        rawKeys_ = x_->selectXInput(x_->root(), XCB_INPUT_DEVICE_ALL_MASTER);
        rawKeys_.set(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS);
        x_->flush();
    }
    const KeyMonitorId id = ++lastKeyMonitor_;
    keyMonitors_.emplace(id, std::move(handler));
    return id;
}

void XTestKeyEvents::removeKeyMonitor(KeyMonitorId id) {
    if (keyMonitors_.erase(id) == 0 || !keyMonitors_.empty()) return;
    rawKeys_.reset();
    rawKeyPresses_.reset();
    x_->flush();
}

void XTestKeyEvents::rawKeyPress(const xcb_generic_event_t& event) {
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    if (raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) return;
    // Raw events carry no modifiers: they are asked for.
    KeyPress key = describe(static_cast<std::uint8_t>(raw.detail), 0);
    key.modifiers = heldModifiers();
    // A handler may remove monitors, its own included.
    const auto monitors = keyMonitors_;
    for (const auto& [id, handler] : monitors)
        if (keyMonitors_.contains(id)) handler(key);
}

} // namespace kuvo
