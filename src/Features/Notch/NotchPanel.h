#pragma once

#include <QRectF>
#include <QRegion>
#include <QWidget>

namespace kuvo {

class Clock;
class FloatingPanels;
class NotchModel;
class NotchView;

// The window of one notch: frameless, outside the window manager's control (so on every desktop), shown
// without taking focus and kept above other windows at its level. Pointer events land only inside the
// drawn outline, so clicks in the shadow margin reach the window below. It takes keyboard focus only
// from a click while the controller allows it.
class NotchPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Kuvo Control notch";

    // `primaryHeight` turns the global frames into the desktop's pixels; `compositing` says whether what
    // the window leaves clear shows through.
    NotchPanel(NotchModel& model, Clock& clock, FloatingPanels& floating, double primaryHeight,
               bool compositing);
    ~NotchPanel() override;

    NotchView& view() const { return *view_; }

    // Global frame, origin bottom left.
    void setFrame(const QRectF& frame);
    QRectF frame() const { return frame_; }
    int level() const { return level_; }
    void setLevel(int level);
    void orderFront();
    void orderOut();
    bool isOrderedIn() const { return orderedIn_; }
    bool acceptsKey() const { return acceptsKey_; }
    void setAcceptsKey(bool accepts) { acceptsKey_ = accepts; }
    // The panel's native window, once it exists.
    std::uintptr_t nativeWindow() const;

private:
    // The drawn outline in window pixels.
    QRegion outline() const;
    void applyShape();

    FloatingPanels& floating_;
    const double primaryHeight_;
    const bool compositing_;
    NotchView* view_;
    QRectF frame_;
    int level_;
    bool orderedIn_ = false;
    bool acceptsKey_ = false;
};

} // namespace kuvo
