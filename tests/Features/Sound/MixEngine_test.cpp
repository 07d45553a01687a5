/*
 * Runs a MixEngine against a fake audio system and a fake routing layer, and checks what it
 * creates, in which order, and what is left after a failure or a stop. The fake routing logs its
 * calls and holds the live taps, mixers and cycle, so an idle engine shows as empty containers and
 * an empty cycle. Gains and equalizers are checked on samples: the last test calls the cycle the
 * engine handed over with its own buffers. A start that succeeds returns nullopt, so the tests
 * also look at isRunning() and the fake's state.
 */
#include "Fakes/FakeAudioRouting.h"
#include "Fakes/FakeAudioSystem.h"
#include "Features/Sound/MixEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kuvo;

namespace {

using Calls = std::vector<std::string>;

class MixEngineTest : public testing::Test {
protected:
    MixEngineTest() {
        // The tests start the engine with the id 7, while the mixer is expected on the name
        // "alsa_output.speakers"; the two belong together, and id 99 in the failure table works
        // because it is not registered here.
        audio.add({{7, QStringLiteral("Speakers"), true, false}, QStringLiteral("alsa_output.speakers")});
    }

    static std::vector<MixEngine::Group> groups(int count) {
        std::vector<MixEngine::Group> result;
        // One stream per group, numbered from 100: groups(3) holds streams 100, 101 and 102. The
        // gain of 0.5 sets app groups apart from the master, which is expected at 1.0.
        for (int i = 0; i < count; ++i)
            result.push_back({{static_cast<std::uint32_t>(100 + i)}, 0.5f});
        return result;
    }

    FakeAudioSystem audio;
    FakeAudioRouting routing;
    // Declared after both fakes because it is built on them: members are constructed in this order
    // and destroyed in reverse, so the fakes outlive the engine.
    MixEngine engine{audio, routing};
};

} // namespace

TEST_F(MixEngineTest, NothingToTapIsNoErrorAndCreatesNothing) {
    EXPECT_EQ(engine.start({}, std::nullopt, 7), std::nullopt);
    EXPECT_TRUE(routing.calls.empty());
    EXPECT_FALSE(engine.isRunning());
}

TEST_F(MixEngineTest, AppGroupsThenTheMasterGroupLastAtFullGain) {
    // 63 app groups and the master make 64 taps, exactly the limit.
    ASSERT_EQ(engine.start(groups(63), std::vector<std::uint32_t>{100, 101}, 7), std::nullopt);
    EXPECT_TRUE(engine.isRunning());
    ASSERT_EQ(engine.taps().size(), 64u);
    ASSERT_EQ(routing.taps.size(), 64u);
    const auto& first = routing.taps.at(engine.taps().front());
    EXPECT_EQ(first.streams, std::vector<std::uint32_t>{100});
    EXPECT_EQ(first.name, QStringLiteral("Kuvo Control volumen por app 0"));
    const auto& last = routing.taps.at(engine.taps().back());
    EXPECT_TRUE(last.global);
    EXPECT_EQ(last.streams, (std::vector<std::uint32_t>{100, 101}));
    EXPECT_EQ(last.name, QStringLiteral("Kuvo Control ecualizador"));
    // Gains share the order of the taps: slots 0 to 62 are the app groups, slot 63 is the master.
    EXPECT_FLOAT_EQ(engine.gains()[0].load(), 0.5f);
    EXPECT_FLOAT_EQ(engine.gains()[62].load(), 0.5f);
    EXPECT_FLOAT_EQ(engine.gains()[63].load(), 1.0f);
    ASSERT_EQ(routing.mixers.size(), 1u);
    EXPECT_EQ(routing.mixers.begin()->second, engine.taps());
    EXPECT_EQ(routing.mixerOutputs.begin()->second, QStringLiteral("alsa_output.speakers"));
    EXPECT_TRUE(routing.cycle);
    // Creating the 64 taps takes up calls 0 to 63, so the format is asked of the first tap only
    // once every tap exists; the mixer and the start come at the very end.
    EXPECT_EQ(routing.calls[64], "format " + std::to_string(engine.taps().front()));
    EXPECT_EQ((Calls{routing.calls.end() - 2, routing.calls.end()}), (Calls{"mixer", "start"}));
}

// More groups than the gain table holds used to return quietly with nothing created, which the owner took
// for success and never retried.
TEST_F(MixEngineTest, MoreGroupsThanTheLimitIsAnErrorAndCreatesNothing) {
    struct Case {
        int appGroups;
        bool global;
        const char* message;
    };
    // The master's tap counts towards the limit like any other: 64 + 1 and 65 + 0 both give the 65
    // in the message.
    for (const auto& c : {Case{64, true, "too many apps to mix at once (65 of at most 64)"},
                          Case{65, false, "too many apps to mix at once (65 of at most 64)"}}) {
        // An empty stream list still asks for the master's tap; only nullopt leaves it out.
        const auto error = engine.start(
            groups(c.appGroups), c.global ? std::optional(std::vector<std::uint32_t>{}) : std::nullopt, 7);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, QString::fromUtf8(c.message));
        EXPECT_TRUE(routing.calls.empty());
        EXPECT_FALSE(engine.isRunning());
    }
    // The same engine, after two refusals, still starts with exactly 64.
    EXPECT_EQ(engine.start(groups(64), std::nullopt, 7), std::nullopt);
    EXPECT_EQ(engine.taps().size(), 64u);
}

// Every failure ends idle: a tap left behind would hold its application's streams, silent, on our sink.
TEST_F(MixEngineTest, EveryFailedStartEndsIdleAndReportsTheStatus) {
    struct Case {
        const char* name;
        std::function<void(FakeAudioRouting&)> arrange;
        std::uint32_t output;
        const char* message;
    };
    // The rows follow the steps of a start: taps, format, output, mixer, cycle. The number in a
    // message is the status the fake returned. A tap with id 0 counts as a failure even without an
    // error status, hence the "(0)".
    const Case cases[] = {
        {"tap fails", [](auto& r) { r.failingTap = 1, r.tapStatus = 7; }, 7,
         "couldn't capture the app's audio (7)"},
        {"tap id 0", [](auto& r) { r.failingTap = 2, r.tapIdZero = true; }, 7,
         "couldn't capture the app's audio (0)"},
        {"global tap fails", [](auto& r) { r.failingTap = 2, r.tapStatus = 3; }, 7,
         "couldn't capture the app's audio (3)"},
        {"format unreadable", [](auto& r) { r.formatStatus = 12; }, 7, "couldn't read the audio format (12)"},
        {"not float", [](auto& r) { r.format.isFloat32 = false; }, 7, "unsupported audio format"},
        {"output unknown", [](auto&) {}, 99, "couldn't read the device (0)"},
        {"mixer fails", [](auto& r) { r.mixerStatus = 5; }, 7, "couldn't create the mixer (5)"},
        {"start fails", [](auto& r) { r.startStatus = 9; }, 7, "couldn't start the mixer (9)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These hide the fixture's members of the same names, so that one case's failure settings
        // and leftovers can't reach the next. Only the audio system is shared.
        FakeAudioRouting routing;
        MixEngine engine(audio, routing);
        c.arrange(routing);
        const auto error = engine.start(groups(2), std::vector<std::uint32_t>{100}, c.output);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, QString::fromUtf8(c.message));
        EXPECT_FALSE(engine.isRunning());
        EXPECT_TRUE(routing.taps.empty()) << "every stream goes back to its device";
        EXPECT_TRUE(routing.mixers.empty());
        EXPECT_FALSE(routing.cycle);
    }
}

TEST_F(MixEngineTest, StopEndsTheCycleBeforeDestroyingTheMixerAndTheTaps) {
    ASSERT_EQ(engine.start(groups(2), std::nullopt, 7), std::nullopt);
    // A copy, because the restart below replaces the engine's own list and the old ids are needed
    // to check what was destroyed.
    const auto taps = engine.taps();
    routing.calls.clear();
    // A restart passes through stop first.
    ASSERT_EQ(engine.start(groups(1), std::nullopt, 7), std::nullopt);
    // Only the first four calls are the teardown; those of the new start follow. The cycle has to
    // end before the mixer it runs on goes, and the mixer before the taps that feed it.
    EXPECT_EQ((Calls{routing.calls.begin(), routing.calls.begin() + 4}),
              (Calls{"stop", "destroyMixer", "destroyTap " + std::to_string(taps[0]),
                     "destroyTap " + std::to_string(taps[1])}));
    engine.stop();
    EXPECT_TRUE(routing.taps.empty());
    EXPECT_TRUE(routing.mixers.empty());
    EXPECT_FALSE(routing.cycle);
    routing.calls.clear();
    // Stopping an idle engine must not reach the routing at all, so nothing is destroyed twice.
    engine.stop();
    EXPECT_TRUE(routing.calls.empty());
}

TEST_F(MixEngineTest, TheCycleMixesAtTheLiveGainsThroughTheStoredEqualizers) {
    constexpr int frames = 4800;
    std::vector<float> tone(2 * frames);
    // Interleaved stereo with the same sample on both sides: frame i lies at 2 * i and 2 * i + 1.
    // At 48000 frames a second one period of 1 kHz is 48 frames, so frame 12 falls right on the
    // crest and the peak is the full 0.1.
    for (int i = 0; i < frames; ++i)
        tone[2 * i] = tone[2 * i + 1] =
            0.1f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000 * i / 48000.0));
    const auto run = [&](float gain) {
        // Written straight into the running engine's table, without a restart: the next cycle has
        // to pick it up.
        engine.gains()[0].store(gain);
        std::vector<float> out(2 * frames);
        const AudioBuffer in{tone.data(), 2, static_cast<std::uint32_t>(tone.size() * sizeof(float))};
        AudioBuffer outBuffer{out.data(), 2, static_cast<std::uint32_t>(out.size() * sizeof(float))};
        routing.cycle(std::span(&in, 1), std::span(&outBuffer, 1));
        float peak = 0;
        for (int i = frames / 2; i < frames; ++i) // past the filters' settling
            peak = std::max(peak, std::abs(out[2 * i]));
        return peak;
    };

    ASSERT_EQ(engine.start(groups(1), std::nullopt, 7), std::nullopt);
    EXPECT_NEAR(run(0.5f), 0.05f, 0.0005f);
    EXPECT_EQ(run(0.0f), 0.0f);

    // Gains given before the start reach the group's new equalizer; +12 dB at 1 kHz is four times.
    std::vector<double> boost(10, 0);
    // Band 5 of ten is the one that lifts the 1 kHz tone. 12 dB is a factor of 10^(12/20), about
    // 3.98, so 0.1 * 0.5 * 3.98 gives about 0.199.
    boost[5] = 12;
    engine.setAppEQ({boost});
    ASSERT_EQ(engine.start(groups(1), std::nullopt, 7), std::nullopt);
    EXPECT_NEAR(run(0.5f), 0.2f, 0.01f);
    // And the master's on top, handed over while running.
    engine.setEQ(boost);
    // The master's curve works although this start asked for no master tap. Both boosts multiply:
    // 0.199 * 3.98 is about 0.79, within the tolerance of 0.04.
    EXPECT_NEAR(run(0.5f), 0.8f, 0.04f);
}
