/*
 * Tests the ten-band equalizer by comparing calculated filter responses with gains measured on
 * filtered samples, then checks how new coefficients reach the reader and how the preset table is
 * matched. The expected response is worked out from the coefficients of coefficientsFor, while the
 * measured one comes from an Equalizer fed by setGains and run through process. The reading calls,
 * isFlat and newestCoefficients, also take over newly set coefficients, so the slot checks depend
 * on where those calls stand. Filter state lasts from one process call to the next, which is why
 * cases start with a new Equalizer or call reset.
 */
#include "Features/Sound/Equalizer.h"
#include "Features/Sound/EqualizerBands.h"
#include "Features/Sound/EqualizerPreset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <set>

using namespace kuvo;

namespace {

// |H(e^jw)| in dB of one biquad, evaluated in double precision.
double responseDb(const Biquad& c, double frequency, double rate) {
    // Angle per sample: frequency 0 gives w = 0 and z1 = z2 = 1, while half the rate gives w = pi,
    // so z1 = -1 and z2 = 1.
    const double w = 2 * std::numbers::pi * frequency / rate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
    // The denominator's leading coefficient is taken as 1, and a1 and a2 are added, so the stored
    // coefficients must follow that sign convention.
    const auto h = (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2) /
                   (1.0 + double(c.a1) * z1 + double(c.a2) * z2);
    return 20 * std::log10(std::abs(h));
}

// The band must be 0 to 9, as the index is not checked.
std::vector<double> oneBand(int band, double gain) {
    std::vector<double> gains(10, 0);
    gains[static_cast<std::size_t>(band)] = gain;
    return gains;
}

// Steady-state gain in dB of the whole chain for a sine, measured on the filtered samples.
double measuredDb(Equalizer& eq, double frequency, double rate) {
    // The first half lets the filter's start-up transient die away. For a whole number of hertz
    // the other half second holds complete periods of the squared sine (125 Hz gives 62.5 cycles,
    // or 125 periods), so a cut-off period does not skew the sums.
    const int frames = static_cast<int>(rate); // one second; the last half is measured
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] =
            static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * frequency * i / rate));
    eq.process(samples.data(), frames, 1, 0);
    double in = 0, out = 0;
    for (int i = frames / 2; i < frames; ++i) {
        const double x = 0.25 * std::sin(2 * std::numbers::pi * frequency * i / rate);
        in += x * x;
        out += double(samples[static_cast<std::size_t>(i)]) * samples[static_cast<std::size_t>(i)];
    }
    // The sums are of squares, a power ratio, hence 10 and not 20: doubling the amplitude makes
    // out / in = 4, about 6.02 dB.
    return 10 * std::log10(out / in);
}

} // namespace

TEST(EqualizerCoefficients, EachBandReachesItsGainAtItsCentreAndIsUnityAtTheEnds) {
    for (const double rate : {44100.0, 48000.0}) {
        for (int band = 0; band < 10; ++band) {
            for (const double gain : {-12.0, -6.5, -1.0, 0.01, 3.0, 12.0}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, band " << band << ", " << gain << " dB");
                const auto c = Equalizer::coefficientsFor(oneBand(band, gain), rate);
                const auto& biquad = c[static_cast<std::size_t>(band)];
                const double f = EqualizerBands::frequencies[static_cast<std::size_t>(band)];
                EXPECT_NEAR(responseDb(biquad, f, rate), gain, 0.001);
                // Single-precision coefficients leave the lowest band's DC gain some hundredths of a dB
                // off: its poles sit so close to 1 that the rounding of a1 and a2 shows.
                EXPECT_NEAR(responseDb(biquad, 0, rate), 0, band == 0 ? 0.05 : 0.01);
                // A band shapes only the region around its centre, so its response must return to
                // 0 dB at half the rate, as it does at frequency 0.
                EXPECT_NEAR(responseDb(biquad, rate / 2, rate), 0, 1e-4);
                // With the other nine bands at identity, the response of this one biquad is that
                // of the whole chain.
                for (int other = 0; other < 10; ++other) {
                    if (other != band) {
                        EXPECT_TRUE(c[static_cast<std::size_t>(other)].isIdentity());
                    }
                }
            }
        }
    }
}

TEST(EqualizerCoefficients, IdentityBandsClampsAndRates) {
    // Near-zero and not-a-number gains.
    for (const double gain : {0.0, 0.0005, -0.001, std::nan("")})
        EXPECT_TRUE(Equalizer::coefficientsFor(std::vector<double>(10, gain), 48000)[3].isIdentity()) << gain;
    // Together with -0.001 above, this places the identity limit: a gain of 0.001 dB in size is
    // still dropped, 0.0011 is not.
    EXPECT_FALSE(Equalizer::coefficientsFor(oneBand(3, 0.0011), 48000)[3].isIdentity());
    // Out-of-range gains are clamped to ±12 dB.
    EXPECT_EQ(Equalizer::coefficientsFor(oneBand(5, -15), 48000)[5],
              Equalizer::coefficientsFor(oneBand(5, -12), 48000)[5]);
    EXPECT_EQ(Equalizer::coefficientsFor(oneBand(5, 30), 48000)[5],
              Equalizer::coefficientsFor(oneBand(5, 12), 48000)[5]);
    // A band at or above half the rate is never boosted or cut; a zero rate leaves all bands alone.
    EXPECT_TRUE(Equalizer::coefficientsFor(oneBand(9, 6), 32000)[9].isIdentity());
    // The same band and gain as above: half of 32000 is 16000, which shuts band 9 out, while half
    // of 48000 leaves room for it.
    EXPECT_FALSE(Equalizer::coefficientsFor(oneBand(9, 6), 48000)[9].isIdentity());
    EXPECT_TRUE(Equalizer::coefficientsFor(oneBand(8, 6), 16000)[8].isIdentity());
    EXPECT_TRUE(Equalizer::coefficientsFor(oneBand(2, 6), 0)[2].isIdentity());
    // Short lists leave the rest at 0 dB; long lists are cut at ten.
    const auto shortList = Equalizer::coefficientsFor({6, 6}, 48000);
    // Band 1 is the last one given and band 2 the first one missing, so the pair marks where the
    // filling with 0 dB begins.
    EXPECT_FALSE(shortList[1].isIdentity());
    EXPECT_TRUE(shortList[2].isIdentity());
    std::vector<double> longList(14, 4.0);
    EXPECT_EQ(Equalizer::coefficientsFor(longList, 48000),
              Equalizer::coefficientsFor({4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 48000));
}

// Filters in series multiply their magnitudes, so their decibel values add up; identity bands
// contribute 0.
TEST(EqualizerCascade, MatchesTheProductOfTheTenResponses) {
    for (const auto& preset : EqualizerPreset::all()) {
        for (const double rate : {44100.0, 48000.0}) {
            const auto c = Equalizer::coefficientsFor(preset.gains, rate);
            for (const double f : {50.0, 125.0, 440.0, 1000.0, 3000.0, 10000.0, 15000.0}) {
                SCOPED_TRACE(testing::Message() << preset.id.toStdString() << " " << rate << " " << f);
                double expected = 0;
                for (const auto& biquad : c)
                    expected += responseDb(biquad, f, rate);
                // A new equalizer for each frequency keeps the tail of the previous sine out of
                // the measurement.
                Equalizer eq;
                eq.setGains(preset.gains, rate);
                EXPECT_NEAR(measuredDb(eq, f, rate), expected, 0.02);
            }
        }
    }
}

TEST(EqualizerSampleRate, GivenRateIsKeptUntilAnotherPositiveOne) {
    Equalizer fresh;
    fresh.setGains(oneBand(9, 6));
    EXPECT_EQ(fresh.newestCoefficients(), Equalizer::coefficientsFor(oneBand(9, 6), 48000));

    Equalizer eq;
    eq.setGains(oneBand(9, 6), 32000);
    for (const auto rate :
         {std::optional<double>{}, std::optional<double>{0.0}, std::optional<double>{-1.0}}) {
        // Band 9 is identity at 32000 but not at 48000, so isFlat would turn false if a missing,
        // zero or negative rate brought the default back.
        eq.setGains(oneBand(9, 6), rate);
        EXPECT_TRUE(eq.isFlat());
        EXPECT_EQ(eq.sampleRate(), 32000);
    }
}

TEST(EqualizerExchange, NewestOfSeveralPublishesWinsAndSlotsStayAPermutation) {
    Equalizer eq;
    const auto initial = eq.mailboxState();
    EXPECT_EQ(initial.shared, 1);
    EXPECT_EQ(initial.back, 0);
    EXPECT_EQ(initial.front, 2);
    EXPECT_FALSE(initial.hasNew);

    // A take with nothing new changes nothing.
    EXPECT_TRUE(eq.isFlat());
    const auto untouched = eq.mailboxState();
    EXPECT_EQ(untouched.shared, 1);
    EXPECT_EQ(untouched.front, 2);

    // Nothing is read between these three calls, so the first two sets are replaced before a
    // reader sees them.
    eq.setGains({1});
    eq.setGains({2});
    eq.setGains({3});
    EXPECT_TRUE(eq.mailboxState().hasNew);
    EXPECT_EQ(eq.newestCoefficients(), Equalizer::coefficientsFor({3}, 48000));
    const auto after = eq.mailboxState();
    EXPECT_FALSE(after.hasNew);
    // The numbers may change places but must stay distinct: one held in two roles would let the
    // writer fill a slot that is being read.
    EXPECT_EQ((std::set<int>{after.shared, after.back, after.front}), (std::set<int>{0, 1, 2}));
}

TEST(EqualizerProcess, FlatSlotsAndHighChannelsLeaveSamplesAlone) {
    std::vector<float> samples{0.5f, -0.25f, 0.125f, 1.0f};
    const auto original = samples;

    Equalizer eq;
    eq.setGains({});
    EXPECT_TRUE(eq.isFlat());
    eq.process(samples.data(), 4, 1, 0);
    EXPECT_EQ(samples, original);

    // These gains are not zero but lie below the identity limit, so the chain still counts as
    // flat.
    eq.setGains(std::vector<double>(10, 0.0005));
    EXPECT_TRUE(eq.isFlat());

    eq.setGains(oneBand(5, 12));
    EXPECT_FALSE(eq.isFlat());
    // Channels 0 to 7 are filtered. Channel 8 passes through even with a boost set, so the call
    // for channel 7 below still starts from the original samples.
    eq.process(samples.data(), 4, 1, 8);
    EXPECT_EQ(samples, original);
    eq.process(samples.data(), 4, 1, 7);
    EXPECT_NE(samples, original);
}

TEST(EqualizerProcess, StateCarriesAcrossCallsAndStridesAndResetClearsIt) {
    const auto gains = EqualizerPreset::all()[3].gains;
    std::vector<float> signal(512);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<float>(std::sin(0.05 * double(i)));

    Equalizer whole;
    whole.setGains(gains);
    auto once = signal;
    whole.process(once.data(), 512, 1, 2);

    // The same signal in two calls, interleaved with another channel in the buffer.
    Equalizer split;
    split.setGains(gains);
    // The 9.0 in the even places stands for the neighbouring channel and shows up a write that
    // ignores the stride.
    std::vector<float> interleaved(1024, 9.0f);
    for (std::size_t i = 0; i < 512; ++i)
        interleaved[2 * i + 1] = signal[i];
    split.process(interleaved.data() + 1, 200, 2, 2);
    // The first call covers 200 frames at stride 2, so the next sample of this channel is at 1 + 2
    // * 200 = 401; 200 + 312 makes the full 512.
    split.process(interleaved.data() + 401, 312, 2, 2);
    for (std::size_t i = 0; i < 512; ++i) {
        EXPECT_FLOAT_EQ(interleaved[2 * i + 1], once[i]) << i;
        EXPECT_EQ(interleaved[2 * i], 9.0f);
    }

    // The reset clears the filter memory but keeps the coefficients. Without it the second run
    // would start from the end of the first and differ in its opening samples.
    whole.reset();
    auto again = signal;
    whole.process(again.data(), 512, 1, 2);
    EXPECT_EQ(again, once);
}

TEST(EqualizerPresets, TableMatchingAndLabels) {
    const std::vector<std::pair<const char*, std::vector<double>>> expected{
        {"flat", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},         {"bass", {6, 5, 4, 2, 0, 0, 0, 0, 0, 0}},
        {"lessBass", {-6, -5, -3, -1, 0, 0, 0, 0, 0, 0}}, {"voice", {-4, -3, -1, 1, 3, 4, 3, 1, 0, -1}},
        {"treble", {0, 0, 0, 0, 0, 1, 2, 4, 5, 5}},       {"rock", {5, 4, 2, -1, -2, 0, 2, 4, 5, 5}},
        {"electronic", {6, 5, 1, 0, -2, 1, 2, 4, 5, 6}},  {"laptop", {7, 6, 3, 0, -1, 0, 2, 3, 4, 2}},
        {"night", {-3, -2, 0, 2, 3, 3, 2, 0, -2, -3}},
    };
    const auto& all = EqualizerPreset::all();
    // Stops the test on a size mismatch, since the loop below indexes both lists by the same i.
    // The order counts too: tests pick presets by position.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, QString::fromUtf8(expected[i].first));
        EXPECT_EQ(all[i].gains, expected[i].second);
    }
    EXPECT_EQ(all[1].name, QStringLiteral("More bass"));
    EXPECT_EQ(EqualizerPreset::flat().id, QStringLiteral("flat"));

    auto bass = all[1].gains;
    // Matching allows a small difference: 4.005 against 4 is still bass, but the next step brings
    // it to 4.02, which matches no preset.
    bass[2] += 0.005;
    EXPECT_EQ(EqualizerPreset::matching(bass)->id, QStringLiteral("bass"));
    bass[2] += 0.015;
    EXPECT_FALSE(EqualizerPreset::matching(bass));
    // The nine values equal the start of bass, yet a list of the wrong length must not match.
    EXPECT_FALSE(EqualizerPreset::matching({6, 5, 4, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(EqualizerPreset::matching(std::vector<double>(10, 0))->id, QStringLiteral("flat"));

    const std::vector<std::pair<int, const char*>> labels{{0, "32"}, {4, "500"}, {5, "1k"}, {9, "16k"}};
    for (const auto& [band, label] : labels)
        EXPECT_EQ(EqualizerBands::label(band), QString::fromUtf8(label));
}
