#pragma once

#include "Features/Notch/Pilwick/PilwickFlightPath.h"
#include "Features/Notch/Pilwick/PilwickGhostSprites.h"
#include "KuvoKit/PilwickFigure.h"
#include "Platform/Scheduler.h"

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <chrono>

class QPainter;

namespace kuvo {

class Clock;

// Draws one arrival: the happy mascot along its path over 1.3 s, with a trail of seven fading, blurred
// ghosts behind it where the window can be translucent.
class PilwickFlightView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds duration{1300};
    static constexpr int ghostCount = 7;
    // How far behind each ghost trails, in flight progress.
    static constexpr double ghostLag = 0.03;

    PilwickFlightView(PilwickFlightPath path, Clock& clock, Scheduler& scheduler, bool ghosts,
                      QWidget* parent = nullptr);
    ~PilwickFlightView() override;

    // Time since the start over the flight's length; not clamped (sampling clamps).
    double progress() const;
    const PilwickFlightPath& path() const { return path_; }

    // The flying mascot at scale 1, upright, before any turn or scale of the path.
    static PilwickFigure figure();
    // One frame at progress `t`, its ghosts blurred from `sprites`; none draws them sharp (for
    // comparison only).
    static void paintFrame(QPainter& painter, const PilwickFlightPath& path, double t, bool ghosts,
                           PilwickGhostSprites* sprites);
    // Where the mascot alone covers the panel at `t`: the window's shape without a compositing manager.
    static QRegion mascotRegion(const PilwickFlightPath& path, double t);

Q_SIGNALS:
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PilwickFlightPath path_;
    Clock& clock_;
    bool ghosts_;
    PilwickGhostSprites sprites_;
    std::chrono::steady_clock::time_point begin_;
    ScheduledHandle frames_;
};

} // namespace kuvo
