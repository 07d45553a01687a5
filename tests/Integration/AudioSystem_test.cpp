#include "Features/Tools/MicrophoneMute.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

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
        audio = std::make_unique<PulseAudioSystem>(scheduler);
        ASSERT_TRUE(waitUntil([&] { return byName(*audio, QStringLiteral("Kuvo_Test_B")).has_value(); }));
    }
    void TearDown() override {
        // Listeners capture the test's locals; none may run while the server is put back.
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
    QtScheduler scheduler;
    std::unique_ptr<PulseAudioSystem> audio;
};

} // namespace

TEST_F(AudioSystemTest, ListsSinksAndRealSourcesButNoMonitorsNorOurOwnSinks) {
    int changes = 0;
    QObject::connect(audio.get(), &AudioSystem::devicesChanged, [&] { ++changes; });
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
    int listChanges = 0, levelChanges = 0, otherLevelChanges = 0;
    QObject::connect(audio.get(), &AudioSystem::devicesChanged, [&] { ++listChanges; });
    QObject::connect(audio.get(), &AudioSystem::levelsChanged,
                     [&](std::uint32_t device) { ++(device == b.id ? levelChanges : otherLevelChanges); });

    audio->setDefaultDevice(a.id, false);
    ASSERT_TRUE(waitUntil([&] { return audio->defaultDevice(false) == a.id; }));
    audio->setDefaultDevice(b.id, false);
    ASSERT_TRUE(waitUntil([&] { return audio->defaultDevice(false) == b.id; }));
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}), QStringLiteral("kuvo_test_b"));
    EXPECT_GE(listChanges, 1);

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

    // A change made by another program reaches the mirror and the level listeners.
    const int before = levelChanges;
    pactl({QStringLiteral("set-sink-mute"), QStringLiteral("kuvo_test_b"), QStringLiteral("0")});
    ASSERT_TRUE(waitUntil([&] { return !audio->isMuted(b.id); }));
    EXPECT_GT(levelChanges, before);

    // A change of another device names that device; and no change of the list is announced for levels.
    const int settled = levelChanges, listSettled = listChanges;
    otherLevelChanges = 0;
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("kuvo_test_a"), QStringLiteral("30%")});
    ASSERT_TRUE(waitUntil([&] { return otherLevelChanges > 0; }));
    EXPECT_NEAR(*audio->volume(a.id, false), 0.3f, 0.01f);
    EXPECT_EQ(levelChanges, settled);
    EXPECT_EQ(listChanges, listSettled);
}

// The microphone's mute is what the server answers: a microphone gone before our mirror heard of it is
// refused, and the refusal is told, not taken for done.
TEST_F(AudioSystemTest, AMicrophoneMuteIsWhatTheServerAnswers) {
    const QString before = pactl({QStringLiteral("get-default-source")});
    LoadedModule mic({QStringLiteral("module-null-source"), QStringLiteral("source_name=kuvo_test_mute"),
                      QStringLiteral("description=Kuvo_Test_Mute")});
    pactl({QStringLiteral("set-default-source"), QStringLiteral("kuvo_test_mute")});
    std::optional<std::uint32_t> id;
    ASSERT_TRUE(waitUntil([&] {
        const auto device = byName(*audio, QStringLiteral("Kuvo_Test_Mute"));
        return device && audio->defaultDevice(true) == (id = device->id);
    }));

    MicrophoneMute microphone(*audio);
    std::optional<std::pair<bool, bool>> answer; // (muted, accepted)
    const auto set = [&](bool muted) {
        answer.reset();
        microphone.set(muted, [&](bool now, bool accepted) { answer = std::pair{now, accepted}; });
        return waitUntil([&] { return answer.has_value(); });
    };
    ASSERT_TRUE(set(true));
    EXPECT_EQ(answer, std::pair(true, true));
    EXPECT_EQ(pactl({QStringLiteral("get-source-mute"), QStringLiteral("kuvo_test_mute")}),
              QStringLiteral("Mute: yes"));
    ASSERT_TRUE(waitUntil([&] { return audio->isMuted(*id); }));

    // Unloaded without running the event loop (pactl through `run` would): the mirror has not heard of it
    // and still lists it as the default.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), mic.id}), 0);
    mic.id.clear();
    ASSERT_EQ(audio->defaultDevice(true), id);
    ASSERT_TRUE(set(false));
    EXPECT_FALSE(answer->second) << "the server refused the change";
    pactl({QStringLiteral("set-default-source"), before});
}

// Several views follow one service: each listener is told of a sink that appears, and finds it listed.
TEST_F(AudioSystemTest, TwoListenersBothSeeASinkAdded) {
    std::vector<QString> seenByFirst, seenBySecond;
    const auto follow = [&](std::vector<QString>& seen) {
        return [&] {
            for (const auto& device : audio->devices())
                if (std::ranges::find(seen, device.name) == seen.end()) seen.push_back(device.name);
        };
    };
    QObject first, second;
    QObject::connect(audio.get(), &AudioSystem::devicesChanged, &first, follow(seenByFirst));
    QObject::connect(audio.get(), &AudioSystem::devicesChanged, &second, follow(seenBySecond));

    LoadedModule sink({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=kuvo_test_listeners"),
                       QStringLiteral("sink_properties=device.description=Kuvo_Test_Listeners")});
    const QString added = QStringLiteral("Kuvo_Test_Listeners");
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::count(seenByFirst, added) == 1 && std::ranges::count(seenBySecond, added) == 1;
    }));
}

// The server goes away and comes back on the same socket: the list empties, listeners are told, and after
// a retry the list refills (with the ids the devices had) and writes reach the new server.
TEST(AudioSystemReconnection, TheListReturnsWhenTheServerComesBack) {
    KUVO_REQUIRE_DESKTOP();
    PrivateSoundServer server;
    ASSERT_TRUE(server.start());
    QtScheduler scheduler;
    PulseAudioSystem audio(scheduler, server.address().toStdString());
    int changes = 0;
    QObject::connect(&audio, &AudioSystem::devicesChanged, [&] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return byName(audio, QStringLiteral("Kuvo_Private")).has_value(); }));
    const auto before = *byName(audio, QStringLiteral("Kuvo_Private"));

    server.kill();
    const int atLoss = changes;
    ASSERT_TRUE(waitUntil([&] { return audio.devices().empty() && changes > atLoss; }));
    EXPECT_EQ(audio.defaultDevice(false), std::nullopt);

    // Counted before the start: starting waits on the event loop, where a retry may already refill.
    const int atReturn = changes;
    ASSERT_TRUE(server.start());
    // The first retries come within a few seconds; the bound leaves room for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return byName(audio, QStringLiteral("Kuvo_Private")).has_value(); }, 30s));
    EXPECT_GT(changes, atReturn);
    EXPECT_EQ(byName(audio, QStringLiteral("Kuvo_Private"))->id, before.id);
    ASSERT_TRUE(waitUntil([&] { return audio.defaultDevice(false) == before.id; }));

    audio.setVolume(0.5f, before.id, false);
    ASSERT_TRUE(waitUntil([&] { return audio.volume(before.id, false) == 0.5f; }));
    EXPECT_TRUE(pactl({QStringLiteral("get-sink-volume"), QStringLiteral("kuvo_private")}, server.address())
                    .contains(QStringLiteral("50%")));
}
