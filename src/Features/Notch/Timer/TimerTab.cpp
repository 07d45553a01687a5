/*
 * Shows one of two views of the timer and swaps them whole. The constructor connects to the
 * timer's signals and builds the first view; after that, each change leads to refresh, which
 * either updates the labels and the bar in place or calls rebuild. The buttons only call the
 * timer, and the view follows through its signals. countdown_ and running_ record what the present
 * view was built for, so that refresh can tell when it no longer fits.
 */
#include "Features/Notch/Timer/TimerTab.h"

#include "Features/Notch/HoverCircleButton.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Features/Notch/Timer/TimerControls.h"
#include "KuvoKit/KuvoTheme.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kuvo {

namespace {

QLabel* timerLabel(const QString& text, const QFont& font, double opacity, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(opacity));
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Lets mouse events pass through the text to the widget beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QFont timerDigitsFont() {
    // The system fonts here draw their digits at one width already, so the time left does not jitter.
    return kuvoFont(36, QFont::Bold, true);
}

} // namespace

TimerTab::TimerTab(NotchTimer& timer, HoverState& hover, QWidget* parent)
    : QWidget(parent), timer_(timer), hover_(hover), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&timer_, &NotchTimer::changed, this, &TimerTab::refresh);
    // Only the chooser shows settings, the presets and the Pomodoro minutes, and it reads them
    // while being built. A countdown view has none of them and stays as it is.
    connect(&timer_, &NotchTimer::settingsChanged, this, [this] {
        if (!countdown_) rebuild();
    });
    rebuild();
}

void TimerTab::rebuild() {
    // Later: this may run inside one of the old view's buttons.
    if (content_) {
        // The old view lives on until the event loop deletes it, so it has to be hidden and taken
        // out of the layout now, or it would show together with the new one.
        content_->hide();
        layout_->removeWidget(content_);
        content_->deleteLater();
    }
    // These point into the old view. Only buildCountdown sets them again, so they stay null while
    // the chooser shows.
    phase_ = remaining_ = nullptr;
    bar_ = nullptr;
    content_ = new QWidget(this);
    // Both are recorded before building, since refresh compares the timer with them to decide on
    // the next rebuild.
    countdown_ = timer_.total() > 0;
    running_ = timer_.running();
    if (countdown_)
        buildCountdown();
    else
        buildChooser();
    layout_->addWidget(content_);
    // At once, not when the layout gets round to it: the tab may be on screen already.
    content_->show();
}

void TimerTab::refresh() {
    // The views swap when a countdown begins or ends; the play and pause symbols swap with `running`.
    if ((timer_.total() > 0) != countdown_ || timer_.running() != running_) {
        // Pausing also rebuilds, because a button's symbol and action are fixed when it is made.
        // The new view reads the current texts and progress itself, so nothing is left to update.
        rebuild();
        return;
    }
    // The chooser has no labels or bar to update; the pointers used below are null then.
    if (!countdown_) return;
    phase_->setText(timer_.phaseText());
    remaining_->setText(timer_.remainingText());
    bar_->setProgress(timer_.progress(), timer_.phase() == NotchTimer::Phase::rest);
}

void TimerTab::buildCountdown() {
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // This stretch and the one at the end share the spare height, which keeps the column centred
    // vertically.
    column->addStretch();
    phase_ = timerLabel(timer_.phaseText(), kuvoFont(11, QFont::DemiBold), 0.6, content_);
    remaining_ = timerLabel(timer_.remainingText(), timerDigitsFont(), 1.0, content_);
    column->addWidget(phase_);
    column->addWidget(remaining_);
    bar_ = new TimerProgressBar(content_);
    bar_->setProgress(timer_.progress(), timer_.phase() == NotchTimer::Phase::rest);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(40, 0, 40, 0);
    barRow->addWidget(bar_);
    column->addLayout(barRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    // The actions capture the timer itself and not the tab, so the timer has to outlive the
    // buttons.
    NotchTimer& timer = timer_;
    // Taken once, so that the symbol and the action of the button agree: a view built while
    // running shows pause and pauses.
    const bool running = timer_.running();
    buttons->addWidget(new HoverCircleButton(
        running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 16, 34, hover_,
        [&timer, running] { running ? timer.pause() : timer.resume(); }, content_));
    buttons->addWidget(new HoverCircleButton(
        QStringLiteral("arrow.counterclockwise"), 14, 30, hover_, [&timer] { timer.restart(); }, content_));
    buttons->addWidget(new HoverCircleButton(
        QStringLiteral("xmark"), 14, 30, hover_, [&timer] { timer.stop(); }, content_));
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();
}

void TimerTab::buildChooser() {
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addStretch();
    column->addWidget(timerLabel(T("Pick a time"), kuvoFont(12, QFont::DemiBold), 0.7, content_));
    NotchTimer& timer = timer_;
    // It has no parent until addLayout hands it to the column, which is why the branch for an
    // empty list has to delete it.
    auto* presets = new QHBoxLayout;
    presets->setSpacing(8);
    presets->addStretch();
    // Each pill keeps its own copy of the minutes: a preset of 25 reads "25 min" and starts a
    // simple countdown of 25.
    for (const int minutes : timer_.presets())
        presets->addWidget(new TimerPillButton(
            QString::number(minutes) + QStringLiteral(" min"), false,
            [&timer, minutes] { timer.start(minutes, NotchTimer::Mode::simple); }, content_));
    presets->addStretch();
    // An empty list shows no pills; the Pomodoro start and the texts remain.
    if (!timer_.presets().empty())
        column->addLayout(presets);
    else
        delete presets;
    auto* pomodoro = new QHBoxLayout;
    pomodoro->addStretch();
    // The text holds the minutes as of now, while the action reads the work minutes on the click.
    // The rebuild on settingsChanged keeps the two in step.
    pomodoro->addWidget(new TimerPillButton(
        T("Pomodoro · %@ min work, %@ min break", timer_.workMinutes(), timer_.restMinutes()), true,
        [&timer] { timer.start(timer.workMinutes(), NotchTimer::Mode::pomodoro); }, content_));
    pomodoro->addStretch();
    column->addLayout(pomodoro);
    column->addWidget(timerLabel(T("Times are set in Settings › Dynamic notch › Timer and Pomodoro"),
                                 kuvoFont(9.5), 0.35, content_));
    column->addStretch();
}

} // namespace kuvo
