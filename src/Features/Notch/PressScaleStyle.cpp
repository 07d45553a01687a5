/*
 * Runs a 16 ms timer only while the press spring moves, and computes the scale from the clock
 * whenever asked.
 */
#include "Features/Notch/PressScaleStyle.h"

namespace kuvo {

PressScaleStyle::PressScaleStyle(std::function<void()> onFrame) : onFrame_(std::move(onFrame)) {
    frames_.setInterval(16);
    QObject::connect(&frames_, &QTimer::timeout, [this] {
        // The timer stops before the callback, so one last repaint still shows the settled scale.
        if (std::chrono::steady_clock::now() >= scale_.settles()) frames_.stop();
        if (onFrame_) onFrame_();
    });
}

void PressScaleStyle::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    scale_.retarget(pressed ? pressedScale : 1.0, std::chrono::steady_clock::now(), KuvoCurve{spring});
    frames_.start();
}

double PressScaleStyle::scale() const {
    return scale_.value(std::chrono::steady_clock::now());
}

} // namespace kuvo
