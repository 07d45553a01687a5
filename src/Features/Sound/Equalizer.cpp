#include "Features/Sound/Equalizer.h"

#include <cmath>
#include <numbers>

namespace kuvo {

Equalizer::Coefficients Equalizer::coefficientsFor(const std::vector<double>& gains, double fs) {
    Coefficients result{};
    for (int k = 0; k < EqualizerBands::count; ++k) {
        double g = static_cast<std::size_t>(k) < gains.size() ? gains[static_cast<std::size_t>(k)] : 0;
        if (g < -12) g = -12;
        if (g > 12) g = 12;
        // NaN fails every comparison, so it is the identity too.
        if (!(std::abs(g) > 0.001)) continue;
        const double f = EqualizerBands::frequencies[static_cast<std::size_t>(k)];
        if (!(fs > 0 && f > 0 && fs / 2 > f)) continue;
        const double A = std::pow(10.0, g / 40);
        const double w0 = 2 * std::numbers::pi * f / fs;
        const double alpha = std::sin(w0) / 2.8;
        const double a0 = 1 + alpha / A;
        const double b1 = -2 * std::cos(w0) / a0;
        result[static_cast<std::size_t>(k)] =
            Biquad{static_cast<float>((1 + alpha * A) / a0), static_cast<float>(b1),
                   static_cast<float>((1 - alpha * A) / a0), static_cast<float>(b1),
                   static_cast<float>((1 - alpha / A) / a0)};
    }
    return result;
}

void Equalizer::setGains(const std::vector<double>& gains, std::optional<double> sampleRate) {
    if (sampleRate && *sampleRate > 0) sampleRate_ = *sampleRate;
    publish(coefficientsFor(gains, sampleRate_));
}

void Equalizer::publish(const Coefficients& coefficients) {
    const auto slot = static_cast<std::size_t>(mailbox_.back);
    coefficients_[slot] = coefficients;
    bool flat = true;
    for (const auto& biquad : coefficients)
        flat = flat && biquad.isIdentity();
    flatFlags_[slot] = flat;
    const std::int32_t old = mailbox_.shared.exchange(mailbox_.back | newBit);
    mailbox_.back = old & 3;
}

void Equalizer::reset() {
    state_ = {};
}

void Equalizer::take() {
    if ((mailbox_.shared.load() & newBit) == 0) return;
    const std::int32_t old = mailbox_.shared.exchange(mailbox_.front);
    mailbox_.front = old & 3;
}

bool Equalizer::isFlat() {
    take();
    return flatFlags_[static_cast<std::size_t>(mailbox_.front)];
}

const Equalizer::Coefficients& Equalizer::newestCoefficients() {
    take();
    return coefficients_[static_cast<std::size_t>(mailbox_.front)];
}

void Equalizer::process(float* samples, int frames, int stride, int channel) {
    take();
    const auto front = static_cast<std::size_t>(mailbox_.front);
    if (flatFlags_[front] || channel < 0 || channel >= maxChannels) return;
    auto& channelState = state_[static_cast<std::size_t>(channel)];
    // Band by band in ascending order for every sample gives the same arithmetic as one pass per band,
    // but lets the processor overlap the bands' recursions instead of waiting on each in turn.
    std::array<Biquad, EqualizerBands::count> c;
    std::array<std::array<float, 4>, EqualizerBands::count> s;
    int active = 0;
    for (std::size_t k = 0; k < EqualizerBands::count; ++k) {
        const Biquad& biquad = coefficients_[front][k];
        if (biquad.isIdentity()) continue;
        c[static_cast<std::size_t>(active)] = biquad;
        s[static_cast<std::size_t>(active)] = channelState[k];
        ++active;
    }
    float* p = samples;
    for (int i = 0; i < frames; ++i, p += stride) {
        float x = *p;
        for (std::size_t k = 0; k < static_cast<std::size_t>(active); ++k) {
            auto& st = s[k];
            // The terms of the past first, so the new sample waits on one multiply-add only.
            const float past = (c[k].b1 * st[0] + c[k].b2 * st[1]) - (c[k].a1 * st[2] + c[k].a2 * st[3]);
            const float y = c[k].b0 * x + past;
            st = {x, st[0], y, st[2]};
            x = y;
        }
        *p = x;
    }
    for (std::size_t k = 0, a = 0; k < EqualizerBands::count; ++k)
        if (!coefficients_[front][k].isIdentity()) channelState[k] = s[a++];
}

Equalizer::MailboxState Equalizer::mailboxState() const {
    const std::int32_t shared = mailbox_.shared.load();
    return {shared & 3, mailbox_.back, mailbox_.front, (shared & newBit) != 0};
}

} // namespace kuvo
