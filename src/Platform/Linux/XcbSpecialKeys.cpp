/*
 * Takes the volume, mute and brightness keys on the X root window and lets a decider choose
 * whether each press is kept or let through. start() resolves keysyms to keycodes, subscribes to
 * root key events and places the grabs; pressed() and released() then consult the decider and
 * answer the X server. A second path, ownWindowKey(), serves key events the native filter catches
 * on their way to the program's own windows. Both paths match against grabs_, and replayedAt_
 * keeps a press passed on by the first from being decided again by the second.
 */
#include "Platform/Linux/XcbSpecialKeys.h"

#include "Platform/Linux/XModifiers.h"
#include "Platform/Linux/XReply.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <utility>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcXcbSpecialKeys, "com.kelvorand.kuvo.control.hud.x11")

namespace {

constexpr std::array<std::pair<xcb_keysym_t, SpecialKey>, 5> kSpecialKeySyms{{
    {0x1008FF13, SpecialKey::soundUp},      // XF86AudioRaiseVolume
    {0x1008FF11, SpecialKey::soundDown},    // XF86AudioLowerVolume
    {0x1008FF12, SpecialKey::mute},         // XF86AudioMute
    {0x1008FF02, SpecialKey::brightnessUp}, // XF86MonBrightnessUp
    {0x1008FF03, SpecialKey::brightnessDown},
}};

// Matched exactly after the locks are removed: none, Shift (0x01) or Shift with Mod1 (0x09).
constexpr std::array<std::uint16_t, 3> kSpecialKeyModifiers{0, XCB_MOD_MASK_SHIFT,
                                                            XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1};
// An X key grab fires only on an exact modifier state, so each combination needs one grab per lock
// state: 5 keys, 3 modifier sets and 4 lock states make at most 60 grabs.
constexpr std::array<std::uint16_t, 4> kSpecialKeyLocks{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

constexpr std::uint16_t kSpecialKeyLockMask = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
// Bits 8 and up of a key event's state are pointer buttons.
constexpr std::uint16_t kSpecialKeyModifierBits = 0xff;

} // namespace

// Sees the key events of the program's own X connection before the toolkit does.
class XcbSpecialKeys::OwnWindowKeys : public QAbstractNativeEventFilter {
public:
    // Needs a living application object; start() checks for one before creating the filter.
    explicit OwnWindowKeys(XcbSpecialKeys& owner) : owner_(owner) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~OwnWindowKeys() override {
        // The application may already be gone when the owner is destroyed, and then there is
        // nothing to unregister from.
        if (auto* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
    }
    OwnWindowKeys(const OwnWindowKeys&) = delete;
    OwnWindowKeys& operator=(const OwnWindowKeys&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // The message pointer is an xcb event only under this type name, so the check must come
        // before the cast.
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // One another client sent is not a key the user pressed.
        if (event->response_type & 0x80) return false;
        const std::uint8_t kind = event->response_type;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // Press and release events share one layout in xcb, so a single cast serves both.
        // Returning true keeps the event from the toolkit.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        return owner_.ownWindowKey(kind == XCB_KEY_PRESS, key->detail, key->state, key->time);
    }

private:
    XcbSpecialKeys& owner_;
};

XcbSpecialKeys::XcbSpecialKeys(std::shared_ptr<XConnection> x, QObject* parent)
    : SpecialKeys(parent), x_(std::move(x)) {}

XcbSpecialKeys::~XcbSpecialKeys() {
    stop();
}

bool XcbSpecialKeys::start(Decider decide) {
    // Ends an earlier run first, so grabs_ never holds a combination twice; that run stays ended
    // even if this start fails.
    stop();
    if (!x_ || !x_->isAvailable()) return false;
    xcb_connection_t* c = x_->get();
    // Subscribed before the first grab: a grabbed press freezes the keyboard until pressed()
    // answers it, so its handler has to be in place.
    presses_ = x_->subscribe(XEventFilter::ofType(XCB_KEY_PRESS, x_->root()), [this](const auto& event) {
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        pressed(key.detail, key.state, key.time);
    });
    releases_ = x_->subscribe(XEventFilter::ofType(XCB_KEY_RELEASE, x_->root()), [this](const auto& event) {
        const auto& key = reinterpret_cast<const xcb_key_release_event_t&>(event);
        released(key.detail, key.state, key.time);
    });
    struct Free {
        void operator()(xcb_key_symbols_t* s) const { xcb_key_symbols_free(s); }
    };
    const std::unique_ptr<xcb_key_symbols_t, Free> symbols(xcb_key_symbols_alloc(c));
    for (const auto& [keysym, key] : kSpecialKeySyms) {
        const XReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols.get(), keysym));
        // A keyboard without this key is no failure; the remaining keys are still tried. Of
        // several keycodes for one keysym, the first is used.
        if (!keycodes || keycodes.get()[0] == XCB_NO_SYMBOL) continue;
        const xcb_keycode_t keycode = keycodes.get()[0];
        for (const std::uint16_t modifiers : kSpecialKeyModifiers) {
            // The four lock variants stand or fall together. If only the Caps Lock variant is
            // refused, the other three, noted here, are released again, so a key never changes
            // owner with the lock state.
            std::vector<std::uint16_t> taken;
            bool refused = false;
            for (const std::uint16_t lock : kSpecialKeyLocks) {
                // Events go to the root whichever of our windows has the focus.
                const XError error(
                    xcb_request_check(c, xcb_grab_key_checked(c, 0, x_->root(), modifiers | lock, keycode,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC)));
                if (error)
                    refused = true;
                else
                    taken.push_back(lock);
            }
            if (refused) {
                // Another client (a volume daemon) holds it: the whole combination stays with it.
                for (const std::uint16_t lock : taken)
                    xcb_ungrab_key(c, keycode, x_->root(), modifiers | lock);
                qCInfo(lcXcbSpecialKeys) << "tecla especial ya tomada por otro cliente:" << Qt::hex << keysym
                                         << "modificadores" << modifiers;
                continue;
            }
            grabs_.push_back({keycode, modifiers, key});
        }
    }
    x_->flush();
    // One combination is enough to run. With none, the subscriptions are dropped here, because
    // stop() does nothing while running_ is false.
    if (grabs_.empty()) {
        presses_.reset();
        releases_.reset();
        return false;
    }
    decide_ = std::move(decide);
    if (QCoreApplication::instance()) ownWindows_ = std::make_unique<OwnWindowKeys>(*this);
    running_ = true;
    return true;
}

void XcbSpecialKeys::stop() {
    // Makes a repeated call harmless, as when the destructor follows an explicit stop.
    if (!running_) return;
    running_ = false;
    // Has to run before grabs_ is cleared, since the list tells which keycodes and modifiers to
    // release.
    for (const Grab& grab : grabs_)
        for (const std::uint16_t lock : kSpecialKeyLocks)
            xcb_ungrab_key(x_->get(), grab.keycode, x_->root(), grab.modifiers | lock);
    x_->flush();
    grabs_.clear();
    presses_.reset();
    releases_.reset();
    ownWindows_.reset();
    replayedAt_.reset();
    decide_ = nullptr;
}

// Ignores modifiers, as the grabs of one key differ only in those. The pointer refers into grabs_
// and is good only until that list changes.
const XcbSpecialKeys::Grab* XcbSpecialKeys::find(std::uint8_t keycode) const {
    for (const Grab& grab : grabs_)
        if (grab.keycode == keycode) return &grab;
    return nullptr;
}

void XcbSpecialKeys::pressed(std::uint8_t keycode, std::uint16_t state, std::uint32_t time) {
    const Grab* grab = find(keycode);
    if (!grab) return;
    const bool take = decide_ && decide_(SpecialKeyEvent{grab->key, true, XModifiers::fromX(state)});
    // If one of our own windows has the focus, the replayed press reaches it with the same
    // timestamp. A press replayed at 5000 is recognised there by that 5000 and goes to the toolkit
    // without a second question.
    if (!take) replayedAt_ = time;
    // The keyboard is frozen until this answer; replaying hands the press to the focused window.
    xcb_allow_events(x_->get(), take ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, time);
    x_->flush();
}

bool XcbSpecialKeys::ownWindowKey(bool press, std::uint8_t keycode, std::uint16_t state, std::uint32_t time) {
    if (!decide_) return false;
    if (press && replayedAt_ == time) return false;
    // Only the combinations the root's grabs take: Alt alone and the rest stay the window's.
    const std::uint16_t modifiers = state & kSpecialKeyModifierBits & ~kSpecialKeyLockMask;
    const auto grab = std::ranges::find_if(
        grabs_, [&](const Grab& g) { return g.keycode == keycode && g.modifiers == modifiers; });
    if (grab == grabs_.end()) return false;
    return decide_(SpecialKeyEvent{grab->key, press, XModifiers::fromX(state)});
}

void XcbSpecialKeys::released(std::uint8_t keycode, std::uint16_t state, std::uint32_t time) {
    const Grab* grab = find(keycode);
    if (!grab) return;
    // Only the release of a taken press reaches us; the answer keeps the hold bookkeeping even.
    if (decide_) decide_(SpecialKeyEvent{grab->key, false, XModifiers::fromX(state)});
    xcb_allow_events(x_->get(), XCB_ALLOW_ASYNC_KEYBOARD, time);
    x_->flush();
}

} // namespace kuvo
