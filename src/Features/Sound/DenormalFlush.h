#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace kuvo {

// Flushes denormal floats to zero on this thread while it lives: a filter's decaying tail otherwise
// falls into denormals, which cost a hundred times a normal multiply on the real-time thread.
class DenormalFlush {
public:
#if defined(__SSE__)
    DenormalFlush() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | 0x8040);
    } // FTZ | DAZ
    ~DenormalFlush() {
        _mm_setcsr(saved_);
    }
#else
    DenormalFlush() = default;
#endif
    DenormalFlush(const DenormalFlush&) = delete;
    DenormalFlush& operator=(const DenormalFlush&) = delete;

private:
#if defined(__SSE__)
    unsigned int saved_;
#endif
};

} // namespace kuvo
