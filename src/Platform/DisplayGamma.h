#pragma once

namespace kuvo {

// The screens' colour ramps, for dimming below the lowest backlight where no compositing manager can
// blend a veil. The original ramps come back on `restore`, when the object goes, and at the next start
// after a crash.
class DisplayGamma {
public:
    virtual ~DisplayGamma() = default;
    // False when the display server has no ramps to set.
    virtual bool isAvailable() const = 0;
    // Every screen's original ramps scaled by `factor` (0…1); false when they could not be set.
    virtual bool scale(double factor) = 0;
    // The original ramps again; harmless when nothing was scaled.
    virtual void restore() = 0;
};

} // namespace kuvo
