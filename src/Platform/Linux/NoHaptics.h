#pragma once

#include "Platform/Haptics.h"

namespace kuvo {

// X11 knows no trackpad actuator and the desktops no haptic feedback: nothing ever ticks.
class NoHaptics : public Haptics {
public:
    bool isAvailable() const override { return false; }
    bool openActuator() override { return false; }
    bool actuate() override { return false; }
    void performFeedback() override {}
};

} // namespace kuvo
