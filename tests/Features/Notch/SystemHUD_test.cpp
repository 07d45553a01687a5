// The volume and brightness keys on fakes: what is taken and what passes, the steps, mute, the backlight's
// integer levels and the feedback sound.

#include "Fakes/FakeAudioSystem.h"
#include "Fakes/FakeSpecialKeys.h"
#include "Features/Notch/SystemHUD.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Modifier bits handed to keys.tap. They are separate bits, so both keys held is 0x200 | 0x800 =
// 0xA00.
constexpr std::uint32_t kShift = 0x200;
constexpr std::uint32_t kOption = 0x800;

// One call of the HUD's present callback, kept so that tests can check the notices and their
// number.
struct Shown {
    HUDKind kind;
    double level;
    bool muted;
};

// Keys sent through the fake reach a real HUD, which changes the fake audio or backlight and
// reports through present into the shown list. The result of a key call tells whether the HUD took
// the key (true) or let it pass (false). The fakes are declared before the HUD because it is built
// from their addresses.
struct HudFixture : ::testing::Test {
    FakeSpecialKeys keys;
    FakeAudioSystem audio;
    FakeBrightness backlight;
    FakeEventSounds sounds;
    SystemHUD hud{&keys, &audio, &backlight, &sounds};
    bool canPresent = true;
    std::vector<Shown> shown;

    void SetUp() override {
        AudioDevice speakers;
        // Tests refer to this id again: speakers() looks it up, and setDefaults and removeDevice
        // use it.
        speakers.id = 0;
        speakers.name = QStringLiteral("Speakers");
        speakers.hasOutput = true;
        // 0.5 is 8/16, already on the step grid, so the expected levels below are exact fractions.
        audio.add({.device = speakers, .uid = QStringLiteral("speakers"), .outputVolume = 0.5f});
        // Reads the fixture's flag at each call, so a test can switch it between a press and its
        // release.
        hud.canPresent = [this] { return canPresent; };
        hud.present = [this](HUDKind kind, double level, bool muted) {
            shown.push_back({kind, level, muted});
        };
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a HUD that
        // did not start.
        ASSERT_TRUE(hud.start());
    }
    // Valid while device 0 exists, so not to be called after removeDevice(0).
    FakeAudioSystem::Device& speakers() { return *audio.find(0); }
    void setVolume(float v) { speakers().outputVolume = v; }
    float volume() { return speakers().outputVolume; }
};

TEST(SystemHUDSteps, SnapToTheGridThenMoveOneStep) {
    struct Case {
        double from;
        bool up;
        bool fine;
        double to;
    };
    // A normal step is 1/16, a fine one 1/64. 0.53 × 16 = 8.48 snaps to 8, so up gives 9/16 =
    // 0.5625 and down 7/16 = 0.4375. 0.97 snaps to 16/16 already, and the step up is held at 1.0;
    // 0.02 snaps to 0 and stays there going down.
    for (const Case c :
         {Case{0.5, true, false, 0.5625}, Case{0.5, true, true, 0.515625}, Case{0.53, true, false, 0.5625},
          Case{0.53, false, false, 0.4375}, Case{0.98, true, false, 1.0}, Case{0.02, false, false, 0.0},
          Case{0.97, true, false, 1.0}})
        EXPECT_DOUBLE_EQ(SystemHUD::stepped(c.from, c.up, c.fine), c.to) << c.from << c.up << c.fine;
}

TEST(SystemHUDSteps, BacklightLevelsMoveOnEveryPress) {
    // A 15-level backlight: 1/16 steps round onto the same level now and then; each press still moves.
    int value = 0;
    for (int press = 1; press <= 15; ++press) {
        value = SystemHUD::steppedBacklight(value, 15, true, false);
        EXPECT_EQ(value, press);
    }
    // At the maximum a press leaves the level where it is.
    EXPECT_EQ(SystemHUD::steppedBacklight(15, 15, true, false), 15);
    // Level 8 shows why rounding alone is not enough: 8/15 snaps to 9/16, one step down is 8/16,
    // and that is 7.5 of 15, which rounds back to 8. The press must still reach 7.
    for (int press = 14; press >= 0; --press) {
        value = SystemHUD::steppedBacklight(value, 15, false, false);
        EXPECT_EQ(value, press);
    }
    // 500 of 1000 is 8/16; one step up is 9/16, or 562.5, rounded to 563.
    EXPECT_EQ(SystemHUD::steppedBacklight(500, 1000, true, false), 563);
    EXPECT_EQ(SystemHUD::steppedBacklight(970, 1000, true, false), 1000);
    // Clamped to 1000, then one step down: 15/16 of 1000 is 937.5, rounded to 938.
    EXPECT_EQ(SystemHUD::steppedBacklight(5000, 1000, false, false), 938); // above the maximum: clamped first
}

TEST(SystemHUDSymbols, ByKindLevelAndMute) {
    struct Case {
        HUDKind kind;
        double level;
        bool muted;
        const char* symbol;
    };
    // The pairs sit on either side of a limit: 0.49 and 0.5 for brightness, 0.33 and 0.34 for
    // volume. Mute wins over a level of 0.8, and a volume of 0 looks the same as mute.
    for (const Case c : {Case{HUDKind::brightness, 0.49, false, "sun.min.fill"},
                         Case{HUDKind::brightness, 0.5, false, "sun.max.fill"},
                         Case{HUDKind::volume, 0.8, true, "speaker.slash.fill"},
                         Case{HUDKind::volume, 0, false, "speaker.slash.fill"},
                         Case{HUDKind::volume, 0.33, false, "speaker.wave.1.fill"},
                         Case{HUDKind::volume, 0.34, false, "speaker.wave.2.fill"},
                         Case{HUDKind::volume, 0.67, false, "speaker.wave.3.fill"}})
        EXPECT_EQ(HUDKinds::symbol(c.kind, c.level, c.muted), QLatin1String(c.symbol)) << c.level;
}

TEST_F(HudFixture, TheNoticeShowsTheNewLevelBeforeTheServerHasAppliedIt) {
    // The fake holds the new volume back, so reading it again would still give 0.5. The notice has
    // to use the level the HUD worked out.
    audio.volumeAppliesLater = true;
    EXPECT_TRUE(keys.tap(SpecialKey::soundUp));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown.back().level, 0.5625);
}

TEST_F(HudFixture, VolumeKeysStepAndShowTheNewLevel) {
    EXPECT_TRUE(keys.tap(SpecialKey::soundUp));
    EXPECT_FLOAT_EQ(volume(), 0.5625f);
    EXPECT_TRUE(keys.tap(SpecialKey::soundUp, kShift)); // Shift alone: a normal step
    EXPECT_FLOAT_EQ(volume(), 0.625f);
    // Both modifiers make a fine step: 0.625 − 1/64 = 0.609375.
    EXPECT_TRUE(keys.tap(SpecialKey::soundDown, kShift | kOption));
    EXPECT_FLOAT_EQ(volume(), 0.609375f);
    EXPECT_FALSE(keys.tap(SpecialKey::soundDown, kOption)); // Option alone belongs to the desktop
    EXPECT_FLOAT_EQ(volume(), 0.609375f);
    // Four keys were sent but three were taken; the one that passed shows nothing.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back().kind, HUDKind::volume);
    EXPECT_DOUBLE_EQ(shown.back().level, 0.609375);
}

TEST_F(HudFixture, MuteCases) {
    speakers().muted = true;
    EXPECT_TRUE(keys.tap(SpecialKey::soundDown)); // only shows the muted state
    EXPECT_FLOAT_EQ(volume(), 0.5f);
    EXPECT_TRUE(speakers().muted);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].muted);
    // The notice shows 0 while muted, although the device keeps its volume of 0.5.
    EXPECT_DOUBLE_EQ(shown[0].level, 0);

    // Steps from the kept 0.5, not from the 0 that was shown.
    EXPECT_TRUE(keys.tap(SpecialKey::soundUp)); // unmutes and steps
    EXPECT_FALSE(speakers().muted);
    EXPECT_FLOAT_EQ(volume(), 0.5625f);

    EXPECT_TRUE(keys.tap(SpecialKey::mute));
    EXPECT_TRUE(speakers().muted);
    EXPECT_TRUE(shown.back().muted);
    EXPECT_TRUE(keys.tap(SpecialKey::mute));
    EXPECT_FALSE(speakers().muted);
    EXPECT_FALSE(shown.back().muted);

    // Without a mute control the key is not faked as handled: it passes and nothing shows.
    speakers().muteSwitch = false;
    const auto before = shown.size();
    EXPECT_FALSE(keys.tap(SpecialKey::mute));
    EXPECT_EQ(shown.size(), before);
}

// Nobody else on the desktop acts on a key we hold: where the notch cannot show the notice (open panel,
// full screen, the tray menu open), the key still does its job, quietly.
TEST_F(HudFixture, WithoutTheNoticeTheKeysStillChangeTheLevel) {
    canPresent = false;
    // The flag is true for a press and false for a release; tap stands for a whole keystroke.
    EXPECT_TRUE(keys.send(SpecialKey::soundUp, true));
    canPresent = true; // the release of a taken press is taken too
    EXPECT_TRUE(keys.send(SpecialKey::soundUp, false));
    // One step in total: the release was taken but moved nothing.
    EXPECT_FLOAT_EQ(volume(), 0.5625f);
    canPresent = false;
    EXPECT_TRUE(keys.tap(SpecialKey::mute));
    EXPECT_TRUE(speakers().muted);
    EXPECT_TRUE(keys.tap(SpecialKey::brightnessUp));
    EXPECT_TRUE(shown.empty()) << "no notice where the notch cannot show it";
    canPresent = true;
    // The device is still muted from the quiet mute above, so this press also unmutes it.
    EXPECT_TRUE(keys.tap(SpecialKey::soundUp));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(speakers().muted);
}

TEST_F(HudFixture, KeysPassWhenTheDeviceCannot) {

    // No default output, so there is nothing to step or mute and the keys must pass.
    audio.setDefaults(std::nullopt, std::nullopt);
    EXPECT_FALSE(keys.tap(SpecialKey::soundUp));
    EXPECT_FALSE(keys.tap(SpecialKey::mute));
    // The default now names a device that is then removed, which must be treated like having none.
    audio.setDefaults(0, std::nullopt);
    audio.removeDevice(0); // the sink vanished
    EXPECT_FALSE(keys.tap(SpecialKey::soundUp));
    EXPECT_TRUE(shown.empty());
}

TEST_F(HudFixture, HeldKeyStepsOnEveryRepeatAndSoundsOnceOnRelease) {
    sounds.enabled = true;
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_TRUE(keys.send(SpecialKey::soundUp, true));
    // Three repeats from 0.5: 8/16 + 3/16 = 0.6875.
    EXPECT_FLOAT_EQ(volume(), 0.6875f);
    EXPECT_TRUE(sounds.played.isEmpty());
    // The sound waits for the release, so a held key plays it once and not at each repeat.
    EXPECT_TRUE(keys.send(SpecialKey::soundUp, false));
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("audio-volume-change")});

    keys.tap(SpecialKey::mute);
    keys.tap(SpecialKey::brightnessUp);
    EXPECT_EQ(sounds.played.size(), 1); // neither mute nor brightness sound

    // Either switch silences the sound: first the HUD's own setting is off, then the desktop's.
    // The count stays at 1 both times.
    hud.feedbackSound = false;
    keys.tap(SpecialKey::soundDown);
    sounds.enabled = false;
    hud.feedbackSound = true;
    keys.tap(SpecialKey::soundDown);
    EXPECT_EQ(sounds.played.size(), 1);
}

TEST_F(HudFixture, BrightnessKeys) {
    // 970 of 1000 snaps to 16/16, so one press up reaches the maximum and the notice shows 1.0.
    backlight.reading = {970, 1000};
    EXPECT_TRUE(keys.tap(SpecialKey::brightnessUp));
    EXPECT_EQ(backlight.reading.value, 1000);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, HUDKind::brightness);
    EXPECT_DOUBLE_EQ(shown[0].level, 1.0);

    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    for (const Case& c : {Case{"no backlight", [this] { backlight.present = false; }},
                          Case{"maximum 0",
                               [this] {
                                   backlight.reading = {0, 0};
                               }},
                          Case{"refused", [this] { backlight.refuses = true; }}}) {
        // A fresh fake for each row, so that one row's fault does not carry over into the next.
        backlight = FakeBrightness{};
        c.breakIt();
        EXPECT_FALSE(keys.tap(SpecialKey::brightnessDown)) << c.name;
    }
    // The backlight and the sounds may be null. This HUD is never started; the method is called
    // directly and must report that nothing changed.
    SystemHUD without(&keys, &audio, nullptr, nullptr);
    EXPECT_FALSE(without.changeBrightness(true, false));
}

} // namespace
} // namespace kuvo
