#pragma once

#include "Platform/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>

namespace kuvo {

class Clock;
class FloatingPanels;
class PilwickFlightView;

// The one-shot window, hanging from the top of the screen, in which the arriving mascot flies out of the
// notch and round to its landing place. It lets every click through and never takes focus. Main thread
// only.
class PilwickFlight : public QObject {
    Q_OBJECT
public:
    struct Services {
        Scheduler& scheduler;
        Clock& clock;
        FloatingPanels& floating;
        double primaryHeight = 0;
        // Whether a compositing manager runs now: without one there is no translucency, so the window
        // takes the mascot's shape each frame and the trail is left out.
        std::function<bool()> compositing;
    };

    static constexpr const char* title = "Kuvo Control flight";

    explicit PilwickFlight(Services services, QObject* parent = nullptr);
    // A flight still on screen is taken down without its completion: its owner is going too.
    ~PilwickFlight() override;

    // Flies from `from` to `to` (global points) on `screen`, ending at `endSize` points, and then calls
    // `completion`, exactly once. Without a flight (one already flying, reduce motion, a screen or panel
    // of no size) it is called at once.
    void play(const QRectF& screen, QPointF from, QPointF to, double endSize,
              std::function<void()> completion);
    // Ends a flight on screen now, completion and all.
    void finishNow();

    // The flight's window while one is on screen.
    PilwickFlightView* panel() const { return panel_.get(); }

private:
    void applyShape();

    Services services_;
    std::unique_ptr<PilwickFlightView> panel_;
    std::function<void()> completion_;
    ScheduledHandle endWork_;
};

} // namespace kuvo
