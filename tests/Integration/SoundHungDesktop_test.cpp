// The sound module while its sound server hangs (stopped, not gone): a refresh of the programs' rows asks
// and returns, the rows stay as they were meanwhile, and the list the server gives once it goes on lands.

#include "Fakes/TestPlatform.h"
#include "Features/Sound/SoundFeature.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

const QString kHungToneId = QStringLiteral("org.kuvo.hung.tone");

bool hasHungToneRow(SoundFeature& sound) {
    return std::ranges::any_of(sound.mixer().apps(),
                               [](const AudioApp& row) { return row.key == kHungToneId; });
}

} // namespace

TEST(SoundHungDesktop, ARefreshWaitsOnNoHungServerAndItsAnswerLandsWhenTheServerGoesOn) {
    KUVO_REQUIRE_DESKTOP();
    Localization::setCurrentForTesting(AppLanguage::english);
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(writeTone(tone, 120));

    QtScheduler scheduler;
    TestPlatform test;
    test.platform.audio = std::make_unique<PulseAudioSystem>(scheduler, server.address().toStdString());
    test.platform.routing = std::make_unique<PulseAudioRouting>(server.address().toStdString());
    SoundFeature sound(test.context);
    sound.setToastSink([](const QString&, const QString&, double) {});
    sound.start();
    ASSERT_TRUE(waitUntil([&] { return sound.outputName() == QStringLiteral("Kuvo_Private"); }, 10s));
    const Tone playing(tone, QStringLiteral("kuvo_private"),
                       {QStringLiteral("application.id=") + kHungToneId}, server.address());
    ASSERT_TRUE(waitUntil([&] { return hasHungToneRow(sound); }, 10s));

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
    Localization::setCurrentForTesting(std::nullopt);
}
