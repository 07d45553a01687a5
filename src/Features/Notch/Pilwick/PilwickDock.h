#pragma once

#include "Features/Notch/Pilwick/PilwickEar.h"
#include "KuvoKit/PilwickMood.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <chrono>
#include <memory>

namespace kuvo {

class Clock;
class FloatingPanels;

// The mascot's small window beside the closed notch: the ear, 60 wide and as high as the notch, its
// right 14 overlapping the notch's left end. It floats above other programs' windows and below the open
// notch, never takes focus and lets every click through to what lies below. Main thread only.
class PilwickDock : public QObject {
    Q_OBJECT
public:
    struct Services {
        Scheduler& scheduler;
        Clock& clock;
        FloatingPanels& floating;
        // For the one conversion to the display's pixels.
        double primaryHeight = 0;
    };

    // WM_NAME and _NET_WM_NAME, by which scripts and tests find it.
    static constexpr const char* title = "Kuvo Control mascot";
    static constexpr double width = 60;
    static constexpr double leftOfNotch = 46;
    static constexpr std::chrono::milliseconds hideDelay{350};
    static constexpr std::chrono::milliseconds cheerDuration{1200};

    // Global coordinates, y upwards.
    static QRectF panelFrame(const QRectF& notchFrame);
    static QPointF landingPoint(const QRectF& panelFrame);

    PilwickDock(Services services, const QRectF& notchFrame, QObject* parent = nullptr);
    // Takes the pending hide with it and the window off the screen.
    ~PilwickDock() override;

    PilwickDockModel& model() { return model_; }
    const QRectF& frame() const { return frame_; }
    QPointF landingPoint() const { return landingPoint(frame_); }
    PilwickEar& panel() const { return *panel_; }
    bool isOrderedIn() const { return orderedIn_; }
    bool hidePending() const { return hideWork_ && hideWork_->isPending(); }

    // A new mood morphs in; showing orders the window in and grows the ear, hiding shrinks it and takes
    // the window away 0.35 s later unless a show comes first. A notch of no size never shows one.
    void update(bool visible, PilwickMood mood);
    // The flying mascot has arrived: it cheers for 1.2 s, then goes back to its mood unless another one
    // was set meanwhile.
    void land();

private:
    void orderFront();
    void orderOut();
    void applyShape();

    Services services_;
    const QRectF frame_;
    PilwickDockModel model_;
    std::unique_ptr<PilwickEar> panel_;
    ScheduledHandle hideWork_;
    ScheduledHandle cheerWork_;
    bool orderedIn_ = false;
};

} // namespace kuvo
