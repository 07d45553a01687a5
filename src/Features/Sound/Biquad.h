#pragma once

namespace kuvo {

// One second-order section, already divided by a0.
struct Biquad {
    float b0 = 1;
    float b1 = 0;
    float b2 = 0;
    float a1 = 0;
    float a2 = 0;

    bool isIdentity() const { return b0 == 1 && b1 == 0 && b2 == 0 && a1 == 0 && a2 == 0; }
    bool operator==(const Biquad&) const = default;
};

} // namespace kuvo
