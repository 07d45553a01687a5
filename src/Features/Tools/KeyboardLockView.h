#pragma once

#include <QWidget>
#include <functional>

namespace kuvo {

// The keyboard lock's overlay: a dark veil with the keyboard symbol, "Keyboard locked", the seconds left
// and how to unlock. A click anywhere calls `onTap`.
class KeyboardLockView : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardLockView(std::function<void()> onTap, QWidget* parent = nullptr);

    int remaining() const { return remaining_; }
    void setRemaining(int seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    int remaining_ = 30;
};

} // namespace kuvo
