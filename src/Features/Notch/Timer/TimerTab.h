#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kuvo {

class HoverState;
class NotchTimer;
class TimerProgressBar;

// The notch's timer tab: while a countdown exists, what counts down, the time left, a progress bar and
// pause or resume, restart and stop; otherwise the preset durations and a Pomodoro start. It keeps no
// state of its own and follows the timer at once.
class TimerTab : public QWidget {
    Q_OBJECT
public:
    TimerTab(NotchTimer& timer, HoverState& hover, QWidget* parent = nullptr);

    // Which of the two views shows now.
    bool showsCountdown() const { return countdown_; }

private:
    void rebuild();
    void refresh();
    void buildCountdown();
    void buildChooser();

    NotchTimer& timer_;
    HoverState& hover_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    bool countdown_ = false;
    bool running_ = false;
    QLabel* phase_ = nullptr;
    QLabel* remaining_ = nullptr;
    TimerProgressBar* bar_ = nullptr;
};

} // namespace kuvo
