#pragma once

#include "Platform/Haptics.h"

namespace kuvo {

// Counts what was asked of the actuator and the system feedback.
class FakeHaptics : public Haptics {
public:
    bool isAvailable() const override { return available; }
    bool openActuator() override {
        ++opens;
        return hasActuator;
    }
    bool actuate() override {
        ++actuations;
        return actuationSucceeds;
    }
    void performFeedback() override { ++feedbacks; }

    bool available = true;
    bool hasActuator = true;
    bool actuationSucceeds = true;
    int opens = 0;
    int actuations = 0;
    int feedbacks = 0;
};

} // namespace kuvo
