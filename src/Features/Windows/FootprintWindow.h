#pragma once

#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <QRectF>
#include <QWidget>

namespace kuvo {

class Displays;

// The outline of where a dragged window will land: a frameless window above the others that the pointer
// passes through and the window manager never sees. With a compositor it is a translucent rounded box that
// fades in over 0.12 s; without one, only its border, with the window cut to it so what lies below shows.
class FootprintWindow : public QWidget {
    Q_OBJECT
public:
    FootprintWindow(Displays& displays, Clock& clock, Scheduler& scheduler);

    // Shows the footprint inside `rect` (bottom-left coordinates), inset by 4 points. Already shown, it jumps
    // there without a new fade.
    void showAt(const QRectF& rect);
    // Orders it out at once.
    void hideFootprint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stepFade();

    Displays& displays_;
    Clock& clock_;
    Scheduler& scheduler_;
    bool translucent_ = true;
    std::chrono::steady_clock::time_point fadeStart_;
    ScheduledHandle fade_;
};

} // namespace kuvo
