#pragma once

namespace kuvo {

// The trackpad's own actuator, and the system's feedback as the fallback.
class Haptics {
public:
    virtual ~Haptics() = default;
    // Whether anything can be felt at all, by the actuator or the system's feedback: controls for a tick
    // are offered only then.
    virtual bool isAvailable() const = 0;
    // Opens the actuator; false when there is none that opens.
    virtual bool openActuator() = 0;
    // One tick of the opened actuator; false when it failed.
    virtual bool actuate() = 0;
    // The system's own alignment feedback.
    virtual void performFeedback() = 0;
};

} // namespace kuvo
