// The tools module on fakes: the dimming steps and their toasts, the microphone (with and without a mute
// switch), the desktop icons, the keyboard lock's life and the quit guard's holds.

#include "App/FeatureManager.h"
#include "Fakes/TestPlatform.h"
#include "Features/Tools/KeyboardLockView.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/WindowSwitcher/WindowSwitcherFeature.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The id is used both for the device that gets added and for the default input, so the module's
// lookup of the default microphone finds this device.
constexpr std::uint32_t toolsMic = 7;
constexpr std::uint32_t ctrl = Shortcut::control;

// Records each toast's text instead of drawing it, so a test can compare whole lists of messages.
// QuitGuardTest builds on this fixture, and its own constructor body runs after this one.
struct ToolsTest : ::testing::Test {
    ToolsTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        test.toast.setNotchPresenter([this](const QString& text, const QString&, double, auto) {
            toasts << text;
            return true;
        });
        test.displays->setSingleScreen(1440, 900);
    }
    // The language override is static and outlives the fixture, so it is cleared here; otherwise
    // later tests in the same process would inherit English.
    ~ToolsTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // The toasts posted so far, once the main thread has shown them.
    QStringList shown() {
        // A posted toast reaches the presenter on a turn of the event loop, so the loop has to run
        // before the list is read. The exchange empties the list, so each call returns what
        // arrived since the last one, and a bare call throws away toasts a test does not care
        // about.
        QCoreApplication::processEvents();
        return std::exchange(toasts, {});
    }
    // Adds a microphone and makes it the default input. With muteSwitch false the device can be
    // silenced only through its volume, which is the second path the microphone test covers.
    void addMicrophone(bool muteSwitch, float volume = 0.6f) {
        FakeAudioSystem::Device mic{{toolsMic, QStringLiteral("Mic"), false, true}, QStringLiteral("mic")};
        mic.muteSwitch = muteSwitch;
        mic.inputVolume = volume;
        test.audio->add(mic);
        test.audio->setDefaults(0u, toolsMic);
    }

    // Members are built in this order: features needs test.context, and tools refers into
    // features. Destruction runs the other way, so the fakes outlive the modules that use them.
    TestPlatform test;
    FeatureManager features{test.context};
    ToolsFeature& tools = features.tools();
    QStringList toasts;
};

TEST_F(ToolsTest, DimmingStepsToastEachLevelAndFallSilentAtTheEnds) {
    QStringList darker;
    // Ten steps give nine toasts: the eighth lands on about 0.7999999999999999 and rounds to 80%,
    // the ninth is stopped at 0.8 and says 80% again, and the tenth changes nothing, so it adds an
    // empty list.
    for (int i = 0; i < 10; ++i) {
        tools.stepDim(0.1);
        darker += shown();
    }
    // Tenths are not exact: the eighth step ends just below 0.8 and the ninth reaches it.
    EXPECT_EQ(darker, (QStringList{"Brightness −10%", "Brightness −20%", "Brightness −30%", "Brightness −40%",
                                   "Brightness −50%", "Brightness −60%", "Brightness −70%", "Brightness −80%",
                                   "Brightness −80%"}));
    EXPECT_EQ(tools.dimLevel(), 0.8);
    EXPECT_TRUE(tools.dimmer().isOn());

    QStringList brighter;
    // The way back has the same rounding: eight steps down from 0.8 leave about 1e-16, which
    // already reads as normal, the ninth reaches exactly 0 and repeats the message, and the tenth
    // is silent.
    for (int i = 0; i < 10; ++i) {
        tools.stepDim(-0.1);
        brighter += shown();
    }
    EXPECT_EQ(brighter, (QStringList{"Brightness −70%", "Brightness −60%", "Brightness −50%",
                                     "Brightness −40%", "Brightness −30%", "Brightness −20%",
                                     "Brightness −10%", "Normal brightness", "Normal brightness"}));
    EXPECT_EQ(tools.dimLevel(), 0.0);
    EXPECT_FALSE(tools.dimmer().isOn());
}

TEST_F(ToolsTest, TheDimmerVeilsEachScreenOrScalesTheRampsWithoutACompositor) {
    test.displays->setScreens({{"A", {0, 0, 1440, 900}, {0, 0, 1440, 900}, 1, true},
                               {"B", {1440, 0, 1280, 800}, {1440, 0, 1280, 800}, 1, false}});
    tools.setDimLevel(0.3);
    ASSERT_EQ(tools.dimmer().windows().size(), 2u);
    const QWidget* first = tools.dimmer().windows().front().get();
    // QWidget keeps its opacity in 255ths, so 0.3 reads back as 76/255, about 0.298. The tolerance
    // is just over one such step (about 0.0039).
    EXPECT_NEAR(first->windowOpacity(), 0.3, 0.005);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 1440, 900));
    // Clicks pass: an empty input region on every veil.
    EXPECT_TRUE(test.floatingPanels->shapes.at(std::uintptr_t(first->winId())).region.isEmpty());
    tools.setDimLevel(0.5);
    EXPECT_EQ(tools.dimmer().windows().front().get(), first) << "the veils are kept, only their alpha moves";
    // Full dimming is asked for and 0.8 is what is applied: the limit holds for a level set
    // directly as well as for steps, so the screen never goes black.
    tools.setDimLevel(1.0);
    EXPECT_EQ(tools.dimmer().level(), 0.8);
    // A screen added while dimmed is covered at the same strength.
    test.displays->setSingleScreen(1920, 1080);
    // The test emits the signal itself; the dimmer rebuilds its veils on it, going from two
    // windows to one for the single new screen.
    Q_EMIT test.displays->screensChanged();
    ASSERT_EQ(tools.dimmer().windows().size(), 1u);
    EXPECT_NEAR(tools.dimmer().windows().front()->windowOpacity(), 0.8, 0.005);
    // A level this close to zero counts as off: the veils are removed and the level becomes
    // exactly 0, rather than leaving invisible windows over the screen.
    tools.setDimLevel(0.0005);
    EXPECT_TRUE(tools.dimmer().windows().empty());
    EXPECT_EQ(tools.dimmer().level(), 0);

    // Without compositing a veil cannot be translucent, so no window is made and the display ramps
    // are scaled by 1 − level instead: 1 − 0.3 = 0.7.
    test.displays->setCompositing(false);
    tools.setDimLevel(0.3);
    EXPECT_TRUE(tools.dimmer().windows().empty());
    EXPECT_DOUBLE_EQ(test.displayGamma->factor, 0.7);
    tools.setEnabled(false);
    EXPECT_EQ(tools.dimLevel(), 0);
    EXPECT_DOUBLE_EQ(test.displayGamma->factor, 1.0) << "the module's stop gives the ramps back";
}

TEST_F(ToolsTest, MicrophoneMutesByItsSwitchOrByItsVolumeAndGetsItsLevelBack) {
    tools.toggleMicrophone();
    EXPECT_FALSE(tools.microphoneMuted()) << "no default microphone reads as on";
    EXPECT_EQ(shown(), QStringList{"Microphone on"});

    addMicrophone(true);
    tools.toggleMicrophone();
    EXPECT_TRUE(tools.microphoneMuted());
    EXPECT_TRUE(test.audio->find(toolsMic)->muted);
    EXPECT_FLOAT_EQ(test.audio->find(toolsMic)->inputVolume, 0.6f) << "the volume is left alone";
    EXPECT_EQ(shown(), QStringList{"Microphone muted"});
    tools.toggleMicrophone();
    EXPECT_FALSE(test.audio->find(toolsMic)->muted);

    // Without a switch the volume does it, and unmuting gives back the level it had, not full volume.
    test.audio->removeDevice(toolsMic);
    // The device comes back under the same id but with a level of 0.45, different from both the
    // earlier 0.6 and full volume, so the check after unmuting shows which value was restored.
    addMicrophone(false, 0.45f);
    tools.toggleMicrophone();
    EXPECT_TRUE(tools.microphoneMuted());
    EXPECT_FLOAT_EQ(test.audio->find(toolsMic)->inputVolume, 0.0f);
    tools.toggleMicrophone();
    EXPECT_FALSE(tools.microphoneMuted());
    EXPECT_FLOAT_EQ(test.audio->find(toolsMic)->inputVolume, 0.45f);
    // Muted by someone else: no level is known, so unmuting goes to full volume.
    test.audio->changeFromOutside(toolsMic, [](FakeAudioSystem::Device& d) { d.inputVolume = 0; });
    // A volume of 0 reads as muted, so this toggle unmutes. The 0.45 remembered earlier was used
    // up by the previous unmute and is not applied again.
    tools.toggleMicrophone();
    EXPECT_FLOAT_EQ(test.audio->find(toolsMic)->inputVolume, 1.0f);
}

// The server's answer decides: a refused change is said, and the page and menu keep the true state.
TEST_F(ToolsTest, ARefusedMicrophoneMuteIsReportedAndTheStateStaysTrue) {
    addMicrophone(true);
    test.audio->refusedMutes = {toolsMic};
    tools.toggleMicrophone();
    EXPECT_FALSE(tools.microphoneMuted());
    EXPECT_FALSE(test.audio->find(toolsMic)->muted);
    EXPECT_EQ(shown(), QStringList{"Couldn't mute the microphone"});

    test.audio->refusedMutes.clear();
    tools.toggleMicrophone();
    ASSERT_TRUE(tools.microphoneMuted());
    test.audio->refusedMutes = {toolsMic};
    // Drops the toast of the successful mute just above, so the last check sees only the message
    // about the refused unmute.
    shown();
    tools.toggleMicrophone();
    EXPECT_TRUE(tools.microphoneMuted());
    EXPECT_EQ(shown(), QStringList{"Couldn't turn the microphone on"});
}

TEST_F(ToolsTest, DesktopIconsFollowWhatTheDesktopReadsBackOrStayOffWithoutASetting) {
    tools.toggleDesktopIcons();
    EXPECT_TRUE(tools.desktopIconsHidden());
    EXPECT_EQ(shown(), QStringList{"Desktop icons hidden"});
    tools.toggleDesktopIcons();
    EXPECT_FALSE(tools.desktopIconsHidden());
    EXPECT_EQ(shown(), QStringList{"Desktop icons visible"});
    EXPECT_EQ(test.desktopIcons->writes, 2);

    // With no setting to write, the toggle does nothing at all: the write count stays at 2 and no
    // toast claims a change.
    test.desktopIcons->available = false;
    tools.toggleDesktopIcons();
    EXPECT_EQ(test.desktopIcons->writes, 2);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ToolsTest, KeyboardLockCountsDownAndEndsOnceWhicheverWayItEnds) {
    tools.lockKeyboard();
    ASSERT_TRUE(tools.keyboardLocked());
    ASSERT_TRUE(test.keyEvents->lockBound);
    // The bound is the 30-second countdown plus 2 seconds, so in normal use the countdown ends
    // first and the deadline matters only if it does not.
    EXPECT_EQ(*test.keyEvents->lockBound, 32s) << "the keyboard lets go by itself at the safety deadline";
    ASSERT_NE(tools.keyboardLock().overlay(), nullptr);
    EXPECT_EQ(tools.keyboardLock().overlay()->geometry(), QRect(0, 0, 1440, 900));
    tools.lockKeyboard(); // a second lock changes nothing
    test.scheduler->advance(29s);
    EXPECT_EQ(tools.keyboardLock().overlay()->remaining(), 1);
    EXPECT_TRUE(tools.keyboardLocked());
    test.scheduler->advance(1s);
    EXPECT_FALSE(tools.keyboardLocked());
    EXPECT_FALSE(test.keyEvents->lockBound);

    // A click ends it at once; the later ticks and the safety do nothing.
    int unlocked = 0;
    tools.keyboardLock().lock(30, [&unlocked] { ++unlocked; });
    // The second callback adds 100 so that its effect would show: a final count of 1 means the
    // first lock's callback ran once, the second lock was ignored, and the repeated unlock did not
    // call back again.
    tools.keyboardLock().lock(30, [&unlocked] { unlocked += 100; });
    tools.keyboardLock().unlock();
    tools.keyboardLock().unlock();
    // 40 seconds is past both the countdown and the 32-second bound, so any tick or deadline left
    // over from the ended lock would have fired by now.
    test.scheduler->advance(40s);
    EXPECT_EQ(unlocked, 1);

    // Refused, or without Accessibility: the unlock action runs at once.
    test.keyEvents->lockRefused = true;
    tools.lockKeyboard();
    EXPECT_FALSE(tools.keyboardLocked());
    test.keyEvents->lockRefused = false;
    test.permissions->accessibility = false;
    tools.lockKeyboard();
    EXPECT_FALSE(tools.keyboardLocked());
    EXPECT_EQ(test.permissions->accessibilityRequests, 1);
    // Nothing has read the toasts earlier in this test, so this also shows that locking, unlocking
    // and the refused lock post none; only the missing permission does.
    EXPECT_EQ(shown(), QStringList{"Needs the Accessibility permission"});
}

TEST_F(ToolsTest, SwitchingTheModuleOffEndsTheLockAndTheDimming) {
    tools.setEnabled(true);
    tools.start();
    // One shortcut dims by a step and the next locks the keyboard, so both effects are active when
    // the module is switched off and each has to be undone.
    ASSERT_TRUE(test.hotKeys->press(27, Shortcut::control | Shortcut::option | Shortcut::command));
    EXPECT_EQ(shown(), QStringList{"Brightness −10%"});
    ASSERT_TRUE(test.hotKeys->press(37, Shortcut::control | Shortcut::option | Shortcut::command));
    EXPECT_TRUE(tools.keyboardLocked());
    tools.setEnabled(false);
    EXPECT_FALSE(tools.keyboardLocked());
    EXPECT_FALSE(test.keyEvents->lockBound);
    EXPECT_EQ(tools.dimLevel(), 0);
    EXPECT_TRUE(test.hotKeys->registrations().empty());
}

// The application name doubles as the window title. The desktop flag marks the window as the
// desktop's background, which the quit guard lets through without a hold.
WindowInfo toolsWindow(WindowId id, std::int64_t pid, const char* app, bool desktop = false) {
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    info.title = QString::fromUtf8(app);
    info.applicationName = QString::fromUtf8(app);
    info.desktopBackground = desktop;
    return info;
}

// Sets up the three kinds of front window the guard tells apart: an ordinary application, the
// desktop, and this program, recognised by the real process id of the test. The editor starts
// active, so a quit press is guarded unless a test changes the front window.
struct QuitGuardTest : ToolsTest {
    QuitGuardTest() {
        test.windows->add(toolsWindow(editor, 4242, "Editor"));
        test.windows->add(toolsWindow(desk, 4343, "Desktop", true));
        test.windows->add(toolsWindow(ours, QCoreApplication::applicationPid(), "Kuvo Control"));
        test.windows->setActive(editor);
        tools.setEnabled(true);
        tools.start();
    }
    void pressQuit(std::uint32_t modifiers = ctrl) { test.keyEvents->press(QuitGuard::quitKey, modifiers); }

    static constexpr WindowId editor = 1, desk = 2, ours = 3;
};

TEST_F(QuitGuardTest, AQuickTapIsHeldBackAndAHoldGetsThrough) {
    ASSERT_TRUE(test.keyEvents->taken.contains({QuitGuard::quitKey, ctrl}));
    pressQuit();
    EXPECT_EQ(shown(), QStringList{"Hold Ctrl+Q to quit Editor"});
    test.keyEvents->release(QuitGuard::quitKey, ctrl);
    // One second is twice the 500 ms hold, so a timer that survived the release would have sent
    // the key.
    test.scheduler->advance(1s);
    EXPECT_TRUE(test.keyEvents->sent.empty());

    pressQuit();
    pressQuit(); // the key repeating
    // 499 ms and then 1 ms pin the hold to 500 ms exactly. The repeated press neither shows a
    // second hint nor sends a second quit.
    test.scheduler->advance(499ms);
    EXPECT_TRUE(test.keyEvents->sent.empty());
    test.scheduler->advance(1ms);
    EXPECT_EQ(test.keyEvents->sent, (decltype(test.keyEvents->sent){{QuitGuard::quitKey, ctrl}}));
    EXPECT_TRUE(test.keyEvents->taken.contains({QuitGuard::quitKey, ctrl})) << "taken again after the replay";
    EXPECT_EQ(shown().size(), 1);
}

TEST_F(QuitGuardTest, ReleasingControlOrSwitchingAwayQuitsNothing) {
    pressQuit();
    // No release event is delivered here, only the held modifiers change, so the guard has to look
    // at them again when the hold runs out.
    test.keyEvents->held = 0;
    test.scheduler->advance(1s);
    pressQuit();
    // The window changes in the middle of the hold. This program's own window would let a fresh
    // press through, yet the pending one, meant for the editor, is dropped.
    test.windows->setActive(ours);
    test.scheduler->advance(1s);
    EXPECT_TRUE(test.keyEvents->sent.empty());
}

TEST_F(QuitGuardTest, TheDesktopThisProgramAndASwitcherSessionPassAtOnce) {
    for (const WindowId front : {desk, ours}) {
        test.windows->setActive(front);
        pressQuit();
        // The clock is not advanced, so a key already sent means the press passed with no hold.
        EXPECT_EQ(test.keyEvents->sent.size(), 1u) << front;
        test.keyEvents->sent.clear();
    }
    EXPECT_TRUE(shown().isEmpty());

    test.windows->setActive(editor);
    WindowSwitcherFeature& switcher = features.switcher();
    switcher.setEnabled(true);
    switcher.start();
    test.windows->add(toolsWindow(9, 99, "Other"));
    ASSERT_TRUE(switcher.beginSession(false));
    pressQuit();
    // The switcher handles Q itself: no hint, no hold.
    EXPECT_FALSE(tools.quitGuard().isHolding());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(QuitGuardTest, TheSettingStartsTheGuardOnlyWhileTheModuleIsOn) {
    tools.setQuitGuardEnabled(false);
    EXPECT_FALSE(tools.quitGuard().isRunning());
    EXPECT_FALSE(test.keyEvents->taken.contains({QuitGuard::quitKey, ctrl}));
    tools.setEnabled(false);
    // With the module off the choice is saved but the guard stays stopped; enabling the module
    // below then starts it from the saved setting.
    tools.setQuitGuardEnabled(true);
    EXPECT_FALSE(tools.quitGuard().isRunning());
    EXPECT_EQ(test.defaults.boolean(QString::fromUtf8(ToolsFeature::quitGuardKey)), true);
    tools.setEnabled(true);
    EXPECT_TRUE(tools.quitGuard().isRunning());
    // Refused by the display server or without Accessibility: silently not running.
    tools.setQuitGuardEnabled(false);
    // The guard is stopped before the permission goes, so switching it on has to attempt a new
    // start. Unlike the keyboard lock, it posts no toast when that fails.
    test.permissions->accessibility = false;
    tools.setQuitGuardEnabled(true);
    EXPECT_FALSE(tools.quitGuard().isRunning());
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
} // namespace kuvo
