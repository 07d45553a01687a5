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

MixBlock::Source MixBlock::sourceOf(std::size_t inputCount, int group, int outputChannel) const {
    const auto tapBuffers = static_cast<std::size_t>(groups) * static_cast<std::size_t>(buffersPerTap);
    const std::size_t firstTap = inputCount > tapBuffers ? inputCount - tapBuffers : 0;
    const int s = std::min(std::max(channels, 1) - 1, outputChannel);
    const std::size_t index = firstTap + static_cast<std::size_t>(group * buffersPerTap) +
                              static_cast<std::size_t>(interleaved ? 0 : s);
    return {index, s};
}

void MixBlock::operator()(std::span<const AudioBuffer> input, std::span<AudioBuffer> output) const {
    for (auto& buffer : output)
        if (buffer.data) std::memset(buffer.data, 0, buffer.bytes);

    int base = 0;
    for (auto& out : output) {
        if (!out.data || out.channels == 0) continue;
        const std::size_t u = out.channels;
        const std::size_t frames = out.bytes / (u * sizeof(float));
        for (std::size_t w = 0; w < u; ++w) {
            const int a = base + static_cast<int>(w);
            for (int j = 0; j < groups; ++j) {
                const float gain = (*gains)[static_cast<std::size_t>(j)].load(std::memory_order_relaxed);
                if (!(gain > silentGain)) continue;
                const auto [index, s] = sourceOf(input.size(), j, a);
                if (index >= input.size() || !input[index].data) continue;
                const AudioBuffer& in = input[index];
                const std::size_t inChannels = std::max<std::uint32_t>(in.channels, 1);
                const std::size_t inFrames = in.bytes / (inChannels * sizeof(float));
                const std::size_t length = std::min(inFrames, frames);
                if (length == 0) continue;
                const std::size_t stride = interleaved ? inChannels : 1;
                const std::size_t offset =
                    interleaved ? std::min(stride - 1, static_cast<std::size_t>(s)) : 0;
                const float* source = in.data + offset;
                Equalizer* eq = appEqualizers && static_cast<std::size_t>(j) < appEqualizers->size()
                                    ? (*appEqualizers)[static_cast<std::size_t>(j)].get()
                                    : nullptr;
                if (eq && length <= static_cast<std::size_t>(scratchFrames) && !eq->isFlat()) {
                    for (std::size_t i = 0; i < length; ++i)
                        scratch[i] = source[i * stride];
                    eq->process(scratch, static_cast<int>(length), 1, a);
                    multiplyAdd(scratch, 1, gain, out.data + w, u, length);
                } else {
                    multiplyAdd(source, stride, gain, out.data + w, u, length);
                }
            }
        }
        if (frames > 0)
            for (std::size_t w = 0; w < u; ++w)
                master->process(out.data + w, static_cast<int>(frames), static_cast<int>(u),
                                base + static_cast<int>(w));
        limiter->apply(out.data, u * frames);
        base += static_cast<int>(u);
    }
}

} // namespace kuvo
