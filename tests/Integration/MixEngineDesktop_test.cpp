/*
 * Runs the mix engine against a live sound server and judges it by what can be measured outside
 * it: the level on a test output and the sink each stream plays into. Separate paplay processes
 * supply the tones, and the routing layer finds their streams by process id. Each test takes a dry
 * level before the mix starts and compares later levels with it, so the reading has to come before
 * the engine is started. Both tests end by checking that the streams are back on their own sinks
 * and that no sink of the mixer is left.
 */
#include "Features/Sound/MixEngine.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <unistd.h>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

class MixEngineDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(dir.isValid());
        tone = dir.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(writeTone(tone, 120));
        audio = std::make_unique<PulseAudioSystem>(scheduler);
        routing = std::make_unique<PulseAudioRouting>();
        // The device list may not be filled yet right after construction. The tests dereference
        // outputA() without a check, which this wait makes possible.
        ASSERT_TRUE(waitUntil([&] { return outputA().has_value(); }));
    }
    // The engine was built on the other two objects, so it goes first, while they still exist.
    void TearDown() override {
        engine.reset();
        routing.reset();
        audio.reset();
    }

    std::optional<std::uint32_t> outputA() const {
        for (const auto& device : audio->devices())
            if (device.name == QStringLiteral("Kuvo_Test_A")) return device.id;
        return std::nullopt;
    }
    // A stream appears some time after its process starts, hence the wait. If none comes, a
    // failure is recorded and 0 returned, because ASSERT cannot be used in a function with a
    // result.
    std::uint32_t streamOf(const Tone& tone) {
        std::optional<std::uint32_t> found;
        waitUntil([&] {
            for (const auto& stream : routing->streams())
                if (stream.pid == tone.pid()) found = stream.id;
            return found.has_value();
        });
        EXPECT_TRUE(found) << "paplay's stream never appeared";
        return found.value_or(0);
    }
    // The returned reference is valid until the engine is reset or replaced.
    MixEngine& makeEngine() {
        engine = std::make_unique<MixEngine>(*audio, *routing);
        return *engine;
    }

    QTemporaryDir dir;
    QString tone;
    QtScheduler scheduler;
    std::unique_ptr<PulseAudioSystem> audio;
    std::unique_ptr<PulseAudioRouting> routing;
    std::unique_ptr<MixEngine> engine;
};

} // namespace

TEST_F(MixEngineDesktopTest, GroupGainMuteAndEqualizerReachTheOutput) {
    const Tone player(tone, QStringLiteral("kuvo_test_a"));
    const auto stream = streamOf(player);
    ASSERT_TRUE(audible(QStringLiteral("kuvo_test_a")));
    const double dry = levelDb(QStringLiteral("kuvo_test_a"));

    auto& mix = makeEngine();
    // One group holding one stream at gain 0.5, with no global tap. An empty result means that the
    // start succeeded.
    ASSERT_EQ(mix.start({{{stream}, 0.5f}}, std::nullopt, *outputA()), std::nullopt);
    // Tapped, the stream plays into our sink and only the mix reaches the output.
    EXPECT_EQ(inputOf(player.pid())->sink, QStringLiteral("kuvo_control_mixer"));
    // Half the amplitude is 20·log10(0.5) = -6.02 dB relative to the dry level.
    EXPECT_NEAR(settledDb(QStringLiteral("kuvo_test_a"), dry - 6.02, 0.3) - dry, -6.02, 0.3);

    mix.gains()[0].store(0);
    EXPECT_TRUE(waitUntil([&] { return levelDb(QStringLiteral("kuvo_test_a")) < -80.0; }, 20s));

    // The gain must come back from 0 first, or there would be no signal for the equalizer to
    // raise. With band 5 at +12 dB the level should settle 5.98 dB above dry.
    mix.gains()[0].store(0.5f);
    std::vector<double> boost(10, 0);
    boost[5] = 12;
    mix.setAppEQ({boost});
    EXPECT_NEAR(settledDb(QStringLiteral("kuvo_test_a"), dry - 6.02 + 12, 0.5) - dry, -6.02 + 12, 0.5);

    mix.stop();
    // Read without a wait, so stop() must have moved the stream back by the time it returns.
    EXPECT_EQ(inputOf(player.pid())->sink, QStringLiteral("kuvo_test_a"));
    EXPECT_NEAR(settledDb(QStringLiteral("kuvo_test_a"), dry, 0.3) - dry, 0.0, 0.3);
    for (const auto& [index, name] : sinkNamesByIndex())
        EXPECT_FALSE(name.startsWith(QStringLiteral("kuvo_control_"))) << name.toStdString();
}

TEST_F(MixEngineDesktopTest, GlobalTapTakesOtherAppsButNeverOurOwnStreamAndGivesThemBack) {
    const Tone onA(tone, QStringLiteral("kuvo_test_a"));
    const Tone onB(tone, QStringLiteral("kuvo_test_b"));
    streamOf(onA);
    const auto streamB = streamOf(onB);
    ASSERT_TRUE(audible(QStringLiteral("kuvo_test_a")));
    const double dry = levelDb(QStringLiteral("kuvo_test_a"));

    // The master equalizer alone: every app but the excluded one goes through the mix, played on A.
    auto& mix = makeEngine();
    // Passing a list, even an empty one, is what asks for the global tap; the streams in it are
    // left out. The first test passes none.
    ASSERT_EQ(mix.start({}, std::vector<std::uint32_t>{streamB}, *outputA()), std::nullopt);
    EXPECT_EQ(inputOf(onA.pid())->sink, QStringLiteral("kuvo_control_global"));
    EXPECT_EQ(inputOf(onB.pid())->sink, QStringLiteral("kuvo_test_b"));
    // The engine plays from this process, so its stream is found by our own process id. Drawn into
    // the global tap, it would feed the mix back into itself.
    const auto own = inputOf(getpid());
    ASSERT_TRUE(own) << "our playback stream is missing";
    EXPECT_EQ(own->sink, QStringLiteral("kuvo_test_a"));
    for (const auto& stream : routing->streams())
        EXPECT_NE(stream.id, own->index) << "our own playback is offered as tappable";
    // Unity gain and a flat equalizer: the level is what it was, with no echo of the mix in it.
    EXPECT_NEAR(settledDb(QStringLiteral("kuvo_test_a"), dry, 0.3) - dry, 0.0, 0.3);

    // A stream that starts while the global tap runs is drawn in too.
    const Tone late(tone, QStringLiteral("kuvo_test_b"));
    // Called only for its wait; the id is not needed.
    streamOf(late);
    EXPECT_TRUE(waitUntil([&] {
        const auto input = inputOf(late.pid());
        return input && input->sink == QStringLiteral("kuvo_control_global");
    }));

    // Asked to tap our own playback, the tap leaves it where it is.
    const auto tap = routing->createTap({own->index}, QStringLiteral("own"));
    EXPECT_TRUE(tap.ok());
    EXPECT_EQ(inputOf(getpid())->sink, QStringLiteral("kuvo_test_a"));
    routing->destroyTap(tap.value);

    // Destroys the engine without calling stop(), so the destructor has to give the streams back.
    // The late tone returns to B, where it began, although the mix was playing it on A.
    engine.reset();
    EXPECT_EQ(inputOf(onA.pid())->sink, QStringLiteral("kuvo_test_a"));
    EXPECT_EQ(inputOf(late.pid())->sink, QStringLiteral("kuvo_test_b"));
    EXPECT_FALSE(inputOf(getpid()));
    for (const auto& [index, name] : sinkNamesByIndex())
        EXPECT_FALSE(name.startsWith(QStringLiteral("kuvo_control_"))) << name.toStdString();
}
