#pragma once

#include "Platform/Linux/XEventRouter.h"
#include "Platform/Linux/XInputMasks.h"

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <xcb/xcb.h>

class QSocketNotifier;

namespace kuvo {

// An extension's numbers on this server.
struct XExtension {
    std::uint8_t majorOpcode = 0;
    std::uint8_t firstEvent = 0;
    std::uint8_t firstError = 0;
};

// The one connection to the X server that every X backend shares, for as long as the platform lives (the
// backends hold it by shared_ptr). It reads the socket on the main thread and hands each event to the
// backends that subscribed to it; it flushes what they wrote before the event loop waits. When the display
// cannot be opened, or the connection breaks later, it is unavailable: requests do nothing, replies are
// empty, no event arrives, and the backends report themselves unavailable.
class XConnection {
public:
    // `displayName` empty: $DISPLAY.
    explicit XConnection(const QByteArray& displayName = {});
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isAvailable() const;
    // Never null: an unavailable connection is xcb's error object, on which every call is harmless.
    xcb_connection_t* get() const { return connection_.get(); }
    // The default screen; null when unavailable.
    const xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_ ? screen_->root : XCB_NONE; }

    // Interns every name not yet known in one round trip; false when one has no atom (unavailable).
    bool intern(std::span<const std::string_view> names);
    bool intern(std::initializer_list<std::string_view> names) {
        return intern(std::span(names.begin(), names.end()));
    }
    // The atom of `name`, interned on first use; XCB_ATOM_NONE when unavailable.
    xcb_atom_t atom(std::string_view name);

    // Asks for several extensions at once, so that the first `extension` calls need no round trip each.
    void prefetch(std::initializer_list<xcb_extension_t*> extensions);
    // The extension's opcode and first event and error, when the server has it. xcb asks once per
    // connection. Its version is the backend's to negotiate.
    std::optional<XExtension> extension(xcb_extension_t& id) const;

    // XInput 2, announced as 2.2 once for every backend (the server keeps one version per client): raw
    // events then keep arriving while another client grabs the pointer. Nothing when the server has less.
    std::optional<XExtension> xinput2();
    // XFixes, its version settled once for every backend (it answers nothing before): selection-owner
    // notices need 1.0. Nothing when the server lacks it.
    std::optional<XExtension> xfixes();
    // A backend's share of this client's XInput 2 mask on `window` for `device`; see XInputMasks.
    XInputShare selectXInput(xcb_window_t window, std::uint16_t device);

    // See XEventRouter::subscribe. A backend subscribes before it sends the request that causes events.
    XSubscription subscribe(const XEventFilter& filter, XEventRouter::Handler handler,
                            std::uint32_t eventMask = 0);

    void flush();

    // Set while a backend holds the whole keyboard: the keys on the root window are then its alone, and
    // hot keys stand aside.
    void setKeyboardHeld(bool held) { keyboardHeld_ = held; }
    bool keyboardHeld() const { return keyboardHeld_; }

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };

    void readSocket();
    void dispatchQueued();
    void dispatch(const xcb_generic_event_t& event);
    void noticeBreak();

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    const xcb_screen_t* screen_ = nullptr;
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
    XEventRouter router_;
    XInputMasks xinputMasks_;
    std::optional<std::optional<XExtension>> xinput2_; // asked once
    std::optional<std::optional<XExtension>> xfixes_;  // asked once
    std::unique_ptr<QSocketNotifier> notifier_;        // after the connection: gone before the socket closes
    bool broken_ = false;
    bool keyboardHeld_ = false;
};

} // namespace kuvo
