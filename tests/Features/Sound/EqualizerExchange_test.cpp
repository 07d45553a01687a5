#include "Features/Sound/Equalizer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kuvo;

// A writer publishes numbered coefficient sets while the real-time side reads: every set the reader sees
// must be whole (all fields of all bands from one publish) and the numbers must never go back. Also built
// alone under ThreadSanitizer by scripts/tsan-sound.
TEST(EqualizerExchangeThreads, ReaderSeesWholeSetsInOrder) {
    constexpr int last = 200000;
    Equalizer eq;
    const auto numbered = [](int n) {
        Equalizer::Coefficients set;
        const auto v = static_cast<float>(n);
        for (auto& b : set)
            b = Biquad{v, v, v, v, v};
        return set;
    };
    eq.publish(numbered(1));
    std::thread writer([&] {
        for (int n = 2; n <= last; ++n) {
            eq.publish(numbered(n));
        }
    });
    float previous = 0;
    long torn = 0, backwards = 0, reads = 0;
    while (previous < last) {
        const auto& set = eq.newestCoefficients();
        const float n = set[0].b0;
        for (const auto& b : set)
            if (b.b0 != n || b.b1 != n || b.b2 != n || b.a1 != n || b.a2 != n) ++torn;
        if (n < previous) ++backwards;
        previous = n;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_GT(reads, 0);
    const auto state = eq.mailboxState();
    EXPECT_NE(state.shared, state.back);
    EXPECT_NE(state.shared, state.front);
    EXPECT_NE(state.back, state.front);
}
