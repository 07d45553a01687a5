#include "Features/Sound/MixEngine.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <unistd.h>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

// A sink-input as `pactl list sink-inputs` shows it.
struct SinkInput {
    std::uint32_t index = 0;
    QString sink; // by name
    qint64 pid = 0;
};

std::map<QString, QString> sinkNamesByIndex() {
    std::map<QString, QString> names;
    const auto out =
        QString::fromUtf8(run(QStringLiteral("pactl"),
                              {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                              .out);
    for (const auto& line : out.split('\n', Qt::SkipEmptyParts)) {
        const auto fields = line.split('\t');
        if (fields.size() >= 2) names[fields[0]] = fields[1];
    }
    return names;
}

std::vector<SinkInput> sinkInputs() {
    const auto names = sinkNamesByIndex();
    std::vector<SinkInput> result;
    const auto out = QString::fromUtf8(
        run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")}).out);
    static const QRegularExpression header(QStringLiteral("^Sink Input #(\\d+)"));
    static const QRegularExpression sink(QStringLiteral("^\\s*Sink: (\\d+)"));
    static const QRegularExpression pid(QStringLiteral("application\\.process\\.id = \"(\\d+)\""));
    for (const auto& line : out.split('\n')) {
        if (const auto m = header.match(line); m.hasMatch())
            result.push_back({m.captured(1).toUInt(), {}, 0});
        if (result.empty()) continue;
        if (const auto m = sink.match(line); m.hasMatch())
            result.back().sink = names.count(m.captured(1)) ? names.at(m.captured(1)) : m.captured(1);
        if (const auto m = pid.match(line); m.hasMatch()) result.back().pid = m.captured(1).toLongLong();
    }
    return result;
}

std::optional<SinkInput> inputOf(qint64 pid) {
    for (const auto& input : sinkInputs())
        if (input.pid == pid) return input;
    return std::nullopt;
}

// The RMS level in dB of a second of what `sink` plays, its first quarter dropped (the switch itself).
double levelDb(const QString& sink) {
    const QString pipeline =
        QStringLiteral(
            "pacat -r -d %1.monitor --format=float32le --rate=48000 --channels=2 | head -c 384000 | "
            "sox -t raw -e floating-point -b 32 -r 48000 -c 2 - -n trim 0.25 stats 2>&1")
            .arg(sink);
    const auto result = run(QStringLiteral("bash"), {QStringLiteral("-c"), pipeline}, 10s);
    static const QRegularExpression rms(QStringLiteral("RMS lev dB\\s+(\\S+)"));
    const auto m = rms.match(QString::fromUtf8(result.out));
    if (!m.hasMatch()) {
        ADD_FAILURE() << "no level in: " << result.out.toStdString();
        return std::numeric_limits<double>::quiet_NaN();
    }
    return m.captured(1) == QStringLiteral("-inf") ? -std::numeric_limits<double>::infinity()
                                                   : m.captured(1).toDouble();
}

// Whether the tone has reached `sink`: a player's stream exists a while before its sound flows.
bool audible(const QString& sink) {
    return waitUntil([&] { return levelDb(sink) > -20.0; }, 20s);
}

// The level of `sink` once it settles within `tolerance` of `expected` (bounded): on a loaded machine one
// second can hold a start-up gap or an underrun. A level that is wrong stays wrong and fails.
double settledDb(const QString& sink, double expected, double tolerance) {
    double level = 0;
    waitUntil(
        [&] {
            level = levelDb(sink);
            return std::abs(level - expected) <= tolerance;
        },
        20s);
    return level;
}

// A tone played by paplay on a sink until the object goes.
class Tone {
public:
    Tone(const QString& file, const QString& sink) {
        process_.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, file});
        process_.waitForStarted();
    }
    ~Tone() { process_.stop(0ms); }
    Tone(const Tone&) = delete;
    Tone& operator=(const Tone&) = delete;
    qint64 pid() const { return process_.processId(); }

private:
    ChildProcess process_;
};

class MixEngineDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(dir.isValid());
        tone = dir.filePath(QStringLiteral("tone.wav"));
        // Two minutes of a 1 kHz sine at a quarter of full scale.
        ASSERT_TRUE(
            run(QStringLiteral("sox"),
                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
                 QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), tone,
                 QStringLiteral("synth"), QStringLiteral("120"), QStringLiteral("sine"),
                 QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.25")})
                .ok());
        audio = std::make_unique<PulseAudioSystem>();
        routing = std::make_unique<PulseAudioRouting>();
        ASSERT_TRUE(waitUntil([&] { return outputA().has_value(); }));
    }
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
    MixEngine& makeEngine() {
        engine = std::make_unique<MixEngine>(*audio, *routing);
        return *engine;
    }

    QTemporaryDir dir;
    QString tone;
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
    ASSERT_EQ(mix.start({{{stream}, 0.5f}}, std::nullopt, *outputA()), std::nullopt);
    // Tapped, the stream plays into our sink and only the mix reaches the output.
    EXPECT_EQ(inputOf(player.pid())->sink, QStringLiteral("kuvo_control_mixer"));
    EXPECT_NEAR(settledDb(QStringLiteral("kuvo_test_a"), dry - 6.02, 0.3) - dry, -6.02, 0.3);

    mix.gains()[0].store(0);
    EXPECT_TRUE(waitUntil([&] { return levelDb(QStringLiteral("kuvo_test_a")) < -80.0; }, 20s));

    mix.gains()[0].store(0.5f);
    std::vector<double> boost(10, 0);
    boost[5] = 12;
    mix.setAppEQ({boost});
    EXPECT_NEAR(settledDb(QStringLiteral("kuvo_test_a"), dry - 6.02 + 12, 0.5) - dry, -6.02 + 12, 0.5);

    mix.stop();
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
    ASSERT_EQ(mix.start({}, std::vector<std::uint32_t>{streamB}, *outputA()), std::nullopt);
    EXPECT_EQ(inputOf(onA.pid())->sink, QStringLiteral("kuvo_control_global"));
    EXPECT_EQ(inputOf(onB.pid())->sink, QStringLiteral("kuvo_test_b"));
    const auto own = inputOf(getpid());
    ASSERT_TRUE(own) << "our playback stream is missing";
    EXPECT_EQ(own->sink, QStringLiteral("kuvo_test_a"));
    for (const auto& stream : routing->streams())
        EXPECT_NE(stream.id, own->index) << "our own playback is offered as tappable";
    // Unity gain and a flat equalizer: the level is what it was, with no echo of the mix in it.
    EXPECT_NEAR(settledDb(QStringLiteral("kuvo_test_a"), dry, 0.3) - dry, 0.0, 0.3);

    // A stream that starts while the global tap runs is drawn in too.
    const Tone late(tone, QStringLiteral("kuvo_test_b"));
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

    engine.reset();
    EXPECT_EQ(inputOf(onA.pid())->sink, QStringLiteral("kuvo_test_a"));
    EXPECT_EQ(inputOf(late.pid())->sink, QStringLiteral("kuvo_test_b"));
    EXPECT_FALSE(inputOf(getpid()));
    for (const auto& [index, name] : sinkNamesByIndex())
        EXPECT_FALSE(name.startsWith(QStringLiteral("kuvo_control_"))) << name.toStdString();
}
