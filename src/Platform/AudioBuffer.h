#pragma once

#include <cstdint>

namespace kuvo {

// One buffer of 32-bit float samples, interleaved over `channels`, `bytes` long; no data means absent.
struct AudioBuffer {
    float* data = nullptr;
    std::uint32_t channels = 0;
    std::uint32_t bytes = 0;
};

} // namespace kuvo
