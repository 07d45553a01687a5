#include "Platform/Linux/XcbHotKeys.h"

#include "Platform/KeyCodes.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XModifiers.h"
#include "Platform/Linux/XReply.h"
#include "Platform/Shortcut.h"

#include <QLoggingCategory>
#include <array>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a field `explicit`, a C++ keyword (https://bugs.freedesktop.org/show_bug.cgi?id=74080).
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace kuvo {

Q_LOGGING_CATEGORY(lcXcbHotKeys, "com.kelvorand.kuvo.control.hotkeys.x11")

namespace {

// Caps Lock and Num Lock must not change what a combination means.
constexpr std::array<std::uint16_t, 4> lockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

} // namespace

struct XcbHotKeys::KeySymbols {
    struct Free {
        void operator()(xcb_key_symbols_t* s) const { xcb_key_symbols_free(s); }
    };
    std::unique_ptr<xcb_key_symbols_t, Free> table;
};

XcbHotKeys::XcbHotKeys(std::shared_ptr<XConnection> x, QObject* parent)
    : HotKeys(parent), x_(std::move(x)), symbols_(std::make_unique<KeySymbols>()) {
    if (!isConnected()) {
        qCInfo(lcXcbHotKeys) << "sin conexión al servidor X: no hay atajos globales";
        return;
    }
    xcb_connection_t* c = x_->get();
    symbols_->table.reset(xcb_key_symbols_alloc(c));

    // Without this a held key sends a release before every repeated press.
    bool detectable = false;
    if (x_->extension(xcb_xkb_id)) {
        const XReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
            c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
        if (use && use->supported) {
            constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
            const XReply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
                c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
            detectable = flags && (flags->value & flag);
        }
    }
    if (!detectable) qCInfo(lcXcbHotKeys) << "sin autorrepetición detectable: una tecla mantenida repite";

    // Grabs report on the root window whatever its event mask.
    presses_ = x_->subscribe(XEventFilter::ofType(XCB_KEY_PRESS, x_->root()), [this](const auto& event) {
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        keyPressed(key.detail, key.state);
    });
    releases_ = x_->subscribe(XEventFilter::ofType(XCB_KEY_RELEASE, x_->root()), [this](const auto& event) {
        keyReleased(reinterpret_cast<const xcb_key_release_event_t&>(event).detail);
    });
    mappings_ = x_->subscribe(XEventFilter::ofType(XCB_MAPPING_NOTIFY), [this](const auto& event) {
        // xcb takes the event by a pointer to non-const; it only reads it.
        xcb_mapping_notify_event_t mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
        xcb_refresh_keyboard_mapping(symbols_->table.get(), &mapping);
    });
}

XcbHotKeys::~XcbHotKeys() {
    if (!isConnected()) return;
    for (const auto& [id, grab] : grabs_)
        ungrab(grab);
    x_->flush();
}

bool XcbHotKeys::isConnected() const {
    return x_ && x_->isAvailable();
}

bool XcbHotKeys::registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) {
    unregisterHotKey(id);
    if (!isConnected()) return false;
    const auto keysym = KeyCodes::keysym(keyCode);
    if (!keysym) return false;
    const XReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols_->table.get(), *keysym));
    if (!keycodes || keycodes.get()[0] == XCB_NO_SYMBOL) {
        qCInfo(lcXcbHotKeys) << "la tecla" << keyCode << "no existe en este teclado";
        return false;
    }
    const Grab grab{keycodes.get()[0], XModifiers::toX(modifiers)};
    // X lets one client grab a combination twice, and one ungrab would then drop both: refuse instead.
    for (const auto& [other, held] : grabs_)
        if (held == grab) return false;

    xcb_connection_t* c = x_->get();
    std::array<xcb_void_cookie_t, lockVariants.size()> cookies{};
    for (std::size_t i = 0; i < lockVariants.size(); ++i)
        cookies[i] = xcb_grab_key_checked(c, 1, x_->root(), grab.modifiers | lockVariants[i], grab.keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    std::vector<std::uint16_t> taken;
    std::uint8_t errorCode = 0;
    for (std::size_t i = 0; i < lockVariants.size(); ++i) {
        const XError error(xcb_request_check(c, cookies[i]));
        if (error)
            errorCode = error->error_code;
        else
            taken.push_back(lockVariants[i]);
    }
    if (errorCode != 0) {
        for (const std::uint16_t lock : taken)
            xcb_ungrab_key(c, grab.keycode, x_->root(), grab.modifiers | lock);
        x_->flush();
        qCDebug(lcXcbHotKeys) << "captura rechazada, error X" << errorCode << "tecla" << keyCode << "máscara"
                              << modifiers;
        return false;
    }
    grabs_[id] = grab;
    return true;
}

void XcbHotKeys::unregisterHotKey(std::uint32_t id) {
    const auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    ungrab(it->second);
    x_->flush();
    grabs_.erase(it);
    down_.erase(id);
}

void XcbHotKeys::ungrab(const Grab& grab) {
    for (const std::uint16_t lock : lockVariants)
        xcb_ungrab_key(x_->get(), grab.keycode, x_->root(), grab.modifiers | lock);
}

void XcbHotKeys::keyPressed(std::uint8_t keycode, std::uint16_t state) {
    if (x_->keyboardHeld()) return;
    const Grab combination{keycode, static_cast<std::uint16_t>(state & XModifiers::relevant)};
    for (const auto& [id, grab] : grabs_) {
        if (grab != combination) continue;
        // Auto-repeat of a held combination: one press only.
        if (!down_.insert(id).second) return;
        const std::uint32_t found = id; // the handler may change grabs_
        Q_EMIT pressed(found);
        return;
    }
}

void XcbHotKeys::keyReleased(std::uint8_t keycode) {
    // By key alone: the modifiers may already be up when the key is let go.
    std::vector<std::uint32_t> letGo;
    for (const std::uint32_t id : down_)
        if (const auto it = grabs_.find(id); it != grabs_.end() && it->second.keycode == keycode)
            letGo.push_back(id);
    for (const std::uint32_t id : letGo) {
        down_.erase(id);
        Q_EMIT released(id);
    }
}

} // namespace kuvo
