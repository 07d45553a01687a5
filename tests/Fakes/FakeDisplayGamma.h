#pragma once

#include "Platform/DisplayGamma.h"

namespace kuvo {

// Ramps in memory: `factor` is 1 while the originals are in force.
class FakeDisplayGamma : public DisplayGamma {
public:
    bool available = true;
    double factor = 1.0;

    bool isAvailable() const override { return available; }
    bool scale(double value) override {
        if (!available) return false;
        factor = value;
        return true;
    }
    void restore() override { factor = 1.0; }
};

} // namespace kuvo
