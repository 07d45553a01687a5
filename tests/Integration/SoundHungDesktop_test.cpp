// The sound module while its sound server hangs (stopped, not gone): a refresh of the programs' rows, or a
// start of the mix engine, asks and returns, the rows and the sound stay as they were meanwhile, and what
// the server gives once it goes on lands.

#include "Fakes/TestPlatform.h"
#include "Features/Sound/SoundFeature.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <atomic>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

const QString kHungToneId = QStringLiteral("org.kuvo.hung.tone");

bool hasHungToneRow(SoundFeature& sound) {
    return std::ranges::any_of(sound.mixer().apps(),
                               [](const AudioApp& row) { return row.key == kHungToneId; });
}

// The sound module on a server of the test's own, a tone playing there and listed.
class SoundHungDesktop : public testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        Localization::setCurrentForTesting(AppLanguage::english);
        ASSERT_TRUE(server.start());
        const QString tone = dir.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(writeTone(tone, 120));
        test.platform.audio = std::make_unique<PulseAudioSystem>(scheduler, server.address().toStdString());
        test.platform.routing = std::make_unique<PulseAudioRouting>(server.address().toStdString());
        sound = std::make_unique<SoundFeature>(test.context);
        sound->setToastSink([this](const QString& text, const QString&, double) { toasts << text; });
        sound->start();
        ASSERT_TRUE(waitUntil([&] { return sound->outputName() == QStringLiteral("Kuvo_Private"); }, 10s));
        playing = std::make_unique<Tone>(tone, QStringLiteral("kuvo_private"),
                                         QStringList{QStringLiteral("application.id=") + kHungToneId},
                                         server.address());
        ASSERT_TRUE(waitUntil([&] { return hasHungToneRow(*sound); }, 10s));
    }
    void TearDown() override {
        server.resume(); // whatever failed while it was stopped
        sound.reset();
        Localization::setCurrentForTesting(std::nullopt);
    }
    // The sink the tone plays on, by name.
    QString toneSink() {
        const auto input = inputOf(playing->pid(), server.address());
        return input ? input->sink : QString();
    }

    PrivateSoundServer server;
    QTemporaryDir dir;
    QtScheduler scheduler;
    TestPlatform test;
    std::unique_ptr<SoundFeature> sound;
    std::unique_ptr<Tone> playing;
    QStringList toasts;
};

} // namespace

TEST_F(SoundHungDesktop, ARefreshWaitsOnNoHungServerAndItsAnswerLandsWhenTheServerGoesOn) {
    SoundFeature& sound = *this->sound;

    server.pause();
    sound.mixer().refreshApps(); // a wait on the server here would end with no rows at all
    EXPECT_TRUE(hasHungToneRow(sound)) << "the rows stay as they were while the server says nothing";
    sound.mixer().refreshApps();
    EXPECT_TRUE(hasHungToneRow(sound));

    server.resume();
    // The answer lands: the list the server gives, the playing program still in it.
    EXPECT_TRUE(waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return hasHungToneRow(sound);
        },
        10s));
    sound.mixer().setVolume(0.5f, sound.mixer().apps().front());
    EXPECT_TRUE(waitUntil([&] { return !sound.mixer().engineSignature().isEmpty(); }, 10s))
        << "a volume set once the server answers is applied";
    sound.stop();
}

// A volume set on a playing program starts the engine, which waits on the server at every step: asked
// while the server hangs, it returns with nothing applied and nothing shown, the interface goes on
// answering, and once the server goes on the program's sound goes through our mix.
TEST_F(SoundHungDesktop, AnEngineStartWaitsOnNoHungServerAndTakesEffectWhenTheServerGoesOn) {
    server.pause();
    sound->mixer().setVolume(0.5f, sound->mixer().apps().front());
    EXPECT_TRUE(sound->mixer().engineSignature().isEmpty()) << "applied before the server answered";
    EXPECT_EQ(sound->mixer().lastError(), std::nullopt);
    EXPECT_TRUE(toasts.isEmpty());
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    menu.popup(QPoint(200, 200));
    EXPECT_TRUE(waitUntil([&] { return menu.isVisible(); }, 1s));
    menu.hide();

    server.resume();
    // On a busy machine the start may have run out of time first: the refresh timer's next turn makes it
    // again, on a sink of the same kind (the late answer may have taken the name).
    EXPECT_TRUE(waitUntil(
        [&] {
            if (sound->mixer().lastError()) test.scheduler->advance(AppVolumeMixer::applyingPeriod);
            return toneSink().startsWith(QLatin1String(PulseAudioRouting::mixerSinkName));
        },
        30s))
        << "the tone is on " << toneSink().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !sound->mixer().engineSignature().isEmpty(); }, 30s));

    sound->stop();
    EXPECT_TRUE(waitUntil([&] { return toneSink() == QStringLiteral("kuvo_private"); }, 10s))
        << "stopping gives the stream back where it played";
}

// Quitting in the first seconds after start, while the server hangs before it has even greeted us: the
// routing's end cuts the wait in progress short instead of letting it run out the server's answer bound.
TEST(SoundHungQuit, TheRoutingsEndCutsAWaitOnAHungServerShort) {
    KUVO_REQUIRE_DESKTOP();
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    server.pause();
    auto routing = std::make_unique<PulseAudioRouting>(server.address().toStdString());
    PulseAudioRouting* const raw = routing.get(); // the work may run while the end clears the owner
    std::atomic<bool> asking = false;
    QObject receiver;
    routing->runInOrder(&receiver,
                        [&] {
                            asking = true;
                            raw->createTap({}, QStringLiteral("hung"));
                        },
                        {});
    ASSERT_TRUE(waitUntil([&] { return asking.load(); }, 10s));
    QElapsedTimer ending;
    ending.start();
    routing.reset();
    EXPECT_LT(ending.elapsed(), PulseConnection::answerBound.count())
        << "the end waited for the server's answer bound to run out";
    server.resume();
}
