// The sound module on a sound server that dies and comes back, as after a crash or a restart of the
// user's session audio: its outputs, its ranking and its programs' rows follow the new server without a
// restart of the module, and a program's volume set afterwards takes effect there.

#include "Fakes/TestPlatform.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundSettings.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

const QString kRestartSink = QStringLiteral("kuvo_private");
const QString kRestartToneId = QStringLiteral("org.kuvo.restart.tone");

const AudioApp* restartToneRow(SoundFeature& sound) {
    for (const AudioApp& row : sound.mixer().apps())
        if (row.key == kRestartToneId) return &row;
    return nullptr;
}

// The sink the stream of process `pid` plays on, as the private server names it.
QString restartSinkOf(const QString& server, qint64 pid) {
    const QString sinks =
        pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, server);
    const QString inputs = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}, server);
    QString sinkIndex;
    for (const QString& block : inputs.split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        if (!block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid))) continue;
        for (const QString& line : block.split('\n'))
            if (line.trimmed().startsWith(QStringLiteral("Sink: "))) sinkIndex = line.trimmed().mid(6);
    }
    for (const QString& line : sinks.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 2 && fields[0] == sinkIndex) return fields[1];
    }
    return {};
}

} // namespace

TEST(SoundRestartDesktop, TheModuleTakesUpTheServerAgainAfterItRestarts) {
    KUVO_REQUIRE_DESKTOP();
    Localization::setCurrentForTesting(AppLanguage::english);
    ServerWithTone pulse;
    ASSERT_TRUE(pulse.start());

    QtScheduler scheduler; // the server's reconnection runs on real time
    TestPlatform test;
    test.platform.audio = std::make_unique<PulseAudioSystem>(scheduler, pulse.server.address().toStdString());
    test.platform.routing = std::make_unique<PulseAudioRouting>(pulse.server.address().toStdString());
    test.defaults.setValue(SoundSettings::priorityEnabled, true);
    SoundFeature sound(test.context);
    sound.setToastSink([](const QString&, const QString&, double) {});
    sound.start();
    const QString privateName = QStringLiteral("Kuvo_Private");
    ASSERT_TRUE(waitUntil([&] { return sound.outputName() == privateName; }, 10s));
    {
        const Tone before(pulse.tone, kRestartSink, {QStringLiteral("application.id=") + kRestartToneId},
                          pulse.server.address());
        ASSERT_TRUE(waitUntil([&] { return restartToneRow(sound) != nullptr; }, 10s));
    }

    pulse.server.kill();
    ASSERT_TRUE(waitUntil([&] { return sound.devices().empty() && !sound.output(); }, 10s))
        << "the module never saw the server go";

    ASSERT_TRUE(pulse.server.start());
    // The first retries come within a few seconds; the bound leaves room for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return sound.outputName() == privateName; }, 30s))
        << "the output never came back";
    // The ranking acts on the new server: an output plugged in there becomes the default.
    pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
           QStringLiteral("sink_name=kuvo_restart_usb"),
           QStringLiteral("sink_properties=device.description=kuvo_restart_usb")},
          pulse.server.address());
    EXPECT_TRUE(waitUntil(
        [&] {
            return pactl({QStringLiteral("get-default-sink")}, pulse.server.address()) ==
                   QLatin1String("kuvo_restart_usb");
        },
        10s));
    EXPECT_EQ(sound.priority().lastSwitch(), QStringLiteral("Switched to kuvo_restart_usb"));
    const Tone after(pulse.tone, kRestartSink, {QStringLiteral("application.id=") + kRestartToneId},
                     pulse.server.address());
    ASSERT_TRUE(waitUntil([&] { return restartToneRow(sound) != nullptr; }, 10s))
        << "the programs' rows never came from the new server";

    // A volume set now taps the stream on the new server: it moves to our mixing sink there.
    sound.mixer().setVolume(0.5f, *restartToneRow(sound));
    EXPECT_TRUE(waitUntil(
        [&] {
            return restartSinkOf(pulse.server.address(), after.pid()) ==
                   QLatin1String(PulseAudioRouting::mixerSinkName);
        },
        10s))
        << "the stream is on " << restartSinkOf(pulse.server.address(), after.pid()).toStdString();

    sound.stop();
    EXPECT_TRUE(
        waitUntil([&] { return restartSinkOf(pulse.server.address(), after.pid()) == kRestartSink; }, 10s))
        << "stopping gives the stream back where it played";
    Localization::setCurrentForTesting(std::nullopt);
}
