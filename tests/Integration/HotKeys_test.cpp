/*
 * Drives global shortcuts end to end on the virtual desktop: xdotool sends key events to the X
 * server, XcbHotKeys receives the grabbed ones, and HotKeyCenter runs the action bound to the
 * slot. ShortcutStore supplies the combination of a slot and lists the slots whose combination was
 * refused. A second X client probes from outside, since its own grab can only succeed while nobody
 * else holds the combination. The last test points the connection at a display that does not
 * exist.
 */
#include "Integration/DesktopSupport.h"
#include "Integration/OtherKeyClient.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/ShortcutRecorder.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XcbHotKeys.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"

#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t superShift = Shortcut::command | Shortcut::shift;

using desktop::waitUntil;

// Success only means xdotool sent the events, not that the program has handled them, so callers
// follow up with waitUntil.
bool xdotool(const QStringList& arguments) {
    return desktop::run(QStringLiteral("xdotool"), arguments).ok();
}

// The same combination as superShift in X11's modifier bits: OtherKeyClient takes these, the
// bindings take the Shortcut flags. The two must stay in step.
constexpr std::uint16_t superShiftMask = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
// X matches a grab against the exact modifier state, so a lock that is on makes a different
// combination. These are the four cases of Lock and Mod2: neither, either one, both.
constexpr std::uint16_t lockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

class HotKeysDesktop : public testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        keys = std::make_unique<XcbHotKeys>(std::make_shared<XConnection>());
        ASSERT_TRUE(keys->isConnected());
        center = std::make_unique<HotKeyCenter>(*keys, store);
    }

    // The order matters: store is built from defaults, and center is handed *keys and store.
    // Members are destroyed in reverse, so center goes before what it was given.
    Defaults defaults;
    ShortcutStore store{defaults};
    std::unique_ptr<XcbHotKeys> keys;
    std::unique_ptr<HotKeyCenter> center;
};

TEST_F(HotKeysDesktop, PressAndReleaseReachTheActions) {
    const ShortcutBinding paste{QStringLiteral("test.paste"), 9001, {}, {9, superShift}}; // ⇧⌘V
    int presses = 0;
    int releases = 0;
    center->bind(
        paste, [&] { ++presses; }, [&] { ++releases; });
    // A refused grab shows here, rather than as a wait for a press that never comes.
    ASSERT_TRUE(store.unavailable().isEmpty());

    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("super+shift+v")}));
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
    // The key is still down: a release counted now would have come with the press.
    EXPECT_EQ(releases, 0);
    // Modifiers let go before the key: the release still belongs to the slot.
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("super"), QStringLiteral("shift")}));
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("v")}));
    ASSERT_TRUE(waitUntil([&] { return releases == 1; }));

    // Caps Lock on changes nothing.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"), QStringLiteral("super+shift+v"),
                         QStringLiteral("Caps_Lock")}));
    // The counters carry over from the first round, so 2 and 2 mean one more press and one more
    // release. The second Caps_Lock turns the lock off again for whatever runs next.
    ASSERT_TRUE(waitUntil([&] { return presses == 2 && releases == 2; }));
}

TEST_F(HotKeysDesktop, ChangedShortcutMovesTheGrabAtOnce) {
    const ShortcutBinding slot{QStringLiteral("test.slot"), 9002, {}, {9, superShift}};         // ⇧⌘V
    const ShortcutBinding sentinel{QStringLiteral("test.sentinel"), 9003, {}, {7, superShift}}; // ⇧⌘X
    int presses = 0;
    bool sentinelPressed = false;
    center->bind(slot, [&] { ++presses; });
    center->bind(sentinel, [&] { sentinelPressed = true; });

    store.set(Shortcut{8, superShift}, slot); // ⇧⌘C
    // Events arrive in order: once the sentinel is in, an old grab would have shown too.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+v"),
                         QStringLiteral("super+shift+c"), QStringLiteral("super+shift+x")}));
    ASSERT_TRUE(waitUntil([&] { return sentinelPressed; }));
    // V went out first and C second; a count of 2 would mean the old and the new combination both
    // fired.
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeysDesktop, CombinationHeldByAnotherClientIsUnavailableUntilItLetsGo) {
    desktop::OtherKeyClient other;
    // Only the variant without locks is taken, so the slot's registration meets one refusal among
    // otherwise free variants.
    ASSERT_TRUE(other.grab(0x7a /* XK_z */, superShiftMask));
    const ShortcutBinding slot{QStringLiteral("test.taken"), 9004, {}, {6, superShift}}; // ⇧⌘Z
    int presses = 0;
    // A settings page's row for it, as the snapping and tools pages build theirs.
    const std::unique_ptr<SettingRow> row(SettingRow::forShortcut(slot, store));
    // The row exists before the slot is bound, so the recorder has to follow a change in the
    // store, not just read it when built.
    const auto* recorder = row->findChild<ShortcutRecorder*>();
    ASSERT_TRUE(recorder);
    center->bind(slot, [&] { ++presses; });
    EXPECT_TRUE(store.unavailable().contains(slot.key));
    EXPECT_TRUE(recorder->isHeld()) << "the row shows the shortcut is held elsewhere";
    EXPECT_FALSE(recorder->mainButton()->icon().isNull());
    // What was grabbed before the refusal was let go again.
    for (const std::uint16_t locks : lockVariants)
        if (locks != 0) {
            EXPECT_TRUE(other.grab(0x7a, superShiftMask | locks)) << locks;
        }

    // This has to come before the reset, which would otherwise meet the same refusal again.
    other.ungrabAll();
    store.reset(slot); // registers again
    EXPECT_FALSE(store.unavailable().contains(slot.key));
    EXPECT_FALSE(recorder->isHeld());
    EXPECT_TRUE(recorder->mainButton()->icon().isNull());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+z")}));
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
}

TEST_F(HotKeysDesktop, StoppedSlotLetsTheCombinationGo) {
    const ShortcutBinding slot{QStringLiteral("test.stopped"), 9005, {}, {5, superShift}}; // ⇧⌘G
    center->bind(slot, [] {});
    desktop::OtherKeyClient other;
    // All four are refused while the slot is bound, which proves that the grabs free after unbind
    // were really held before it.
    for (const std::uint16_t locks : lockVariants)
        EXPECT_FALSE(other.grab(0x67 /* XK_g */, superShiftMask | locks)) << locks;
    center->unbind(slot);
    for (const std::uint16_t locks : lockVariants)
        EXPECT_TRUE(other.grab(0x67 /* XK_g */, superShiftMask | locks)) << locks;
}

TEST(HotKeysWithoutDisplay, EveryRegistrationIsRefused) {
    XcbHotKeys keys(std::make_shared<XConnection>(":999")); // no server there
    EXPECT_FALSE(keys.isConnected());
    EXPECT_FALSE(keys.registerHotKey(1, 9, superShift));
    // Its registration was refused just above, so this id was never held; the call must simply
    // return.
    keys.unregisterHotKey(1);

    Defaults defaults;
    ShortcutStore store(defaults);
    HotKeyCenter center(keys, store);
    const ShortcutBinding slot{QStringLiteral("test.none"), 9006, {}, {9, superShift}};
    center.bind(slot, [] {});
    // The refusal reaches the store just as it does for a combination another client holds.
    EXPECT_TRUE(store.unavailable().contains(slot.key));
}

} // namespace
