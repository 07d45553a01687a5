#pragma once

#include "KuvoKit/KuvoTween.h"
#include "KuvoKit/PilwickFigure.h"
#include "Platform/Scheduler.h"

#include <QWidget>
#include <memory>

namespace kuvo {

struct KuvoKitServices;
class PilwickMotion;

// How a mascot is dressed besides its mood.
struct PilwickViewOptions {
    double size = 16;
    bool resident = false;
    bool glow = false;
    bool hat = false;
};

// The one view that shows the mascot. The widget is the figure's frame grown by its bleed on every side,
// so the halo, the hat and a hop are never clipped; the figure's frame is centred in it.
class PilwickView : public QWidget {
    Q_OBJECT
public:
    using Options = PilwickViewOptions;

    // Blink loops running in the process, one per figure on screen.
    static inline int liveBlinkLoops = 0;

    // No services: the shared ones; none at all leaves the figure still.
    explicit PilwickView(PilwickMood mood, Options options = {}, const KuvoKitServices* services = nullptr,
                         QWidget* parent = nullptr);
    ~PilwickView() override;

    // The frame callers lay out around the figure: 1.75 × 1.42 sizes.
    static QSizeF frame(double size);
    // The widget's size for a figure size: the frame and its bleed.
    static QSize canvas(double size);

    PilwickMood mood() const { return figure_.mood; }
    // A new mood is a new figure: its flags start false and its motion starts again.
    void setMood(PilwickMood mood);
    const PilwickFigure& figure() const { return figure_; }
    // The running motion, while the figure is on screen.
    const PilwickMotion* motion() const { return motion_.get(); }
    PilwickPose pose() const;
    // How far the waiting badge has come in: 0 gone, 1 whole; between the two while it enters or leaves.
    double badgeAmount() const;
    static constexpr std::chrono::milliseconds badgeTransition{350};
    // How far the figure has come in: faded and shrunk to a fifth at 0, about `anchor` (a point of its
    // frame in fractions, (0, 1) being the bottom-leading corner); whole at 1.
    void setPresence(double progress, QPointF anchor);
    double presence() const { return presence_; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startMotion();
    void stopMotion();
    void moveBadge(bool shown);

    PilwickFigure figure_;
    const KuvoKitServices* services_;
    std::unique_ptr<PilwickMotion> motion_;
    KuvoTween badge_;
    ScheduledHandle badgeTicker_;
    double presence_ = 1;
    QPointF presenceAnchor_{0.5, 1};
};

} // namespace kuvo
