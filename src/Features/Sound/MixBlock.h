#pragma once

#include "Features/Sound/Equalizer.h"
#include "Features/Sound/Limiter.h"
#include "Platform/AudioBuffer.h"

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace kuvo {

// The real-time cycle of the mix engine: every group's capture mixed at its gain (through its own
// equalizer when set), then the master equalizer and the limiter. It only touches what it is given: no
// locks, no allocation, no system calls.
struct MixBlock {
    static constexpr int maxGroups = 64;
    // The longest group capture that goes through its equalizer.
    static constexpr int scratchFrames = 16384;
    // Floats of scratch: one column of `scratchFrames` per equalizer lane.
    static constexpr int scratchSize = scratchFrames * Equalizer::laneCount;
    static constexpr float silentGain = 0.0001f;
    // Written whole by the main thread while the block runs.
    using GainTable = std::array<std::atomic<float>, maxGroups>;

    const GainTable* gains = nullptr;
    Limiter* limiter = nullptr;
    Equalizer* master = nullptr;
    const std::vector<std::unique_ptr<Equalizer>>* appEqualizers = nullptr;
    float* scratch = nullptr; // scratchSize floats
    int groups = 0;
    int buffersPerTap = 1;
    int channels = 1; // of each tap
    bool interleaved = true;

    // The input list ends with the taps' buffers (groups x buffersPerTap); earlier ones are ignored.
    void operator()(std::span<const AudioBuffer> input, std::span<AudioBuffer> output) const;
    // Which input buffer and sample offset feed output channel `outputChannel` from `group`, before the
    // buffer's presence is checked; the mapping the block uses.
    struct Source {
        std::size_t buffer;
        int channel; // the tap's source channel
    };
    Source sourceOf(std::size_t inputCount, int group, int outputChannel) const;

private:
    // Equalized captures waiting in the scratch lanes to be filtered together and added to the output.
    struct Pending {
        std::array<Equalizer::Lane, Equalizer::laneCount> lanes;
        std::array<float*, Equalizer::laneCount> targets;
        std::array<float, Equalizer::laneCount> gains;
        int count = 0;
        std::size_t frames = 0;
        std::size_t targetStride = 1;
    };
    void flush(Pending& pending) const;
    void equalizeMaster(float* samples, std::size_t frames, std::size_t channels, int base) const;
};

} // namespace kuvo
