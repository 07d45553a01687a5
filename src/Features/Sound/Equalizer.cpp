#include "Features/Sound/Equalizer.h"

#include <cmath>
#include <cstring>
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

void Equalizer::takeNewest() {
    if ((mailbox_.shared.load() & newBit) == 0) return;
    const std::int32_t old = mailbox_.shared.exchange(mailbox_.front);
    mailbox_.front = old & 3;
}

bool Equalizer::isFlat() {
    takeNewest();
    return flatFlags_[static_cast<std::size_t>(mailbox_.front)];
}

const Equalizer::Coefficients& Equalizer::newestCoefficients() {
    takeNewest();
    return coefficients_[static_cast<std::size_t>(mailbox_.front)];
}

void Equalizer::process(float* samples, int frames, int stride, int channel) {
    takeNewest();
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

// Built twice, for any x86-64 and for processors with AVX2 (chosen when the library loads); neither may
// fuse multiplies and adds, so both give the plain arithmetic of `process`. Not under ThreadSanitizer: the
// loader runs the clone resolver before the sanitizer's runtime is set up, and the instrumented resolver
// crashes.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void Equalizer::processLanes(float* samples, int frames, const Lane* lanes, int count) {
    using Vector = float __attribute__((vector_size(laneCount * sizeof(float))));
    struct Band {
        Vector b0, b1, b2, a1, a2;
        Vector x1, x2, y1, y2;
    };
    std::array<const Coefficients*, laneCount> coefficients{};
    std::array<std::array<std::array<float, 4>, EqualizerBands::count>*, laneCount> states{};
    for (int l = 0; l < count; ++l) {
        Equalizer& eq = *lanes[l].equalizer;
        const auto front = static_cast<std::size_t>(eq.mailbox_.front);
        const int channel = lanes[l].channel;
        if (eq.flatFlags_[front] || channel < 0 || channel >= maxChannels) continue;
        coefficients[static_cast<std::size_t>(l)] = &eq.coefficients_[front];
        states[static_cast<std::size_t>(l)] = &eq.state_[static_cast<std::size_t>(channel)];
    }
    // A band runs when any lane needs it; lanes where it is the identity get (1, 0, 0, 0, 0) and zero
    // state, which passes their samples exactly, and keep their own state untouched.
    std::array<Band, EqualizerBands::count> bands;
    std::array<std::size_t, EqualizerBands::count> bandIndex{};
    int active = 0;
    for (std::size_t k = 0; k < EqualizerBands::count; ++k) {
        bool needed = false;
        for (std::size_t l = 0; l < laneCount; ++l)
            needed = needed || (coefficients[l] && !(*coefficients[l])[k].isIdentity());
        if (!needed) continue;
        Band& band = bands[static_cast<std::size_t>(active)];
        band = Band{};
        for (std::size_t l = 0; l < laneCount; ++l) {
            const bool filtered = coefficients[l] && !(*coefficients[l])[k].isIdentity();
            const Biquad c = filtered ? (*coefficients[l])[k] : Biquad{};
            band.b0[l] = c.b0, band.b1[l] = c.b1, band.b2[l] = c.b2, band.a1[l] = c.a1, band.a2[l] = c.a2;
            if (!filtered) continue;
            const auto& st = (*states[l])[k];
            band.x1[l] = st[0], band.x2[l] = st[1], band.y1[l] = st[2], band.y2[l] = st[3];
        }
        bandIndex[static_cast<std::size_t>(active)] = k;
        ++active;
    }
    if (active == 0) return;
    const auto activeBands = static_cast<std::size_t>(active);
    // Two frames per step: the state moves once per pair instead of once per frame.
    int i = 0;
    for (; i + 1 < frames; i += 2) {
        float* frame = samples + static_cast<std::ptrdiff_t>(i) * laneCount;
        Vector x, z;
        std::memcpy(&x, frame, sizeof x);
        std::memcpy(&z, frame + laneCount, sizeof z);
        for (std::size_t a = 0; a < activeBands; ++a) {
            Band& b = bands[a];
            const Vector y = b.b0 * x + ((b.b1 * b.x1 + b.b2 * b.x2) - (b.a1 * b.y1 + b.a2 * b.y2));
            const Vector w = b.b0 * z + ((b.b1 * x + b.b2 * b.x1) - (b.a1 * y + b.a2 * b.y1));
            b.x2 = x;
            b.x1 = z;
            b.y2 = y;
            b.y1 = w;
            x = y;
            z = w;
        }
        std::memcpy(frame, &x, sizeof x);
        std::memcpy(frame + laneCount, &z, sizeof z);
    }
    for (; i < frames; ++i) {
        float* frame = samples + static_cast<std::ptrdiff_t>(i) * laneCount;
        Vector x;
        std::memcpy(&x, frame, sizeof x);
        for (std::size_t a = 0; a < activeBands; ++a) {
            Band& b = bands[a];
            const Vector past = (b.b1 * b.x1 + b.b2 * b.x2) - (b.a1 * b.y1 + b.a2 * b.y2);
            const Vector y = b.b0 * x + past;
            b.x2 = b.x1;
            b.x1 = x;
            b.y2 = b.y1;
            b.y1 = y;
            x = y;
        }
        std::memcpy(frame, &x, sizeof x);
    }
    for (std::size_t a = 0; a < activeBands; ++a) {
        const std::size_t k = bandIndex[a];
        const Band& b = bands[a];
        for (std::size_t l = 0; l < laneCount; ++l)
            if (coefficients[l] && !(*coefficients[l])[k].isIdentity())
                (*states[l])[k] = {b.x1[l], b.x2[l], b.y1[l], b.y2[l]};
    }
}

Equalizer::MailboxState Equalizer::mailboxState() const {
    const std::int32_t shared = mailbox_.shared.load();
    return {shared & 3, mailbox_.back, mailbox_.front, (shared & newBit) != 0};
}

} // namespace kuvo
