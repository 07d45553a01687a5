#pragma once

#include "Platform/Linux/XEventRouter.h"
#include "Platform/Windows.h"

#include <QRectF>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class Applications;
struct ApplicationEntry;
class XConnection;

// Other applications' windows through the window manager's EWMH hints. Frames include the decorations the
// window manager draws (_NET_FRAME_EXTENTS). The list and the active window follow property changes on the
// root window and the active window's own changes; they are read as the events arrive, so the queries cost
// no round trip between them. Without an X server every list is empty, every request fails and nothing is
// signalled.
class EwmhWindows final : public Windows {
    Q_OBJECT
public:
    // `applications` names the windows' applications from their desktop entries; without it they are
    // named from what the windows say.
    explicit EwmhWindows(std::shared_ptr<XConnection> x, const Applications* applications = nullptr,
                         QObject* parent = nullptr);
    ~EwmhWindows() override;

    bool isAvailable() const;

    std::optional<WindowId> activeWindow() const override;
    std::optional<WindowId> inputFocus() const override;
    bool activeWindowIsFullScreen() const override;
    std::vector<WindowInfo> windows() const override;
    std::optional<WindowInfo> window(WindowId id) const override;
    std::vector<QImage> icons(const std::vector<WindowId>& ids) const override;
    bool setFrame(WindowId id, const QRectF& frame) override;
    bool activate(WindowId id) override;
    bool minimize(WindowId id) override;
    bool close(WindowId id) override;

    struct Extents;

private:
    struct Pending;
    // A move that waits for the window manager to let the window out of the maximised or full-screen state,
    // then follows the decorations it gives the window after the state changed.
    struct FrameWait {
        QRectF frame;
        XSubscription watch;
        std::uint64_t number = 0; // tells the bound's timer which wait it ends
        bool placed = false;
    };
    enum class Atom : std::size_t;

    Pending request(WindowId id) const;
    std::optional<WindowInfo> collect(const Pending& pending, double primaryHeight,
                                      std::optional<std::uint32_t> currentDesktop,
                                      const std::vector<ApplicationEntry>& entries) const;
    std::vector<ApplicationEntry> applicationEntries() const;
    std::optional<std::uint32_t> currentDesktop() const;
    xcb_get_property_cookie_t askCurrentDesktop() const;
    std::optional<std::uint32_t> currentDesktop(xcb_get_property_cookie_t cookie) const;
    double primaryHeight() const;
    bool exists(WindowId id) const;
    void moveResize(WindowId id, const QRectF& frame, const Extents& extents);
    // Moves a waiting window once it has left the states, and again as its decorations change; or `anyway`.
    void placeWaiting(WindowId id, bool anyway = false);
    bool isFullScreen(WindowId id) const;
    std::vector<WindowId> stacking() const;

    std::optional<WindowId> namedActive() const;
    void rootPropertyChanged(std::uint32_t property);
    // Works out the active window from what was last read and signals what changed.
    void settle(bool listChanged);
    void watchActive();
    // Reads the active window's full-screen state; true when it changed.
    bool updateFullScreen();

    xcb_atom_t atom(Atom which) const { return atoms_[static_cast<std::size_t>(which)]; }

    std::shared_ptr<XConnection> x_;
    const Applications* applications_;
    std::vector<xcb_atom_t> atoms_; // empty when unavailable
    bool randr_ = false;
    bool clientIds_ = false; // X-Resource 1.2: the process of a window's client

    // Kept from the window manager's hints as they change, so the queries cost no round trip.
    std::optional<WindowId> named_; // what _NET_ACTIVE_WINDOW says
    std::vector<WindowId> stacking_;
    std::optional<WindowId> active_;
    bool fullScreen_ = false;
    std::optional<std::uint32_t> desktop_;
    XSubscription rootWatch_;
    XSubscription activeState_, activeGone_;
    std::map<WindowId, FrameWait> frameWaits_;
    std::uint64_t frameWaitsMade_ = 0;
};

} // namespace kuvo
