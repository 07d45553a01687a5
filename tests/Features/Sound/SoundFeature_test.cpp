/*
 * Runs SoundFeature on the fakes of TestPlatform and checks two things side by side: what the
 * module publishes and what the fakes recorded. A test arranges devices, defaults, stored settings
 * or programs, drives the module through start, refresh, cycleOutput or a setter, then compares.
 * Changes made through changeFromOutside and setDefaults stand for another program touching the
 * sound server, so the module has to follow them without answering with a write. The expected
 * toasts and names are literal, which is why the language is pinned to English for the life of
 * each fixture.
 */
#include "Fakes/TestPlatform.h"
#include "Features/Sound/SoundFeature.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kuvo;

namespace {

class SoundFeatureTest : public testing::Test {
protected:
    SoundFeatureTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        sound.setToastSink([this](const QString& text, const QString&, double) { toasts << text; });
    }
    // Clears the language override, so it doesn't leak into whichever test runs next in this
    // process.
    ~SoundFeatureTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // Ids count from 1: outputs(2) adds "Out 1" with uid "out1" and "Out 2" with uid "out2". No
    // default is chosen, so a test that needs one calls setDefaults itself.
    void outputs(int count) {
        for (int i = 1; i <= count; ++i)
            test.audio->add({{std::uint32_t(i), QStringLiteral("Out %1").arg(i), true, false},
                             QStringLiteral("out%1").arg(i)});
    }

    // Declared before the module, which is built from its context; members are destroyed in
    // reverse, so the fakes also outlive it.
    TestPlatform test;
    SoundFeature sound{test.context};
    QStringList toasts;
};

} // namespace

TEST_F(SoundFeatureTest, CycleOutputMovesToTheNextAndTellsWhatTheServerDid) {
    // One row of the table: current is the server's default output before the call, refused lists
    // ids the server will not switch to, and asked is the id that must be requested, empty when no
    // request may go out.
    struct Case {
        const char* name;
        int outputs;
        std::optional<std::uint32_t> current;
        std::vector<std::uint32_t> refused;
        std::optional<std::uint32_t> asked;
        QString toast;
    };
    // With three outputs a default of 1 asks for 2 and a default of 3 wraps to 1. A default of 0
    // matches no device, so the first is taken. In the refusal row 2 is still asked for; only the
    // toast differs.
    for (const Case& c : std::vector<Case>{
             {"none", 0, std::nullopt, {}, std::nullopt, "There is only one audio output"},
             {"one", 1, 1u, {}, std::nullopt, "There is only one audio output"},
             {"the first of three", 3, 1u, {}, 2u, "Output: Out 2"},
             {"the last wraps", 3, 3u, {}, 1u, "Output: Out 1"},
             {"no default picks the first", 3, 0u, {}, 1u, "Output: Out 1"},
             {"a refusal", 3, 1u, {2u}, 2u, "Couldn't switch the output to Out 2"},
         }) {
        SCOPED_TRACE(c.name);
        // A platform and module of its own per row, so recorded requests and toasts start empty
        // each time.
        TestPlatform platform;
        SoundFeature module(platform.context);
        QStringList shown;
        module.setToastSink([&shown](const QString& text, const QString&, double) { shown << text; });
        for (int i = 1; i <= c.outputs; ++i)
            platform.audio->add({{std::uint32_t(i), QStringLiteral("Out %1").arg(i), true, false},
                                 QStringLiteral("out%1").arg(i)});
        platform.audio->setDefaults(c.current, 0);
        platform.audio->refusedDefaults = c.refused;
        // start() is not called here; refresh() has the module read the devices and the default
        // before it cycles.
        module.refresh();
        module.cycleOutput();
        EXPECT_EQ(shown, QStringList{c.toast});
        if (c.asked) {
            // Stops the test on a wrong count, because the next line indexes the first request.
            ASSERT_EQ(platform.audio->defaultRequests.size(), 1u);
            EXPECT_EQ(platform.audio->defaultRequests[0].first, *c.asked);
        } else {
            EXPECT_TRUE(platform.audio->defaultRequests.empty());
        }
        // The picture follows the server, refused or not.
        EXPECT_EQ(module.output(), platform.audio->defaultDevice(false).value_or(0) == 0
                                       ? std::nullopt
                                       : platform.audio->defaultDevice(false));
    }
}

TEST_F(SoundFeatureTest, ARefreshReadsTheServerAndNeverWritesBack) {
    outputs(2);
    test.audio->add({{9, QStringLiteral("Mic"), false, true}, QStringLiteral("mic")});
    test.audio->changeFromOutside(2, [](FakeAudioSystem::Device& d) {
        d.outputVolume = 0.3f;
        d.balance = std::nullopt;
        d.muted = true;
    });
    test.audio->setDefaults(2, 0);
    // Attached after the arranging changes above, so the count covers only what happens from
    // start() on.
    QSignalSpy writes(test.audio, &AudioSystem::levelsChanged);
    sound.start();
    EXPECT_EQ(sound.output(), 2u);
    EXPECT_EQ(sound.input(), std::nullopt) << "a default of 0 is none";
    EXPECT_EQ(sound.outputName(), QStringLiteral("Out 2"));
    EXPECT_EQ(sound.inputName(), QStringLiteral("—"));
    EXPECT_FLOAT_EQ(sound.outputVolume(), 0.3f);
    EXPECT_TRUE(sound.outputMuted());
    // A device that reports no balance is published as unsupported, with the value resting at 0.5.
    EXPECT_FALSE(sound.balanceSupported());
    EXPECT_FLOAT_EQ(sound.balance(), 0.5f);

    // A change from outside is read through the level listener, again without a write.
    test.audio->changeFromOutside(2, [](FakeAudioSystem::Device& d) { d.outputVolume = 0.8f; });
    EXPECT_FLOAT_EQ(sound.outputVolume(), 0.8f);
    EXPECT_EQ(writes.count(), 1) << "only the outside change itself";

    // Written while no output exists: published only.
    test.audio->setDefaults(0, 0);
    // With the default at 0 there is no device to write to: the module's own value moves to 0.4
    // while the signal count stays at 1.
    sound.setOutputVolume(0.4f);
    EXPECT_FLOAT_EQ(sound.outputVolume(), 0.4f);
    EXPECT_EQ(writes.count(), 1);
    test.audio->setDefaults(2, 0);
    sound.setOutputVolume(0.4f);
    // Read from the fake, not from the module, to prove that the value reached device 2.
    EXPECT_FLOAT_EQ(*test.audio->volume(2, false), 0.4f);
}

TEST_F(SoundFeatureTest, TheRankingRunsOnADeviceSetChangeAndTheEngineOnAnOutputChange) {
    outputs(2);
    test.audio->setDefaults(1, 0);
    // Set before the local module is built, since that is when it is read. The first engine start
    // is expected from this stored 0.5 and the available program alone.
    test.defaults.set(QStringLiteral("sound.appVolumes"), Defaults::Json{{"org.a", 0.5}});
    test.routing->available = {{40, 400, QStringLiteral("org.a"), QStringLiteral("a"), true, 400, {}, {}}};
    SoundFeature module(test.context); // reads the stored volume
    module.start();
    const auto starts = [this] { return std::ranges::count(test.routing->calls, std::string("start")); };
    EXPECT_EQ(starts(), 1);
    // Attached after start(), so an order settled while starting is not counted.
    QSignalSpy order(&module.priority(), &OutputPriority::orderChanged);
    module.refresh();
    module.refresh();
    EXPECT_EQ(starts(), 1) << "same output: no rebuild";
    EXPECT_EQ(order.count(), 0) << "same device set: the ranking is not consulted";

    test.audio->add({{3, QStringLiteral("Out 3"), true, false}, QStringLiteral("out3")});
    EXPECT_EQ(module.priority().order().size(), 3u);
    test.audio->setDefaults(2, 0);
    EXPECT_EQ(starts(), 2);
    // The mixer is bound to the output by uid, "out2", not by the number 2.
    EXPECT_EQ(test.routing->mixerOutputs.begin()->second, QStringLiteral("out2"));
    test.audio->setDefaults(0, 0);
    EXPECT_TRUE(test.routing->mixers.empty()) << "no output: the engine stops";
}

TEST_F(SoundFeatureTest, StartAndStopBindEachShortcutOnceAndSampleModeFreezes) {
    sound.start();
    sound.stop();
    sound.start();
    const auto& registered = test.hotKeys->registrations();
    EXPECT_EQ(registered.count(400), 1u);
    EXPECT_EQ(registered.count(401), 1u);
    sound.stop();
    EXPECT_TRUE(test.hotKeys->registrations().empty());

    outputs(1);
    test.audio->setDefaults(1, 0);
    // Sample mode publishes a fixed 0.62 without touching the device. Neither the outside change
    // to 0.1 nor the explicit refresh() below may replace it.
    sound.prepareSample();
    EXPECT_FLOAT_EQ(sound.outputVolume(), 0.62f);
    EXPECT_FLOAT_EQ(*test.audio->volume(1, false), 1.0f) << "the device is left alone";
    test.audio->changeFromOutside(1, [](FakeAudioSystem::Device& d) { d.outputVolume = 0.1f; });
    sound.refresh();
    EXPECT_FLOAT_EQ(sound.outputVolume(), 0.62f);
}
