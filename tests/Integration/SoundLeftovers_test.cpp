// Our sinks left behind by a copy of the program that crashed: the next start gives the applications on
// them back to the default output before anything else uses the sound server.

#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kuvo::desktop;

namespace {

bool sinkExists(const QString& name) {
    for (const auto& [index, sink] : sinkNamesByIndex())
        if (sink == name) return true;
    return false;
}

} // namespace

TEST(SoundLeftovers, TheProgramGivesAStreamOnALeftoverMixerSinkBackToTheDefaultOutput) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(writeTone(tone, 120));
    const QString output = pactl({QStringLiteral("get-default-sink")});
    ASSERT_FALSE(output.isEmpty());

    // What a crash leaves: our mixer sink, still loaded, with an application's stream moved onto it.
    const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=kuvo_control_mixer")});
    const Tone player(tone, output);
    ASSERT_TRUE(waitUntil([&] { return inputOf(player.pid()).has_value(); }, 10s));
    pactl({QStringLiteral("move-sink-input"), QString::number(inputOf(player.pid())->index),
           QStringLiteral("kuvo_control_mixer")});
    ASSERT_EQ(inputOf(player.pid())->sink, QStringLiteral("kuvo_control_mixer"));
    EXPECT_LT(levelDb(output), -80.0) << "the stream is still heard on the default output";

    AppProcess app({}, isolatedEnvironment(dir.filePath(QStringLiteral("root"))));
    ASSERT_TRUE(app.isRunning());
    const bool cleared = waitUntil([] { return !sinkExists(QStringLiteral("kuvo_control_mixer")); }, 20s);
    if (!cleared) run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module});
    ASSERT_TRUE(cleared) << "the leftover sink is still loaded";
    const auto input = inputOf(player.pid());
    ASSERT_TRUE(input) << "the stream was lost";
    EXPECT_EQ(input->sink, output);
    EXPECT_TRUE(audible(output)) << "the tone is not heard on the default output";
    EXPECT_EQ(app.terminate(), 0);
}
