#pragma once

#include "Features/Media/TrackClock.h"

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace kuvo {

class Clock;

// The moving fill of the track bar: as wide as the bar and pushed left by the part still to play. While
// playing, one linear animation carries it to the end of the track; it starts again only for a new
// configuration or a new size, so reports that agree with the clock leave it running.
class TrackFill : public QWidget {
    Q_OBJECT
public:
    struct Configuration {
        TrackClock clock;
        int duration = 0;
        bool playing = false;
        bool operator==(const Configuration&) const = default;
    };

    explicit TrackFill(Clock& clock, QWidget* parent = nullptr);

    void configure(const Configuration& configuration);
    // The fill's shift to the left, in pixels (0: full).
    double shift() const { return shift_; }
    bool isMoving() const { return animation_.state() == QAbstractAnimation::Running; }
    int animationMilliseconds() const { return animation_.duration(); }
    // How often the fill was laid out and restarted.
    int applications() const { return applications_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();

    Clock& clock_;
    std::optional<Configuration> configuration_;
    QSize appliedSize_;
    QVariantAnimation animation_;
    double shift_ = 0;
    int applications_ = 0;
};

} // namespace kuvo
