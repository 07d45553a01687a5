/*
 * Mixes one audio cycle into the output buffers. The call operator clears them, has the equalizers
 * take their newest settings, adds the groups' captures at their gains, then runs the master
 * equalizer and the limiter over each buffer. Captures that need equalizing first gather as
 * interleaved columns of the shared scratch, so that one filter call handles several lanes, and
 * flush adds the results to the output. The master pass uses the same scratch, so waiting lanes
 * must be flushed before it starts.
 */
#include "Features/Sound/MixBlock.h"

#include <algorithm>
#include <cstring>

namespace kuvo {

namespace {

// Written as plain loops so that the compiler vectorises the contiguous cases.
void multiplyAdd(const float* source, std::size_t sourceStride, float gain, float* target,
                 std::size_t targetStride, std::size_t frames) {
    if (sourceStride == 1 && targetStride == 1) {
        for (std::size_t i = 0; i < frames; ++i)
            target[i] += source[i] * gain;
        return;
    }
    for (std::size_t i = 0; i < frames; ++i)
        target[i * targetStride] += source[i * sourceStride] * gain;
}

} // namespace

// With 5 input buffers, 2 groups and 2 single-channel buffers per tap, firstTap is 1, and group 1
// feeds output channel 1 from buffer 1 + 2 + 1 = 4. Output channels past the tap's last one repeat
// it, so a mono tap reaches all of them. A short input list can give an index past its end; the
// caller checks for that.
MixBlock::Source MixBlock::sourceOf(std::size_t inputCount, int group, int outputChannel) const {
    const auto tapBuffers = static_cast<std::size_t>(groups) * static_cast<std::size_t>(buffersPerTap);
    const std::size_t firstTap = inputCount > tapBuffers ? inputCount - tapBuffers : 0;
    const int s = std::min(std::max(channels, 1) - 1, outputChannel);
    const std::size_t index = firstTap + static_cast<std::size_t>(group * buffersPerTap) +
                              static_cast<std::size_t>(interleaved ? 0 : s);
    return {index, s};
}

void MixBlock::flush(Pending& pending) const {
    if (pending.count == 0) return;
    // Filters in place: lane l's samples start at scratch + l and lie laneCount apart, before and
    // after.
    Equalizer::processLanes(scratch, static_cast<int>(pending.frames), pending.lanes.data(), pending.count);
    for (int l = 0; l < pending.count; ++l) {
        const auto lane = static_cast<std::size_t>(l);
        multiplyAdd(scratch + l, Equalizer::laneCount, pending.gains[lane], pending.targets[lane],
                    pending.targetStride, pending.frames);
    }
    pending.count = 0;
}

void MixBlock::equalizeMaster(float* samples, std::size_t frames, std::size_t channels, int base) const {
    if (frames == 0 || master->frontIsFlat()) return;
    constexpr auto width = static_cast<std::size_t>(Equalizer::laneCount);
    // Filter channels are counted across the output buffers: after a stereo buffer, base is 2 and
    // this one starts at channel 2. No further set of lanes starts once the count reaches
    // maxChannels.
    for (std::size_t first = 0; first < channels && base + static_cast<int>(first) < Equalizer::maxChannels;
         first += width) {
        const std::size_t lanes = std::min(width, channels - first);
        std::array<Equalizer::Lane, Equalizer::laneCount> lane{};
        for (std::size_t l = 0; l < lanes; ++l)
            lane[l] = {master, base + static_cast<int>(first + l)};
        // In pieces the scratch holds; the filter state carries over, so the pieces join seamlessly.
        for (std::size_t at = 0; at < frames; at += scratchFrames) {
            // 20000 frames go through as 16384 and then 3616.
            const std::size_t n = std::min<std::size_t>(scratchFrames, frames - at);
            float* from = samples + at * channels + first;
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t l = 0; l < lanes; ++l)
                    scratch[i * width + l] = from[i * channels + l];
            Equalizer::processLanes(scratch, static_cast<int>(n), lane.data(), static_cast<int>(lanes));
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t l = 0; l < lanes; ++l)
                    from[i * channels + l] = scratch[i * width + l];
        }
    }
}

void MixBlock::operator()(std::span<const AudioBuffer> input, std::span<AudioBuffer> output) const {
    // Everything below adds to the output, so old samples left here would be heard again.
    for (auto& buffer : output)
        if (buffer.data) std::memset(buffer.data, 0, buffer.bytes);
    // Once per cycle: every lane of an equalizer then reads one slot, which the writer leaves alone until
    // the next cycle takes a newer one.
    master->takeNewest();
    if (appEqualizers)
        for (const auto& eq : *appEqualizers)
            eq->takeNewest();

    constexpr auto width = static_cast<std::size_t>(Equalizer::laneCount);
    int base = 0;
    for (auto& out : output) {
        if (!out.data || out.channels == 0) continue;
        const std::size_t u = out.channels;
        // Frames per channel: 4096 bytes of stereo floats are 4096 / (2 * 4) = 512.
        const std::size_t frames = out.bytes / (u * sizeof(float));
        // Group by group, every channel of each: each output channel still receives the groups in order,
        // and a group's channels can be equalized side by side.
        Pending pending;
        pending.targetStride = u;
        for (int j = 0; j < groups; ++j) {
            const float gain = (*gains)[static_cast<std::size_t>(j)].load(std::memory_order_relaxed);
            // Negated so that a NaN gain, which fails every comparison, is skipped too.
            if (!(gain > silentGain)) continue;
            Equalizer* eq = appEqualizers && static_cast<std::size_t>(j) < appEqualizers->size()
                                ? (*appEqualizers)[static_cast<std::size_t>(j)].get()
                                : nullptr;
            for (std::size_t w = 0; w < u; ++w) {
                const int a = base + static_cast<int>(w);
                const auto [index, s] = sourceOf(input.size(), j, a);
                if (index >= input.size() || !input[index].data) continue;
                const AudioBuffer& in = input[index];
                const std::size_t inChannels = std::max<std::uint32_t>(in.channels, 1);
                const std::size_t inFrames = in.bytes / (inChannels * sizeof(float));
                // When the capture is the shorter one, this group adds nothing to the remaining
                // output frames.
                const std::size_t length = std::min(inFrames, frames);
                if (length == 0) continue;
                const std::size_t stride = interleaved ? inChannels : 1;
                // Clamped to the buffer's real channel count, which may be lower than `channels`,
                // so reads stay inside each frame.
                const std::size_t offset =
                    interleaved ? std::min(stride - 1, static_cast<std::size_t>(s)) : 0;
                const float* source = in.data + offset;
                // A flat equalizer, or a capture too long for the scratch, takes the direct path
                // below.
                if (eq && length <= static_cast<std::size_t>(scratchFrames) && !eq->frontIsFlat()) {
                    // One filter call has a single frame count, so a full set of lanes or a
                    // different length sends the waiting ones out first.
                    if (pending.count == Equalizer::laneCount ||
                        (pending.count > 0 && pending.frames != length))
                        flush(pending);
                    const auto lane = static_cast<std::size_t>(pending.count);
                    for (std::size_t i = 0; i < length; ++i)
                        scratch[i * width + lane] = source[i * stride];
                    pending.lanes[lane] = {eq, a};
                    pending.targets[lane] = out.data + w;
                    pending.gains[lane] = gain;
                    pending.frames = length;
                    ++pending.count;
                } else {
                    // Equalized groups before this one go in first, to keep the order of the sum.
                    flush(pending);
                    multiplyAdd(source, stride, gain, out.data + w, u, length);
                }
            }
        }
        // The master equalizer needs the finished sum and overwrites the scratch.
        flush(pending);
        equalizeMaster(out.data, frames, u, base);
        // Comes last because summed groups and equalizer boosts can push samples past the ceiling.
        limiter->apply(out.data, u * frames);
        base += static_cast<int>(u);
    }
}

} // namespace kuvo
