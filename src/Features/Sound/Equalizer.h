#pragma once

#include "Features/Sound/Biquad.h"
#include "Features/Sound/EqualizerBands.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

// Ten peaking filters at the fixed bands over up to eight channels. One writer thread (main) computes
// coefficients; one real-time reader applies them. They meet through three slots and one atomic word, so
// the reader never waits, locks or allocates.
class Equalizer {
public:
    static constexpr int maxChannels = 8;
    static constexpr int slotCount = 3;
    static constexpr std::int32_t newBit = 4;
    using Coefficients = std::array<Biquad, EqualizerBands::count>;

    // The exchange word holds a slot index in its low two bits plus `newBit`; `back` belongs to the
    // writer, `front` to the reader.
    struct Mailbox {
        std::atomic<std::int32_t> shared{1};
        std::int32_t back = 0;
        std::int32_t front = 2;
    };

    Equalizer() = default;
    Equalizer(const Equalizer&) = delete;
    Equalizer& operator=(const Equalizer&) = delete;

    // The ten filters for gains in dB (missing bands 0 dB, extra ignored) at a sample rate.
    static Coefficients coefficientsFor(const std::vector<double>& gains, double sampleRate);

    // Writer side.
    void setGains(const std::vector<double>& gains, std::optional<double> sampleRate = std::nullopt);
    void publish(const Coefficients& coefficients);
    // Only while no reader runs.
    void reset();
    double sampleRate() const { return sampleRate_; }

    // Reader side. The reader owns only its front slot: taking the newest published slot hands the
    // previous front back to the writer, so nothing read from the old front may be used after a take.
    void takeNewest();
    // The front slot as it stands, without taking.
    bool frontIsFlat() const { return flatFlags_[static_cast<std::size_t>(mailbox_.front)]; }
    // These take the newest slot first.
    bool isFlat();
    void process(float* samples, int frames, int stride, int channel);

    // Up to `laneCount` (equalizer, channel) pairs filtered side by side with vector instructions, with
    // the arithmetic of `process` in every lane. Lane l of frame i is samples[i * laneCount + l]; a lane
    // whose equalizer's front slot is flat or whose channel is 8 or more passes unchanged. Nothing is
    // taken here: lanes sharing an equalizer must see one slot, so the caller takes each equalizer once
    // per block, before its lanes run.
    static constexpr int laneCount = 8;
    struct Lane {
        Equalizer* equalizer;
        int channel;
    };
    static void processLanes(float* samples, int frames, const Lane* lanes, int count);
    const Coefficients& newestCoefficients();

    // Slot indices (shared & 3, back, front) and the new bit, for checking the exchange.
    struct MailboxState {
        int shared;
        int back;
        int front;
        bool hasNew;
    };
    MailboxState mailboxState() const;

private:
    std::array<Coefficients, slotCount> coefficients_{};
    std::array<bool, slotCount> flatFlags_{true, true, true};
    Mailbox mailbox_;
    // x1, x2, y1, y2 per channel and band.
    std::array<std::array<std::array<float, 4>, EqualizerBands::count>, maxChannels> state_{};
    double sampleRate_ = 48000;
};

} // namespace kuvo
