#include "Features/Sound/Equalizer.h"
#include "Features/Sound/MixBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kuvo;

// A writer thread publishes coefficients while the real-time side reads them. Also built alone under
// ThreadSanitizer by scripts/tsan-sound, which fails on any race report.

namespace {

// Every field of every band is n: a set read whole shows one number throughout.
Equalizer::Coefficients numbered(int n) {
    Equalizer::Coefficients set;
    const auto v = static_cast<float>(n);
    for (auto& b : set)
        b = Biquad{v, v, v, v, v};
    return set;
}

// A plain gain of n on band 0 and identity elsewhere: one frame of 1.0 through a fresh filter gives n.
Equalizer::Coefficients gainOf(int n) {
    Equalizer::Coefficients set{};
    set[0] = Biquad{static_cast<float>(n), 0, 0, 0, 0};
    return set;
}

} // namespace

TEST(EqualizerExchangeThreads, ReaderSeesWholeSetsInOrder) {
    constexpr int last = 200000;
    Equalizer eq;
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

// Lanes sharing one equalizer within a block read the one slot taken for the block, even while the writer
// publishes between the lanes' setup: no lane keeps reading a slot already handed back for rewriting.
TEST(EqualizerExchangeThreads, LanesSharingAnEqualizerSeeOneSetPerBlock) {
    constexpr int last = 100000;
    Equalizer eq;
    eq.publish(gainOf(2));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int n = 3; n <= last; ++n)
            eq.publish(gainOf(n));
        done = true;
    });
    std::array<Equalizer::Lane, Equalizer::laneCount> lanes{};
    for (int l = 0; l < Equalizer::laneCount; ++l)
        lanes[static_cast<std::size_t>(l)] = {&eq, l};
    long mixed = 0, backwards = 0, blocks = 0;
    float previous = 0;
    for (bool lastRound = false; !lastRound;) {
        lastRound = done;
        eq.reset(); // only the reader touches the filter state
        eq.takeNewest();
        std::array<float, Equalizer::laneCount> frame;
        frame.fill(1.0f);
        Equalizer::processLanes(frame.data(), 1, lanes.data(), Equalizer::laneCount);
        for (const float y : frame)
            if (y != frame[0]) ++mixed;
        if (frame[0] < previous) ++backwards;
        previous = frame[0];
        ++blocks;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(previous, static_cast<float>(last));
    EXPECT_GT(blocks, 1);
}

// The mix cycle with a mono capture spread over eight output channels: every channel runs the same input
// through lanes of the same group equalizer and the same master equalizer, so the channels stay identical
// sample for sample only if each cycle gives all lanes of an equalizer one slot.
TEST(EqualizerExchangeThreads, MixCycleKeepsEveryChannelOnOneSlotPerCycle) {
    constexpr int outputChannels = 8;
    constexpr std::size_t frames = 64;
    MixBlock::GainTable gains{};
    gains[0].store(0.5f);
    Limiter limiter;
    Equalizer master;
    std::vector<std::unique_ptr<Equalizer>> appEqualizers;
    appEqualizers.push_back(std::make_unique<Equalizer>());
    std::vector<float> scratch(MixBlock::scratchSize);
    MixBlock block;
    block.gains = &gains;
    block.limiter = &limiter;
    block.master = &master;
    block.appEqualizers = &appEqualizers;
    block.scratch = scratch.data();
    block.groups = 1;
    block.channels = 1;

    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int n = 0; n < 20000; ++n) {
            const double g = (n % 25) - 12;
            master.setGains({g, -g, g / 2, 0, 3, 0, -g, 0, g, 1});
            appEqualizers[0]->setGains({-g, g, 0, 2, 0, g / 3, 0, -4, 0, g});
        }
        done = true;
    });
    std::vector<float> input(frames), output(frames * outputChannels);
    long diverged = 0, cycles = 0;
    for (bool last = false; !last; ++cycles) {
        last = done;
        for (std::size_t i = 0; i < frames; ++i)
            input[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(cycles * frames + i)));
        const AudioBuffer in{input.data(), 1, static_cast<std::uint32_t>(frames * sizeof(float))};
        AudioBuffer out{output.data(), outputChannels,
                        static_cast<std::uint32_t>(output.size() * sizeof(float))};
        block(std::span(&in, 1), std::span(&out, 1));
        for (std::size_t i = 0; i < frames; ++i)
            for (std::size_t c = 1; c < outputChannels; ++c)
                if (output[i * outputChannels + c] != output[i * outputChannels]) ++diverged;
    }
    writer.join();
    EXPECT_EQ(diverged, 0);
    EXPECT_GT(cycles, 1);
}
