// The keyboard tap on the real X server: a taken combination reaches the tap and a refused one is told,
// the held keyboard hands every key and modifier change to it, and hot keys stand aside meanwhile.

#include "Integration/DesktopSupport.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XTestKeyEvents.h"
#include "Platform/Linux/XcbHotKeys.h"
#include "Platform/Shortcut.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

// Control+Alt with a letter: with a function key the server itself would switch consoles.
constexpr std::uint32_t tapTab = 48, tapA = 0, tapK = 40;

TEST(KeyTapDesktop, TakesCombinationsHoldsTheKeyboardAndKeepsHotKeysAside) {
    KUVO_REQUIRE_DESKTOP();
    const auto x = std::make_shared<XConnection>();
    XTestKeyEvents keys(x);
    XcbHotKeys hotKeys(x);
    ASSERT_TRUE(keys.isAvailable());
    QSignalSpy pressed(&keys, &KeyEvents::keyPressed);
    QSignalSpy changed(&keys, &KeyEvents::modifiersChanged);
    QSignalSpy hotKeyPressed(&hotKeys, &HotKeys::pressed);

    ASSERT_TRUE(keys.takeCombination(tapTab, Shortcut::command));
    {
        // Another client of the same server cannot have what the tap took.
        XTestKeyEvents other(std::make_shared<XConnection>());
        EXPECT_FALSE(other.takeCombination(tapTab, Shortcut::command));
    }
    ASSERT_TRUE(keys.sendKey(tapTab, Shortcut::command));
    ASSERT_TRUE(waitUntil([&] { return pressed.count() == 1; }));
    const auto first = pressed.takeFirst().front().value<KeyPress>();
    EXPECT_EQ(first.keyCode, tapTab);
    EXPECT_EQ(first.modifiers, Shortcut::command);
    EXPECT_TRUE(changed.isEmpty()) << "modifiers are followed only while the keyboard is held";

    ASSERT_TRUE(hotKeys.registerHotKey(7, tapK, Shortcut::control | Shortcut::option));
    ASSERT_TRUE(keys.holdKeyboard());
    ASSERT_TRUE(keys.sendKey(tapA, Shortcut::shift));
    ASSERT_TRUE(keys.sendKey(tapK, Shortcut::control | Shortcut::option));
    ASSERT_TRUE(waitUntil([&] { return pressed.count() == 2 && changed.count() == 6; }));
    const auto letter = pressed.at(0).front().value<KeyPress>();
    EXPECT_EQ(letter.keyCode, tapA);
    EXPECT_EQ(letter.modifiers, Shortcut::shift);
    EXPECT_EQ(letter.text, QStringLiteral("a")) << "the key's character with no modifier";
    EXPECT_EQ(changed.at(0).front().toUInt(), Shortcut::shift);
    EXPECT_EQ(changed.at(1).front().toUInt(), 0u) << "Shift's release";
    EXPECT_EQ(changed.at(3).front().toUInt(), Shortcut::control | Shortcut::option);
    EXPECT_TRUE(hotKeyPressed.isEmpty()) << "a hot key waits while the keyboard is held";

    keys.releaseKeyboard();
    pressed.clear();
    ASSERT_TRUE(keys.sendKey(tapK, Shortcut::control | Shortcut::option));
    EXPECT_TRUE(waitUntil([&] { return hotKeyPressed.count() == 1; }));
    EXPECT_TRUE(pressed.isEmpty());
    keys.returnCombination(tapTab, Shortcut::command);
    XTestKeyEvents other(std::make_shared<XConnection>());
    EXPECT_TRUE(other.takeCombination(tapTab, Shortcut::command)) << "given back";
}

} // namespace
} // namespace kuvo
