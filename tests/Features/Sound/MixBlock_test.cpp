#include "Features/Sound/MixBlock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kuvo;

TEST(Limiter, FollowsTheWorkedFigures) {
    Limiter limiter;
    std::vector<float> loud{2.0f, -1.0f, 0.5f};
    limiter.apply(loud.data(), loud.size());
    EXPECT_FLOAT_EQ(limiter.gain, 0.74875f);
    EXPECT_FLOAT_EQ(loud[0], 2.0f * 0.74875f);
    EXPECT_FLOAT_EQ(loud[1], -0.74875f);

    std::vector<float> quiet{0.5f, -0.25f};
    limiter.apply(quiet.data(), quiet.size());
    EXPECT_FLOAT_EQ(limiter.gain, 0.753775f);
    EXPECT_FLOAT_EQ(quiet[0], 0.5f * 0.753775f);

    // Silence lets the gain rise towards 1, never past it; samples at full gain are not touched.
    std::vector<float> silence(16, 0.0f);
    for (int i = 0; i < 1000; ++i)
        limiter.apply(silence.data(), silence.size());
    EXPECT_GT(limiter.gain, 0.9999f);
    EXPECT_LE(limiter.gain, 1.0f);
    std::vector<float> fine{0.9f};
    limiter.apply(fine.data(), 1);
    EXPECT_EQ(fine[0], 0.9f);

    // The gain never falls below 0.02.
    std::vector<float> huge{1000.0f};
    for (int i = 0; i < 50; ++i)
        limiter.apply(huge.data(), 1), huge[0] = 1000.0f;
    EXPECT_FLOAT_EQ(limiter.gain, 0.02f);
}

namespace {

// An engine's fixed parts with a block over them.
struct Rig {
    MixBlock::GainTable gains{};
    Limiter limiter;
    Equalizer master;
    std::vector<std::unique_ptr<Equalizer>> appEqualizers;
    std::vector<float> scratch = std::vector<float>(MixBlock::scratchSize);

    MixBlock block(int groups, int channels, bool interleaved) {
        MixBlock b;
        b.gains = &gains;
        b.limiter = &limiter;
        b.master = &master;
        b.appEqualizers = &appEqualizers;
        b.scratch = scratch.data();
        b.groups = groups;
        b.channels = channels;
        b.interleaved = interleaved;
        b.buffersPerTap = interleaved ? 1 : channels;
        return b;
    }
};

// Storage and descriptors for a buffer list; channel c of a buffer tagged t carries t + 0.01 c.
struct Buffers {
    std::vector<std::vector<float>> storage;
    std::vector<AudioBuffer> list;

    void add(std::uint32_t channels, std::size_t frames, float tag) {
        std::vector<float> data(channels * frames);
        for (std::size_t i = 0; i < frames; ++i)
            for (std::uint32_t c = 0; c < channels; ++c)
                data[i * channels + c] = tag + 0.01f * float(c);
        storage.push_back(std::move(data));
        auto& back = storage.back();
        list.push_back({back.data(), channels, static_cast<std::uint32_t>(back.size() * sizeof(float))});
        // Earlier descriptors may point into moved storage; vectors keep their heap blocks on move.
    }
};

Buffers inputs(const std::vector<std::uint32_t>& channels, std::size_t frames) {
    Buffers b;
    float tag = 0.1f;
    for (const auto c : channels) {
        b.add(c, frames, tag);
        tag += 0.1f;
    }
    return b;
}

} // namespace

TEST(MixBlockMapping, SourcesOfTheOutputChannels) {
    struct Case {
        const char* name;
        int groups, channels;
        bool interleaved;
        std::size_t inputCount;
        int group, outputChannel;
        std::size_t buffer;
        int source;
    };
    const Case cases[] = {
        {"mono tap feeds every output channel", 1, 1, true, 1, 0, 3, 0, 0},
        {"stereo tap, 4-channel output: ch 2 takes ch 1", 2, 2, true, 2, 1, 2, 1, 1},
        {"stereo tap, 4-channel output: ch 3 takes ch 1", 2, 2, true, 2, 0, 3, 0, 1},
        {"non-interleaved: group 1 right is first + 3", 2, 2, false, 4, 1, 1, 3, 1},
        {"non-interleaved: group 0 left is first", 2, 2, false, 4, 0, 0, 0, 0},
        {"three leading device inputs are skipped", 2, 2, true, 5, 0, 0, 3, 0},
        {"leading inputs, non-interleaved group 1 right", 2, 2, false, 7, 1, 1, 6, 1},
        {"fewer inputs than taps start at 0", 3, 2, true, 2, 0, 0, 0, 0},
    };
    Rig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source =
            rig.block(c.groups, c.channels, c.interleaved).sourceOf(c.inputCount, c.group, c.outputChannel);
        EXPECT_EQ(source.buffer, c.buffer);
        EXPECT_EQ(source.channel, c.source);
    }
}

TEST(MixBlockMix, MonoTapIntoFourChannelsWithGainsAndLeadingInputs) {
    Rig rig;
    rig.gains[0] = 0.5f;
    rig.gains[1] = 0.25f;
    // Three inputs of the device itself, then two mono taps.
    auto in = inputs({2, 2, 2, 1, 1}, 64);
    Buffers out;
    out.add(4, 64, 7.0f); // stale data must be cleared
    auto& outList = out.list;
    rig.block(2, 1, true)(in.list, outList);
    // taps carry 0.4 and 0.5
    for (std::size_t i = 0; i < 64 * 4; ++i)
        EXPECT_FLOAT_EQ(out.storage[0][i], 0.4f * 0.5f + 0.5f * 0.25f) << i;
}

TEST(MixBlockMix, NonInterleavedStereoGroupsAndChannelRepeat) {
    Rig rig;
    rig.gains[0] = 1.0f;
    rig.gains[1] = 0.5f;
    // Two groups, two mono buffers each: values 0.1, 0.2 (group 0), 0.3, 0.4 (group 1).
    auto in = inputs({1, 1, 1, 1}, 32);
    Buffers out;
    out.add(2, 32, 0);
    out.add(2, 32, 0);
    auto& outList = out.list;
    rig.block(2, 2, false)(in.list, outList);
    // Output channels 0, 1 then 2, 3 (second buffer): 2 and 3 repeat the taps' right channel.
    const float left = 0.1f + 0.3f * 0.5f, right = 0.2f + 0.4f * 0.5f;
    EXPECT_FLOAT_EQ(out.storage[0][0], left);
    EXPECT_FLOAT_EQ(out.storage[0][1], right);
    EXPECT_FLOAT_EQ(out.storage[1][0], right);
    EXPECT_FLOAT_EQ(out.storage[1][1], right);
}

TEST(MixBlockMix, SilentGroupsMissingBuffersAndShortInputs) {
    Rig rig;
    rig.gains[0] = 0.0001f;  // not mixed
    rig.gains[1] = 0.00011f; // mixed
    rig.gains[2] = 1.0f;     // its buffer has no data
    auto in = inputs({1, 1, 1}, 16);
    in.list[2].data = nullptr;
    in.list[1].bytes = 8 * sizeof(float); // only eight frames
    Buffers out;
    out.add(1, 16, 0);
    auto& outList = out.list;
    rig.block(3, 1, true)(in.list, outList);
    EXPECT_FLOAT_EQ(out.storage[0][0], 0.2f * 0.00011f);
    EXPECT_FLOAT_EQ(out.storage[0][7], 0.2f * 0.00011f);
    EXPECT_EQ(out.storage[0][8], 0.0f);
}

TEST(MixBlockMix, GroupEqualizerOnlyUpToScratchAndMasterOnlyBelowChannelEight) {
    std::vector<double> boost(10, 0);
    boost[5] = 12;
    const auto run = [&](std::size_t frames, bool groupEq, bool masterEq, std::uint32_t outChannels) {
        Rig rig;
        rig.gains[0] = 1.0f;
        rig.appEqualizers.push_back(std::make_unique<Equalizer>());
        if (groupEq) rig.appEqualizers[0]->setGains(boost);
        if (masterEq) rig.master.setGains(boost);
        Buffers in;
        in.add(1, frames, 0);
        for (std::size_t i = 0; i < frames; ++i)
            in.storage[0][i] = i == 0 ? 0.1f : 0.0f; // an impulse
        auto& inList = in.list;
        Buffers out;
        out.add(outChannels, frames, 0);
        auto& outList = out.list;
        rig.block(1, 1, true)(inList, outList);
        return out.storage[0];
    };
    const auto dry = run(100, false, false, 1);
    EXPECT_FLOAT_EQ(dry[0], 0.1f);
    EXPECT_EQ(dry[1], 0.0f);
    const auto wet = run(100, true, false, 1);
    EXPECT_NE(wet[1], 0.0f);
    EXPECT_EQ(run(100, false, true, 1), wet); // same filter, group or master

    // Past the scratch buffer the group equalizer is skipped, the master one is not.
    EXPECT_EQ(run(20000, true, false, 1)[1], 0.0f);
    EXPECT_NE(run(20000, false, true, 1)[1], 0.0f);

    // Output channel 8 (the ninth) is mixed but never equalized.
    const auto nine = run(100, true, true, 9);
    EXPECT_FLOAT_EQ(nine[8], 0.1f);
    EXPECT_EQ(nine[9 + 8], 0.0f);
    EXPECT_NE(nine[9 + 7], 0.0f);
}

TEST(MixBlockMix, LimiterServesAllOutputBuffersInTurn) {
    Rig rig;
    rig.gains[0] = 1.0f;
    Buffers in;
    in.add(1, 4, 0);
    for (auto& s : in.storage[0])
        s = 2.0f;
    auto& inList = in.list;
    Buffers out;
    out.add(1, 4, 0);
    out.add(1, 4, 0);
    auto& outList = out.list;
    rig.block(1, 1, true)(inList, outList);
    EXPECT_FLOAT_EQ(out.storage[0][0], 2.0f * 0.74875f);
    // Second buffer: peak 2 at gain 0.74875 → target 0.4975, gain falls half-way again.
    const float second = 0.74875f + (0.4975f - 0.74875f) * 0.5f;
    EXPECT_FLOAT_EQ(rig.limiter.gain, second);
    EXPECT_FLOAT_EQ(out.storage[1][0], 2.0f * second);
}

// Equalized groups are filtered several channels at a time; the result must be exactly the Part's
// channel-by-channel order: for each output channel, every group in turn through its own filter.
TEST(MixBlockMix, SideBySideEqualizationMatchesChannelByChannelBitForBit) {
    constexpr std::size_t frames = 300;
    constexpr int groups = 5;
    const std::vector<std::vector<double>> eqs{
        {6, 0, -3, 0, 2, 8, 0, 0, -4, 1}, {}, {0, 0, 0, 0, 0, -12, 4}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {1}};
    // Group 1 has no filter at all and group 4 is silent at first: both break up the side-by-side runs.
    const float gain[groups] = {0.7f, 0.5f, 1.1f, 0.3f, 0.9f};
    Buffers in;
    for (int j = 0; j < groups; ++j) {
        in.add(2, frames, 0);
        for (std::size_t i = 0; i < 2 * frames; ++i)
            in.storage.back()[i] = static_cast<float>(std::sin(0.01 * double(i) * (j + 1)) * 0.3);
    }
    const std::vector<double> masterGains{-2, 4, 0, 0, 6, 0, 0, 3, 0, -5};

    Rig rig;
    for (int j = 0; j < groups; ++j) {
        rig.gains[static_cast<std::size_t>(j)] = gain[j];
        rig.appEqualizers.push_back(std::make_unique<Equalizer>());
        rig.appEqualizers.back()->setGains(eqs[static_cast<std::size_t>(j)]);
    }
    rig.master.setGains(masterGains);
    Buffers out;
    out.add(3, frames, 0);
    auto& outList = out.list;

    // The reference: same gains and filters, channel by channel, through `process`.
    std::vector<std::unique_ptr<Equalizer>> refEqs;
    for (int j = 0; j < groups; ++j) {
        refEqs.push_back(std::make_unique<Equalizer>());
        refEqs.back()->setGains(eqs[static_cast<std::size_t>(j)]);
    }
    Equalizer refMaster;
    refMaster.setGains(masterGains);
    Limiter refLimiter;
    std::vector<float> expected(3 * frames);
    const auto reference = [&] {
        std::fill(expected.begin(), expected.end(), 0.0f);
        std::vector<float> scratch(frames);
        for (std::size_t w = 0; w < 3; ++w)
            for (std::size_t j = 0; j < groups; ++j) {
                const float g = rig.gains[j].load();
                if (!(g > MixBlock::silentGain)) continue;
                const std::size_t s = std::min<std::size_t>(w, 1);
                for (std::size_t i = 0; i < frames; ++i)
                    scratch[i] = in.storage[j][2 * i + s];
                if (!refEqs[j]->isFlat()) refEqs[j]->process(scratch.data(), int(frames), 1, int(w));
                for (std::size_t i = 0; i < frames; ++i)
                    expected[3 * i + w] += scratch[i] * g;
            }
        for (int w = 0; w < 3; ++w)
            refMaster.process(expected.data() + w, int(frames), 3, w);
        refLimiter.apply(expected.data(), expected.size());
    };

    for (int cycle = 0; cycle < 3; ++cycle) {
        rig.gains[4] = cycle == 0 ? 0.0f : gain[4];
        reference();
        rig.block(groups, 2, true)(in.list, outList);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(out.storage[0][i], expected[i]) << "cycle " << cycle << " sample " << i;
    }
}
