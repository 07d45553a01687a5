#pragma once

#include "Features/Media/TrackClock.h"
#include "Platform/Scheduler.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace kuvo {

class Clock;
class TrackFill;

// The media tab's progress bar: the bar with its fill, the elapsed and total times under it, and seeking
// by dragging along the bar. Its own clock carries the position between the bridge's reports; a report
// within 0.6 s of the clock leaves it (and the running fill) alone.
class TrackProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 14;
    static constexpr int spacing = 2;
    static constexpr int timesHeight = 14;
    static constexpr double dragThreshold = 4;
    static constexpr double reanchorTolerance = 0.6;
    static constexpr std::chrono::milliseconds dragHold{500};

    TrackProgress(double position, int duration, bool isPlaying, Clock& clock, Scheduler& scheduler,
                  QWidget* parent = nullptr);

    // Called once at the end of each drag with the target in whole seconds.
    std::function<void(int)> onSeek;

    // A report of the media bridge.
    void setTrack(double position, int duration, bool isPlaying);

    const TrackClock& clock() const { return clock_; }
    std::optional<double> dragFraction() const { return dragFraction_; }
    QString elapsedText() const;
    QString totalText() const { return TrackClock::format(duration_); }
    TrackFill& fill() const { return *fill_; }
    QSize sizeHint() const override { return {200, stripHeight + spacing + timesHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void configureFill();
    void updateTicking();
    double fractionAt(double x) const;
    QRect timesRect() const;

    Clock& clockSource_;
    Scheduler& scheduler_;
    double position_;
    int duration_;
    bool isPlaying_;
    TrackClock clock_;
    TrackFill* fill_;
    std::optional<double> dragFraction_;
    std::optional<double> pressX_;
    bool dragging_ = false;
    ScheduledHandle clearDrag_;
    QTimer ticks_;
};

} // namespace kuvo
