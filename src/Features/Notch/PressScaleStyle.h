#pragma once

#include "KuvoKit/KuvoTween.h"

#include <QTimer>
#include <functional>

namespace kuvo {

// The notch's pressed look: a pressed button shrinks to 0.86 of its size on a short spring and springs
// back on release. The owner draws its label scaled by `scale()` and repaints on `onFrame`.
class PressScaleStyle {
public:
    static constexpr double pressedScale = 0.86;
    static constexpr KuvoSpring spring{0.22, 0.6};

    explicit PressScaleStyle(std::function<void()> onFrame);

    void setPressed(bool pressed);
    bool isPressed() const { return pressed_; }
    double scale() const;

private:
    std::function<void()> onFrame_;
    KuvoTween scale_{1};
    QTimer frames_;
    bool pressed_ = false;
};

} // namespace kuvo
