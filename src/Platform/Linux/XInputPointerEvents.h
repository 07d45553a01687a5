#pragma once

#include "Platform/Linux/PointerButtons.h"
#include "Platform/Linux/PointerMonitors.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/PointerEvents.h"

#include <QObject>
#include <QPoint>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace kuvo {

class Displays;

// The pointer through the X server. Global monitors follow XInput 2 raw button and motion events on the
// root window, which arrive whichever window has the pointer and whoever grabs it (a window manager
// moving a window, say), and look at the pointer at most 60 times a second; drags alone are polled that
// often while the left button is down. Without XInput 2.2 they poll the pointer 60 times a second. Local
// monitors see the mouse events Qt delivers to our own windows. An event over one of our windows, or a drag
// that began there, is local only. Where a left press went is judged by the crossings of our windows the
// server reported before it, not by where the pointer is once the press is handled. While a side has no
// monitor nothing is selected, polled or filtered for it.
class XInputPointerEvents final : public PointerEvents {
public:
    enum class Source { automatic, poll };

    // `source` poll takes the fallback even when XInput 2 is there.
    XInputPointerEvents(std::shared_ptr<XConnection> x, const Displays& displays,
                        Source source = Source::automatic);
    ~XInputPointerEvents() override;
    XInputPointerEvents(const XInputPointerEvents&) = delete;
    XInputPointerEvents& operator=(const XInputPointerEvents&) = delete;

    // Whether global monitors follow raw events rather than a poll.
    bool followsRawEvents() const { return xinput_.has_value(); }
    // Whether a drag is polled now: the left button is down and drags alone are wanted.
    bool pollsDrag() const { return dragPoll_ != nullptr; }

    std::optional<MonitorId> addGlobalMonitor(PointerEventMask mask, Handler handler) override;
    std::optional<MonitorId> addLocalMonitor(PointerEventMask mask, Handler handler) override;
    void removeMonitor(MonitorId id) override;
    QPointF location() const override;

private:
    class LocalFilter;

    struct Pointer {
        QPoint position; // root pixels, top left
        xcb_window_t child = XCB_NONE;
        std::uint16_t buttons = 0;
    };

    void update();
    void startGlobal();
    void stopGlobal();
    // Raw motion only while someone takes what it would give.
    void selectRawEvents();
    void rawButton(const xcb_generic_event_t& event, bool press);
    void rawMotion(const xcb_generic_event_t& event);
    // Whether a raw motion moved a scroll valuator (smooth scrolling of a wheel or touchpad).
    bool scrolls(const xcb_generic_event_t& event);
    // Looks at the pointer for the motion since the last look.
    void lookAtMotion();
    // Looks at the pointer during a drag; delivers a drag when it moved.
    void lookAtDrag();
    void poll();
    // `pressedOnOurs`: for a left press, whether it went to one of our windows.
    void deliverGlobal(PointerEventType type, const Pointer& pointer,
                       std::optional<bool> pressedOnOurs = std::nullopt);
    void deliverLocal(PointerEventType type, QPointF topLeft);
    std::optional<Pointer> queryPointer() const;
    bool overOurWindow(const Pointer& pointer);
    xcb_window_t topLevelOf(xcb_window_t window) const;
    // Follows the crossings of the root's children that hold our visible windows; a window new to it
    // starts from where the pointer is now.
    void watchCrossings();
    void crossed(const xcb_generic_event_t& event, bool entered);
    bool pointerIsInOurWindow() const;
    QPointF global(QPointF topLeft) const;

    std::shared_ptr<XConnection> x_;
    const Displays& displays_;
    double primaryHeight_ = 0;
    std::optional<XExtension> xinput_;
    PointerMonitors monitors_;
    PointerButtons buttons_;
    bool listening_ = false;
    XInputShare selection_;
    XSubscription rawPress_, rawRelease_, rawMotion_;
    std::unique_ptr<QTimer> poll_;
    // A mouse reports far more often than a screen shows: motion is looked at once a frame at most.
    std::unique_ptr<QTimer> motionLook_;
    std::chrono::steady_clock::time_point lastMotionLook_{};
    std::unique_ptr<QTimer> dragPoll_;
    std::optional<QPoint> dragPolled_;
    std::optional<QPoint> polled_;
    std::unique_ptr<LocalFilter> filter_;
    // Where the last global event was, and when it was looked at; current while motion is followed, for a
    // frame: a warp moves the pointer without raw motion.
    QPointF last_;
    bool lastIsCurrent_ = false;
    std::chrono::steady_clock::time_point lastLook_{};
    // Whether the left press of the drag under way went to one of our windows.
    std::optional<bool> dragIsOurs_;
    std::map<xcb_window_t, xcb_window_t> frames_; // our managed windows' frames, as last seen
    // The scroll valuators of each source device, asked once per device while listening.
    std::map<std::uint16_t, std::vector<std::uint16_t>> scrollValuators_;
    struct Crossings {
        XSubscription enter, leave;
        bool inside = false;
    };
    // By the root's child (our window or its frame), while global monitors exist.
    std::map<xcb_window_t, Crossings> crossings_;
    QObject context_;
};

} // namespace kuvo
