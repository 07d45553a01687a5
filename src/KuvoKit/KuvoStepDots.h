#pragma once

#include <QWidget>

namespace kuvo {

// Where the introduction is: one 6-point dot per step, the current one bright; nothing below one step.
class KuvoStepDots : public QWidget {
    Q_OBJECT
public:
    static constexpr int dot = 6;
    static constexpr int spacing = 6;

    KuvoStepDots(int count, int current, QWidget* parent = nullptr);

    int count() const { return count_; }
    int current() const { return current_; }
    // The dots' rectangles, left to right.
    std::vector<QRect> dotRects() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int current_;
};

} // namespace kuvo
