#pragma once

#include "Features/Notch/Pilwick/EarShape.h"
#include "KuvoKit/KuvoTween.h"
#include "KuvoKit/PilwickMood.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <QPainterPath>
#include <QWidget>

namespace kuvo {

class Clock;
class PilwickView;

// What the dock shows: the resident mascot's mood and whether it is in the dock.
class PilwickDockModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    PilwickMood mood() const { return mood_; }
    bool shown() const { return shown_; }
    void setMood(PilwickMood mood);
    void setShown(bool shown);

Q_SIGNALS:
    void moodChanged();
    void shownChanged();

private:
    PilwickMood mood_ = PilwickMood::idle;
    bool shown_ = false;
};

// The black ear beside the closed notch with the resident mascot in it. It grows out of the notch
// leftwards (scaled from its trailing edge) as the mascot comes in, and shrinks back as it leaves.
class PilwickEar : public QWidget {
    Q_OBJECT
public:
    static constexpr double flare = 8;
    // The ear is this much narrower than nothing while the mascot is away.
    static constexpr double hiddenScale = 0.01;
    // The mascot's centre, from the ear's left edge.
    static constexpr double mascotCentre = 27;

    // No scheduler: changes show at once.
    PilwickEar(PilwickDockModel& model, double height, Clock& clock, Scheduler* scheduler,
               QWidget* parent = nullptr);
    ~PilwickEar() override;

    // Between 11 and 16 points: 0.42 of the notch's height.
    static double mascotSize(double height);
    // How far the ear has grown out, 0 to 1 (a spring may overshoot a little).
    double shownAmount() const;
    // The ear as drawn now, in the widget's coordinates.
    QPainterPath outline() const;
    PilwickView* mascot() const { return mascot_; }

Q_SIGNALS:
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void shownChanged();
    void frame();
    void placeMascot();

    PilwickDockModel& model_;
    double height_;
    Clock& clock_;
    Scheduler* scheduler_;
    KuvoTween shown_;
    ScheduledHandle ticker_;
    PilwickView* mascot_ = nullptr;
};

} // namespace kuvo
