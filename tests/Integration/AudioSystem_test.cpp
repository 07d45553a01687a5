#include "Integration/DesktopSupport.h"
#include "Platform/Linux/PulseAudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

QString pactl(const QStringList& arguments) {
    const auto result = run(QStringLiteral("pactl"), arguments);
    EXPECT_TRUE(result.ok()) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
    return QString::fromUtf8(result.out).trimmed();
}

std::optional<AudioDevice> byName(const AudioSystem& audio, const QString& name) {
    for (const auto& device : audio.devices())
        if (device.name == name) return device;
    return std::nullopt;
}

// The left and right percentages `pactl get-sink-volume` prints for a stereo sink.
std::pair<int, int> leftRight(const QString& sink) {
    const auto text = pactl({QStringLiteral("get-sink-volume"), sink});
    static const QRegularExpression percent(QStringLiteral("(\\d+)%"));
    auto it = percent.globalMatch(text);
    const int left = it.hasNext() ? it.next().captured(1).toInt() : -1;
    const int right = it.hasNext() ? it.next().captured(1).toInt() : -1;
    return {left, right};
}

// A module loaded for one test and unloaded after it.
struct LoadedModule {
    QString id;
    explicit LoadedModule(const QStringList& arguments)
        : id(pactl(QStringList{QStringLiteral("load-module")} + arguments)) {}
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() { unload(); }
    void unload() {
        if (!id.isEmpty()) run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), id});
        id.clear();
    }
};

class AudioSystemTest : public testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        originalDefault = pactl({QStringLiteral("get-default-sink")});
        audio = std::make_unique<PulseAudioSystem>();
        ASSERT_TRUE(waitUntil([&] { return byName(*audio, QStringLiteral("Kuvo_Test_B")).has_value(); }));
    }
    void TearDown() override {
        // Handlers capture the test's locals; none may run while the server is put back.
        audio.reset();
        if (!originalDefault.isEmpty())
            run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), originalDefault});
        for (const auto* sink : {"kuvo_test_a", "kuvo_test_b"}) {
            run(QStringLiteral("pactl"),
                {QStringLiteral("set-sink-volume"), QString::fromUtf8(sink), QStringLiteral("100%")});
            run(QStringLiteral("pactl"),
                {QStringLiteral("set-sink-mute"), QString::fromUtf8(sink), QStringLiteral("0")});
        }
    }

    QString originalDefault;
    std::unique_ptr<PulseAudioSystem> audio;
};

} // namespace

TEST_F(AudioSystemTest, ListsSinksAndRealSourcesButNoMonitorsNorOurOwnSinks) {
    int changes = 0;
    audio->startObserving([&] { ++changes; });
    LoadedModule mic({QStringLiteral("module-null-source"), QStringLiteral("source_name=kuvo_test_mic"),
                      QStringLiteral("description=Kuvo_Test_Mic")});
    LoadedModule own({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=kuvo_control_mixer"),
                      QStringLiteral("sink_properties=device.description=Kuvo_Control_Mixer")});
    ASSERT_TRUE(waitUntil([&] { return byName(*audio, QStringLiteral("Kuvo_Test_Mic")).has_value(); }));
    EXPECT_GE(changes, 1);

    const auto a = byName(*audio, QStringLiteral("Kuvo_Test_A"));
    const auto mic0 = byName(*audio, QStringLiteral("Kuvo_Test_Mic"));
    ASSERT_TRUE(a && mic0);
    EXPECT_TRUE(a->hasOutput);
    EXPECT_FALSE(a->hasInput);
    EXPECT_TRUE(mic0->hasInput);
    EXPECT_FALSE(mic0->hasOutput);
    EXPECT_EQ(audio->uid(a->id), QStringLiteral("kuvo_test_a"));
    EXPECT_FALSE(audio->volume(a->id, true));
    EXPECT_TRUE(audio->hasSettableVolume(a->id));
    EXPECT_FALSE(audio->hasSettableVolume(mic0->id));
    for (const auto& device : audio->devices()) {
        EXPECT_FALSE(device.name.startsWith(QStringLiteral("Monitor of"))) << device.name.toStdString();
        EXPECT_NE(audio->uid(device.id), QStringLiteral("kuvo_control_mixer"));
        EXPECT_NE(device.id, 0u);
    }

    // Ids stay with their device: gone and back, it keeps the one it had.
    const auto micId = mic0->id;
    mic.unload();
    ASSERT_TRUE(waitUntil([&] { return !byName(*audio, QStringLiteral("Kuvo_Test_Mic")).has_value(); }));
    LoadedModule again({QStringLiteral("module-null-source"), QStringLiteral("source_name=kuvo_test_mic"),
                        QStringLiteral("description=Kuvo_Test_Mic")});
    ASSERT_TRUE(waitUntil([&] { return byName(*audio, QStringLiteral("Kuvo_Test_Mic")).has_value(); }));
    EXPECT_EQ(byName(*audio, QStringLiteral("Kuvo_Test_Mic"))->id, micId);
}

TEST_F(AudioSystemTest, DefaultVolumeBalanceAndMuteRoundTrip) {
    const auto a = *byName(*audio, QStringLiteral("Kuvo_Test_A"));
    const auto b = *byName(*audio, QStringLiteral("Kuvo_Test_B"));
    int listChanges = 0, levelChanges = 0;
    audio->startObserving([&] { ++listChanges; });

    audio->setDefaultDevice(a.id, false);
    ASSERT_TRUE(waitUntil([&] { return audio->defaultDevice(false) == a.id; }));
    audio->setDefaultDevice(b.id, false);
    ASSERT_TRUE(waitUntil([&] { return audio->defaultDevice(false) == b.id; }));
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}), QStringLiteral("kuvo_test_b"));
    EXPECT_GE(listChanges, 1);

    audio->startObservingLevels(b.id, std::nullopt, [&] { ++levelChanges; });
    audio->setVolume(0.5f, b.id, false);
    ASSERT_TRUE(waitUntil([&] { return audio->volume(b.id, false) == 0.5f; }));
    EXPECT_EQ(leftRight(QStringLiteral("kuvo_test_b")), std::make_pair(50, 50));
    EXPECT_GE(levelChanges, 1);

    // Balance to the left: the right channel falls, the louder one keeps the volume.
    ASSERT_TRUE(audio->setBalance(0.25f, b.id));
    ASSERT_TRUE(
        waitUntil([&] { return audio->balance(b.id) && std::abs(*audio->balance(b.id) - 0.25f) < 0.01f; }));
    EXPECT_EQ(leftRight(QStringLiteral("kuvo_test_b")), std::make_pair(50, 25));
    EXPECT_NEAR(*audio->volume(b.id, false), 0.5f, 0.001f);
    // Volume keeps the balance.
    audio->setVolume(1.7f, b.id, false);
    ASSERT_TRUE(waitUntil([&] { return audio->volume(b.id, false) == 1.0f; }));
    EXPECT_EQ(leftRight(QStringLiteral("kuvo_test_b")), std::make_pair(100, 50));

    audio->setMuted(b.id, true);
    ASSERT_TRUE(waitUntil([&] { return audio->isMuted(b.id); }));
    EXPECT_EQ(pactl({QStringLiteral("get-sink-mute"), QStringLiteral("kuvo_test_b")}),
              QStringLiteral("Mute: yes"));

    // A change made by another program reaches the mirror and the level handler.
    const int before = levelChanges;
    pactl({QStringLiteral("set-sink-mute"), QStringLiteral("kuvo_test_b"), QStringLiteral("0")});
    ASSERT_TRUE(waitUntil([&] { return !audio->isMuted(b.id); }));
    EXPECT_GT(levelChanges, before);

    // Levels of a device not observed do not call the handler.
    audio->stopObserving();
    const int settled = levelChanges;
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("kuvo_test_a"), QStringLiteral("30%")});
    ASSERT_TRUE(waitUntil(
        [&] { return audio->volume(a.id, false) && std::abs(*audio->volume(a.id, false) - 0.3f) < 0.01f; }));
    EXPECT_EQ(levelChanges, settled);
}
