#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <xcb/xcb.h>

namespace kuvo {

class XInputShare;

// Joins the XInput 2 event masks that backends select on one window for one device: like the core
// mask, X keeps one per client, window and device, so two backends selecting on the root window would
// otherwise overwrite each other. Main thread only.
class XInputMasks {
public:
    // Sets the joined mask of a window and device on the server.
    using Select = std::function<void(xcb_window_t window, std::uint16_t device, std::uint32_t mask)>;

    explicit XInputMasks(Select select);
    ~XInputMasks();
    XInputMasks(const XInputMasks&) = delete;
    XInputMasks& operator=(const XInputMasks&) = delete;

    // A share with no events yet; the handle may outlive this object and then does nothing.
    XInputShare share(xcb_window_t window, std::uint16_t device);

private:
    friend class XInputShare;
    struct State;
    std::shared_ptr<State> state_;
};

// One backend's part of a window's XInput 2 mask; its events are given up when it is destroyed or reset.
class XInputShare {
public:
    XInputShare() = default;
    ~XInputShare() { reset(); }
    XInputShare(XInputShare&& other) noexcept;
    XInputShare& operator=(XInputShare&& other) noexcept;
    XInputShare(const XInputShare&) = delete;
    XInputShare& operator=(const XInputShare&) = delete;

    // The events this share wants now; the server hears only of a change of the joined mask.
    void set(std::uint32_t mask);
    std::uint32_t mask() const { return mask_; }
    void reset();

private:
    friend class XInputMasks;
    XInputShare(std::weak_ptr<XInputMasks::State> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}

    std::weak_ptr<XInputMasks::State> state_;
    std::uint64_t id_ = 0;
    std::uint32_t mask_ = 0;
};

} // namespace kuvo
