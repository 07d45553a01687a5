#pragma once

namespace kuvo {

// The horizontal and vertical scale of the notch shape while the jelly plays, about its top centre.
struct NotchSquash {
    double x = 1;
    double y = 1;
};

// The squash that plays when a panel opens or a first notice shows: 5 % wider and 4 % flatter in 0.11 s,
// a spring past the rest the other way, and a second spring back to rest, 0.53 s in all.
namespace NotchJelly {

inline constexpr double duration = 0.53;

// The squash `seconds` after the trigger changed; at rest before and after.
NotchSquash at(double seconds);

} // namespace NotchJelly

} // namespace kuvo
