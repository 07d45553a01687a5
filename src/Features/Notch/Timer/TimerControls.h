#pragma once

#include "Features/Notch/PressScaleStyle.h"

#include <QColor>
#include <QWidget>
#include <functional>

namespace kuvo {

// The timer tab's bar: a faint track with the elapsed part over it, never narrower than 4, green during
// breaks and the brand's light accent otherwise.
class TimerProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double height = 4;
    static constexpr double minimumFill = 4;

    explicit TimerProgressBar(QWidget* parent = nullptr);
    void setProgress(double progress, bool rest);
    static double fillWidth(double progress, double width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double progress_ = 0;
    bool rest_ = false;
};

// A pill of the timer tab's chooser: prominent on the accent, plain on faint white; it shrinks while
// pressed, as the notch's buttons do.
class TimerPillButton : public QWidget {
    Q_OBJECT
public:
    TimerPillButton(QString text, bool prominent, std::function<void()> action, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void click();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    bool prominent_;
    std::function<void()> action_;
    PressScaleStyle press_;
};

} // namespace kuvo
