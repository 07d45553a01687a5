// The sound module on the real sound server of scripts/with-desktop: per-application volume and
// equalizer measured on the output, the output ranking on sinks loaded and unloaded with pactl.

#include "Fakes/TestPlatform.h"
#include "Features/Sound/OutputPriority.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundPage.h"
#include "Features/Sound/SoundSettings.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <unistd.h>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

const QString kSinkA = QStringLiteral("kuvo_test_a");
const QString kSinkB = QStringLiteral("kuvo_test_b");
const QString kMixSink = QStringLiteral("kuvo_control_mixer");
const QString kToneId = QStringLiteral("org.kuvo.tone");

// Runs the module in the test process against the real sound server, so a stream with our own pid
// is the module's playback. Two schedulers are at work: the real one serves the sound server's
// connection, while the module's own timers follow the fake one in `test` and move only when a
// test advances it.
class SoundModuleDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        Localization::setCurrentForTesting(AppLanguage::english);
        ASSERT_TRUE(dir.isValid());
        tone = dir.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(writeTone(tone, 120));
        // Each test starts from the same default output, whatever the one before left.
        pactl({QStringLiteral("set-default-sink"), kSinkA});
        test.platform.audio = std::make_unique<PulseAudioSystem>(scheduler);
        test.platform.routing = std::make_unique<PulseAudioRouting>();
        // The device list fills in asynchronously; the tests need both test sinks before the
        // module starts.
        ASSERT_TRUE(waitUntil([&] { return test.platform.audio->devices().size() >= 2; }));
    }
    void TearDown() override {
        // The module goes first, while the sinks it may be playing on still exist. Unloading a
        // sink can move the default, so that is set back afterwards.
        sound.reset();
        for (const QString& module : loaded)
            pactl({QStringLiteral("unload-module"), module});
        pactl({QStringLiteral("set-default-sink"), kSinkA});
        Localization::setCurrentForTesting(std::nullopt);
    }

    // Leaves the module unstarted, so a test can still prepare it. The reference holds until
    // `sound` is reset or this is called again.
    SoundFeature& makeSound() {
        sound = std::make_unique<SoundFeature>(test.context);
        sound->setToastSink([](const QString&, const QString&, double) {});
        return *sound;
    }
    // Null until the mixer has listed the tone. The pointer leads into the mixer's own rows, so
    // look it up afresh for each use.
    const AudioApp* toneRow() {
        for (const AudioApp& row : sound->mixer().apps())
            if (row.key == kToneId) return &row;
        return nullptr;
    }
    // Polls, since moves take effect some time after the call that causes them; a stream that is
    // missing counts as not there yet.
    bool onSink(qint64 pid, const QString& sink) {
        return waitUntil([&] {
            const auto input = inputOf(pid);
            return input && input->sink == sink;
        });
    }
    // A null sink of our own making; `properties` as pactl's sink_properties.
    void loadSink(const QString& name, const QString& properties = {}) {
        // The quotes below keep several space-separated properties in one argument:
        // 'device.description=kuvo_prio_board device.bus=pci'.
        const QString list = QStringLiteral("device.description=") + name +
                             (properties.isEmpty() ? QString() : QLatin1Char(' ') + properties);
        // pactl prints the new module's index, which TearDown needs to unload it.
        loaded << pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=") + name,
                         QStringLiteral("sink_properties='%1'").arg(list)});
    }
    QString defaultSink() { return pactl({QStringLiteral("get-default-sink")}); }
    QStringList rankedUids() {
        QStringList result;
        for (const auto& entry : sound->priority().order())
            result << entry.uid;
        return result;
    }

    QTemporaryDir dir;
    QString tone;
    QtScheduler scheduler;
    TestPlatform test;
    std::unique_ptr<SoundFeature> sound;
    QStringList loaded;
};

} // namespace

TEST_F(SoundModuleDesktopTest, AStoredVolumeAndEqualizerReachTheOutputAndStoppingGivesTheStreamBack) {
    const Tone player(tone, kSinkA, {QStringLiteral("application.id=") + kToneId});
    ASSERT_TRUE(audible(kSinkA));
    // The level with no module running; every later level is checked as a difference from it.
    const double dry = levelDb(kSinkA);

    // Stored before the start, so the module has to pick it up by itself. Half the amplitude is 20
    // * log10(0.5) = -6.02 dB.
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes),
                      Defaults::Json{{kToneId.toStdString(), 0.5}});
    SoundFeature& module = makeSound();
    module.start();
    ASSERT_TRUE(waitUntil([&] { return toneRow() != nullptr; }, 10s)) << "the tone's row never appeared";
    ASSERT_TRUE(onSink(player.pid(), kMixSink));
    EXPECT_NEAR(settledDb(kSinkA, dry - 6.02, 0.5) - dry, -6.02, 0.5);

    // A new volume re-gains the running engine: the stream is not moved again, our playback stays.
    const auto playback = inputOf(::getpid());
    ASSERT_TRUE(playback);
    module.mixer().setVolume(0.25f, *toneRow());
    EXPECT_NEAR(settledDb(kSinkA, dry - 12.04, 0.5) - dry, -12.04, 0.5);
    // The same index means the same stream: a restarted engine would have opened a new one.
    EXPECT_EQ(inputOf(::getpid())->index, playback->index);

    // +12 dB on the 1 kHz band.
    module.mixer().setEQ(5, 12.0, *toneRow());
    // Cut and boost add up: -12.04 + 12 = -0.04 dB, almost the dry level again.
    EXPECT_NEAR(settledDb(kSinkA, dry - 0.04, 0.5) - dry, -0.04, 0.5);

    // A new default output: the engine starts again there.
    pactl({QStringLiteral("set-default-sink"), kSinkB});
    EXPECT_TRUE(waitUntil(
        [&] {
            // Only our playback moves to the new default; the tone itself stays on the mixing
            // sink.
            const auto own = inputOf(::getpid());
            return own && own->sink == kSinkB;
        },
        10s))
        << "the mix never moved to the new default";
    EXPECT_NEAR(settledDb(kSinkB, dry - 0.04, 0.5) - dry, -0.04, 0.5);

    module.stop();
    // The default is B by now, so landing on A shows that the stream returns to its former sink
    // and not simply to the default.
    EXPECT_TRUE(onSink(player.pid(), kSinkA)) << "stopping gives the stream back where it played";
    EXPECT_FALSE(inputOf(::getpid()));
}

// Switched off on its page, the module stays off: the page letting go of its watch afterwards brought the
// refresh timer back, and with it the taps, within five seconds.
TEST_F(SoundModuleDesktopTest, SwitchedOffOnItsPageNoStreamComesBackToOurSink) {
    const Tone player(tone, kSinkA, {QStringLiteral("application.id=") + kToneId});
    ASSERT_TRUE(audible(kSinkA));
    test.defaults.set(QString::fromUtf8(SoundSettings::appVolumes),
                      Defaults::Json{{kToneId.toStdString(), 0.5}});
    SoundFeature& module = makeSound();
    module.start();
    // Built after the start and destroyed at the end of the test body, before TearDown resets the
    // module it refers to.
    SoundPage page(module, test.shortcuts);
    ASSERT_TRUE(onSink(player.pid(), kMixSink));

    module.setEnabled(false);
    QCoreApplication::processEvents(); // the page rebuilds without its sections
    EXPECT_TRUE(onSink(player.pid(), kSinkA));
    // Twice the five seconds named above, passed on the fake clock, so a refresh timer still
    // running would come due here.
    test.scheduler->advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(inputOf(player.pid())->sink, kSinkA);
    EXPECT_FALSE(pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                     .contains(kMixSink))
        << "our mixing sink is unloaded and stays so";
    EXPECT_FALSE(inputOf(::getpid()));
}

TEST_F(SoundModuleDesktopTest, TheRankingAppliesAtStartAndWhenAnOutputIsPluggedIn) {
    test.defaults.setValue(SoundSettings::priorityEnabled, true);
    // B is ranked above A while SetUp made A the default, so a switch to B can come only from the
    // ranking.
    test.defaults.set(QString::fromUtf8(SoundSettings::priorityList),
                      OutputPriority::encode(
                          {{kSinkB, QStringLiteral("Kuvo_Test_B")}, {kSinkA, QStringLiteral("Kuvo_Test_A")}})
                          .toStdString());
    SoundFeature& module = makeSound();
    module.start();
    EXPECT_TRUE(waitUntil([&] { return defaultSink() == kSinkB; }, 10s)) << "the ranking applies at start";
    EXPECT_TRUE(waitUntil([&] { return module.priority().lastSwitch().has_value(); }));
    // The wording depends on the language, which SetUp fixes to English.
    EXPECT_EQ(module.priority().lastSwitch(), QStringLiteral("Switched to Kuvo_Test_B"));

    // Not in the stored list and without a bus property, this sink enters the ranking at the top
    // and takes over the default.
    loadSink(QStringLiteral("kuvo_prio_usb"));
    EXPECT_TRUE(waitUntil([&] { return defaultSink() == QStringLiteral("kuvo_prio_usb"); }, 10s));
    EXPECT_TRUE(waitUntil(
        [&] { return module.priority().lastSwitch() == QStringLiteral("Switched to kuvo_prio_usb"); }));
    EXPECT_EQ(rankedUids().front(), QStringLiteral("kuvo_prio_usb"));

    // The bus property marks this one as built in: it joins at the end, and the default stays
    // where it is.
    loadSink(QStringLiteral("kuvo_prio_board"), QStringLiteral("device.bus=pci"));
    EXPECT_TRUE(waitUntil([&] { return rankedUids().contains(QStringLiteral("kuvo_prio_board")); }));
    EXPECT_EQ(rankedUids().back(), QStringLiteral("kuvo_prio_board"));
    EXPECT_EQ(defaultSink(), QStringLiteral("kuvo_prio_usb")) << "a built-in output ranks last";

    // Picked by hand, then a restart: the ranking wins again.
    pactl({QStringLiteral("set-default-sink"), kSinkA});
    // Reset before the new one is made; makeSound alone would construct the second module while
    // the first still runs. The settings in `test.defaults` outlive both.
    sound.reset();
    SoundFeature& again = makeSound();
    again.start();
    EXPECT_TRUE(waitUntil([&] { return defaultSink() == QStringLiteral("kuvo_prio_usb"); }, 10s));
}
