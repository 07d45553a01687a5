#pragma once

namespace kuvo {

class Defaults;
class Haptics;

// The tick when a notch panel opens, at the stored "notch.haptic": 0 none; 1 the trackpad's actuator,
// opened once on the first tick, with the system feedback when it is missing or fails; any other level
// the system feedback alone. One per run, shared by every panel.
class NotchHaptics {
public:
    NotchHaptics(Haptics& haptics, Defaults& defaults) : haptics_(haptics), defaults_(defaults) {}

    void play();
    bool didSetup() const { return didSetup_; }

private:
    Haptics& haptics_;
    Defaults& defaults_;
    bool didSetup_ = false;
    bool actuator_ = false;
};

} // namespace kuvo
