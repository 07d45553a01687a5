#pragma once

#include <cstddef>

namespace kuvo {

// Output peak limiter: the gain falls by `attack` of the distance to its target per buffer and rises by
// `release` of it, so a loud buffer is tamed at once and the level comes back slowly.
struct Limiter {
    static constexpr float ceiling = 0.995f;
    float gain = 1;
    float attack = 0.5f;
    float release = 0.02f;

    // Updates the gain from this buffer's peak and applies it to the buffer.
    void apply(float* samples, std::size_t count);
};

} // namespace kuvo
