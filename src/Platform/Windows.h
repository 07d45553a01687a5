#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

using WindowId = std::uint32_t;

struct WindowInfo {
    WindowId id = 0;
    std::int64_t pid = 0; // 0 when the window does not say
    QString title;
    QRectF frame;             // global bottom-left coordinates, including the frame the window manager draws
    bool minimized = false;   // hidden: iconified, or on a shaded or otherwise unmapped frame
    bool standard = true;     // a normal window: typed NORMAL, or untyped and not transient for another
    bool skipTaskbar = false; // the window asks to stay out of task lists
    bool maximized = false;   // both ways
    bool fullScreen = false;
    bool onCurrentDesktop = true; // on the desktop shown now, or on every desktop
    // Which application the window belongs to (see applicationIdentity in the X backend).
    QString applicationId = {};
    QString applicationName = {};
    bool knownApplication = false;  // an installed application's desktop entry names it
    QString wmClass = {};           // WM_CLASS class name; empty when it has none
    bool desktopBackground = false; // the window that draws the desktop itself, under every other
};

// Other applications' top-level windows. Frames are in global bottom-left coordinates. Changes are
// signalled on the main thread, for any number of listeners; a listener reads the new state through the
// queries.
class Windows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<WindowId> activeWindow() const = 0;
    // The window the keyboard goes to, ours or another's, as the display server has it: a window of ours
    // outside the window manager's care can hold it while another stays the active one.
    virtual std::optional<WindowId> inputFocus() const = 0;
    // Whether the active window covers its screen in full-screen state; false without an active window.
    virtual bool activeWindowIsFullScreen() const = 0;
    // Managed windows, bottom of the stack first.
    virtual std::vector<WindowInfo> windows() const = 0;
    virtual std::optional<WindowInfo> window(WindowId id) const = 0;
    // The icon each window offers, the largest up to 256 by 256; a null image for a window without one.
    // One answer per id, in order.
    virtual std::vector<QImage> icons(const std::vector<WindowId>& ids) const = 0;
    // Asks the window manager to move and resize the window, taking it out of the maximised and full-screen
    // states first; false when the window is gone.
    virtual bool setFrame(WindowId id, const QRectF& frame) = 0;
    virtual bool activate(WindowId id) = 0;
    // Asks the window manager to minimise the window; false when the window is gone.
    virtual bool minimize(WindowId id) = 0;
    // Asks the window to close as its close button would (it may ask the user first); false when it is gone.
    virtual bool close(WindowId id) = 0;

Q_SIGNALS:
    void activeWindowChanged();
    // A window appeared or went, or the stacking order changed.
    void windowListChanged();
    void activeWindowFullScreenChanged();
    // The window manager shows another desktop (workspace).
    void currentDesktopChanged();
};

} // namespace kuvo
