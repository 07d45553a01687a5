/*
 * Checks how OutputPriority ranks outputs, stores the ranking and moves the default output to the
 * best one connected. The fixture pairs a Defaults store with a fake audio server that logs
 * requests for a new default, so a request can be told from a switch that took place. The helper
 * seen() plays a change of the device list, and a second object on the same store plays the next
 * run of the program.
 */
#include "Fakes/FakeAudioSystem.h"
#include "Features/Sound/OutputPriority.h"
#include "Features/Sound/SoundSettings.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

using namespace kuvo;

namespace {

class OutputPriorityTest : public testing::Test {
protected:
    OutputPriorityTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        connect(1, "Speakers", "builtin", true);
        connect(2, "USB Headset", "usb");
        connect(3, "Mic", "mic", false, false);
        // The speakers are the default output and the microphone the default input, so a switch to
        // the headset, id 2, is always a visible change.
        audio.setDefaults(1, 3);
    }
    ~OutputPriorityTest() override { Localization::setCurrentForTesting(std::nullopt); }

    void connect(std::uint32_t id, const char* name, const char* uid, bool builtIn = false,
                 bool output = true) {
        // Each device has one direction only: whatever is not an output is an input.
        FakeAudioSystem::Device device{{id, QString::fromUtf8(name), output, !output},
                                       QString::fromUtf8(uid)};
        device.builtIn = builtIn;
        audio.add(device);
    }
    // What the module does on each change of the device list.
    void seen(OutputPriority& priority) {
        // Ranked first, then acted on: a new output has to have its place before the best
        // connected one is chosen, or it could not win on the change that brought it.
        priority.addMissing(audio.devices());
        priority.devicesChanged(audio.devices());
    }
    static QStringList uids(const OutputPriority& priority) {
        QStringList result;
        for (const auto& entry : priority.order())
            result << entry.uid;
        return result;
    }

    Defaults defaults;
    FakeAudioSystem audio;
};

} // namespace

TEST_F(OutputPriorityTest, NewOutputsRankExternalFirstBuiltInLastAndRenamesKeepTheirPlace) {
    OutputPriority priority(defaults, audio);
    seen(priority);
    // The headset ranks above the speakers although it was connected after them, and the
    // microphone is missing because only outputs are ranked.
    EXPECT_EQ(uids(priority), (QStringList{"usb", "builtin"}));
    connect(4, "Dock", "dock");
    connect(5, "HDMI", "hdmi", true);
    seen(priority);
    // A new external output goes to the very front, ahead of the headset; a new built-in one goes
    // to the very end, behind the speakers.
    EXPECT_EQ(uids(priority), (QStringList{"dock", "usb", "builtin", "hdmi"}));
    audio.changeFromOutside(2,
                            [](FakeAudioSystem::Device& d) { d.device.name = QStringLiteral("Headset 2"); });
    seen(priority);
    // The uid identifies the entry, so a new name is taken over in place rather than added as
    // another output.
    EXPECT_EQ(priority.order()[1], (PreferredOutput{QStringLiteral("usb"), QStringLiteral("Headset 2")}));
    // Stored and read back by the next run.
    EXPECT_EQ(OutputPriority(defaults, audio).order(), priority.order());
}

TEST_F(OutputPriorityTest, TheFirstOutputsHeardAfterLaunchApplyTheRankingThenOnlyChangesDo) {
    defaults.setValue(SoundSettings::priorityEnabled, true);
    defaults.set(QString::fromUtf8(SoundSettings::priorityList),
                 OutputPriority::encode({{"usb", "USB Headset"}, {"builtin", "Speakers"}}).toStdString());
    audio.setDefaults(1, 3); // below the headset
    {
        OutputPriority priority(defaults, audio);
        // An empty list doesn't count as the first one heard; if it did, the ranking would not be
        // applied when the real outputs arrive.
        priority.devicesChanged({}); // the server not heard yet
        EXPECT_TRUE(audio.defaultRequests.empty());
        seen(priority);
        EXPECT_EQ(audio.defaultDevice(false), 2u) << "the ranking applies at start";
        EXPECT_EQ(priority.lastSwitch(), QStringLiteral("Switched to USB Headset"));

        // Picked by hand; the server restarts with the same outputs: no change, the choice stays.
        audio.setDefaults(1, 3);
        // The empty list in between must not make the returning outputs look new, or the choice
        // made by hand would be lost.
        priority.devicesChanged({});
        seen(priority);
        EXPECT_EQ(audio.defaultDevice(false), 1u);

        // A new output is plugged in: the ranking applies, the newcomer first.
        connect(4, "Dock", "dock");
        seen(priority);
        EXPECT_EQ(audio.defaultDevice(false), 4u);
        EXPECT_EQ(priority.lastSwitch(), QStringLiteral("Switched to Dock"));
        // Unplugged again: the best connected one now.
        audio.removeDevice(4);
        seen(priority);
        EXPECT_EQ(audio.defaultDevice(false), 2u);
    }
    // Picked by hand, then the program restarts: the ranking wins again.
    audio.setDefaults(1, 3);
    OutputPriority restarted(defaults, audio);
    // Only the ranking and the switch are stored, not the outputs last seen, so a new object
    // treats its first list as a launch.
    seen(restarted);
    EXPECT_EQ(audio.defaultDevice(false), 2u);
}

TEST_F(OutputPriorityTest, SwitchingOnAppliesAndOnlyAConfirmedSwitchIsReported) {
    OutputPriority priority(defaults, audio);
    seen(priority);
    EXPECT_TRUE(audio.defaultRequests.empty()) << "off: nothing switches";

    // The fake logs the request but keeps the old default, so the request count rises to 1 while
    // the default stays at 1.
    audio.refusedDefaults = {2};
    priority.setEnabled(true);
    EXPECT_EQ(audio.defaultRequests.size(), 1u);
    EXPECT_EQ(audio.defaultDevice(false), 1u);
    EXPECT_EQ(priority.lastSwitch(), std::nullopt) << "the server refused";

    audio.refusedDefaults.clear();
    // Switching off and on again is what triggers the second attempt.
    priority.setEnabled(false);
    priority.setEnabled(true);
    EXPECT_EQ(audio.defaultDevice(false), 2u);
    EXPECT_EQ(priority.lastSwitch(), QStringLiteral("Switched to USB Headset"));
    EXPECT_EQ(defaults.value(SoundSettings::priorityEnabled), true);

    // Already the default: nothing is written again.
    priority.apply();
    // Still two requests in all: the refused one and the one that succeeded.
    EXPECT_EQ(audio.defaultRequests.size(), 2u);
    // Nothing ranked is connected: nothing happens.
    priority.setOrder({{"gone", "Gone"}});
    priority.apply();
    EXPECT_EQ(audio.defaultRequests.size(), 2u);
}

TEST_F(OutputPriorityTest, MoveAndRemoveEditTheRankingAndBadStoredRankingsStartEmpty) {
    OutputPriority priority(defaults, audio);
    const std::vector<PreferredOutput> abc{{"A", "a"}, {"B", "b"}, {"C", "c"}};
    struct Move {
        int from, to;
        QStringList want;
    };
    // The target is the position in the finished list: moving 0 to 2 takes A out, leaving B and C,
    // and puts it behind them. Positions outside 0 to 2 leave the ranking as it is.
    for (const Move& m : std::vector<Move>{{0, 2, {"B", "C", "A"}},
                                           {2, 0, {"C", "A", "B"}},
                                           {1, 1, {"A", "B", "C"}},
                                           {-1, 0, {"A", "B", "C"}},
                                           {0, 3, {"A", "B", "C"}}}) {
        priority.setOrder(abc);
        priority.move(m.from, m.to);
        EXPECT_EQ(uids(priority), m.want) << m.from << "→" << m.to;
    }
    priority.setOrder({{"A", "a"}, {"B", "b"}, {"A", "a again"}});
    // Only the uid is compared, so a different name doesn't matter and both entries for A go.
    priority.remove({"A", "whatever"});
    EXPECT_EQ(uids(priority), QStringList{"B"});

    // In turn: no JSON, an object instead of a list, an entry without a name, a uid that is a
    // number, and an entry that is no object.
    for (const char* stored :
         {"not json", "{}", "[{\"uid\":\"a\"}]", "[{\"uid\":1,\"name\":\"x\"}]", "[3]"}) {
        defaults.set(QString::fromUtf8(SoundSettings::priorityList), std::string(stored));
        EXPECT_TRUE(OutputPriority(defaults, audio).order().empty()) << stored;
    }
}
