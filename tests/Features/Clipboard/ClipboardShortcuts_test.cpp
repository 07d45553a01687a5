/*
 * Follows the module's two global shortcuts from their defaults through every change that binds or
 * unbinds them. The tests start and stop the module or change a setting, then compare the fake hot
 * keys' whole table of registrations, so a leftover binding fails as surely as a missing one.
 * Later tests press the keys and watch the panel, the clipboard and the sent key events. The last
 * one checks that stopping affects neither the list nor a save already due.
 */
#include "ClipboardFeatureFixture.h"
#include "Features/Clipboard/ClipboardPanelController.h"

#include <QCoreApplication>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

using Combination = FakeHotKeys::Combination;
using Registrations = std::map<std::uint32_t, Combination>;

// Written out here and not taken from the module's bindings, so a changed default is noticed.
constexpr Combination historyDefault{9, Shortcut::command | Shortcut::shift};                  // ⇧⌘V
constexpr Combination plainDefault{9, Shortcut::command | Shortcut::shift | Shortcut::option}; // ⌥⇧⌘V

class ClipboardShortcutsTest : public ClipboardFeatureFixture {
protected:
    // The table maps each hot key's id to the combination it is bound to.
    const Registrations& registered() const { return test.hotKeys->registrations(); }
};

} // namespace

// The modifiers are sums of bits: 0x300 is command 0x100 and shift 0x200, and option adds 0x800 to
// make 0xB00. The key names also form the settings keys, so renaming one would lose a stored
// shortcut.
TEST_F(ClipboardShortcutsTest, TheTwoSlots) {
    const ShortcutBinding& history = ClipboardFeature::historyShortcut();
    const ShortcutBinding& plain = ClipboardFeature::plainShortcut();
    EXPECT_EQ(history.key, "clipboard.history");
    EXPECT_EQ(history.hotKeyID, 200u);
    EXPECT_EQ(history.fallback, (Shortcut{9, 0x300}));
    EXPECT_EQ(plain.key, "clipboard.pastePlain");
    EXPECT_EQ(plain.hotKeyID, 201u);
    EXPECT_EQ(plain.fallback, (Shortcut{9, 0xB00}));
}

TEST_F(ClipboardShortcutsTest, StartBindsBothAndStopUnbindsThem) {
    EXPECT_TRUE(registered().empty()) << "creating the module binds nothing";
    feature->start();
    EXPECT_EQ(registered(), (Registrations{{200, historyDefault}, {201, plainDefault}}));
    // A press gives back the id of the binding it reached, and nothing when the combination is not
    // bound.
    EXPECT_EQ(test.hotKeys->press(9, historyDefault.modifiers), 200u);
    EXPECT_EQ(test.hotKeys->press(9, plainDefault.modifiers), 201u);
    ASSERT_EQ(test.shortcuts.catalogue().size(), 2u);
    EXPECT_EQ(test.shortcuts.catalogue()[0].key, "clipboard.history");

    // Twice, so that switching back on is shown to work after an earlier round as well.
    for (int round = 0; round < 2; ++round) {
        feature->setEnabled(false);
        EXPECT_TRUE(registered().empty());
        EXPECT_FALSE(test.hotKeys->press(9, historyDefault.modifiers));
        feature->setEnabled(true);
        EXPECT_EQ(registered(), (Registrations{{200, historyDefault}, {201, plainDefault}}));
    }
}

TEST_F(ClipboardShortcutsTest, StoredShortcutsApplyAndAChangeRebinds) {
    // Stored as key code and modifiers in decimal: 11:256 becomes key 11 with 0x100.
    test.defaults.set(QStringLiteral("shortcut.clipboard.history"), "11:256"); // ⌘B
    test.defaults.set(QStringLiteral("shortcut.clipboard.pastePlain"), "");    // removed
    // Creates the module again now that the settings are in place.
    make();
    feature->start();
    EXPECT_EQ(registered(), (Registrations{{200, {11, 0x100}}}));
    // A slot without a shortcut was never tried, so it must not be reported as refused.
    EXPECT_TRUE(test.shortcuts.unavailable().isEmpty());

    test.shortcuts.set(Shortcut{8, Shortcut::command | Shortcut::control},
                       ClipboardFeature::historyShortcut());
    EXPECT_EQ(registered(), (Registrations{{200, {8, 0x1100}}})) << "re-registered at once";
    EXPECT_FALSE(test.hotKeys->press(11, 0x100)) << "the old combination no longer works";
    // Resetting brings back the default, and the slot that had no binding is registered at once.
    test.shortcuts.reset(ClipboardFeature::plainShortcut());
    EXPECT_EQ(registered(), (Registrations{{200, {8, 0x1100}}, {201, plainDefault}}));

    // Changed while switched off: nothing is registered until the module starts again.
    feature->setEnabled(false);
    test.shortcuts.set(Shortcut{7, Shortcut::command}, ClipboardFeature::historyShortcut());
    EXPECT_TRUE(registered().empty());
    feature->setEnabled(true);
    EXPECT_EQ(registered(), (Registrations{{200, {7, 0x100}}, {201, plainDefault}}));
}

TEST_F(ClipboardShortcutsTest, PlainPasteFollowsItsSettingOnlyWhileEnabled) {
    feature->start();
    feature->setPlainPasteEnabled(false);
    EXPECT_EQ(registered(), (Registrations{{200, historyDefault}}));
    feature->setPlainPasteEnabled(true);
    EXPECT_EQ(registered(), (Registrations{{200, historyDefault}, {201, plainDefault}}));

    feature->setEnabled(false);
    feature->setPlainPasteEnabled(false);
    feature->setPlainPasteEnabled(true);
    // Three changes while off, ending on false: none may register anything, and the last is the
    // one that counts at the next start.
    feature->setPlainPasteEnabled(false);
    EXPECT_TRUE(registered().empty()) << "while switched off the choice is only stored";
    EXPECT_EQ(test.defaults.boolean(QStringLiteral("clipboard.plainPaste")), false);
    feature->setEnabled(true);
    EXPECT_EQ(registered(), (Registrations{{200, historyDefault}})) << "only the history shortcut";
}

TEST_F(ClipboardShortcutsTest, ARefusedShortcutIsMarkedAndTheRestWorks) {
    // The fake turns down this one combination, as a system does when another program already
    // holds it.
    test.hotKeys->refuse(historyDefault.keyCode, historyDefault.modifiers);
    feature->start();
    EXPECT_EQ(registered(), (Registrations{{201, plainDefault}}));
    EXPECT_EQ(test.shortcuts.unavailable(), (QSet<QString>{"clipboard.history"}));
    feature->stop();
    EXPECT_TRUE(test.shortcuts.unavailable().isEmpty()) << "a stopped module's slots are not reported";
}

// An Escape that only cleared the search leaves the panel open: the shortcut then opens it afresh rather
// than closing it, so every press shows the history. The menu's toggle still closes an open panel.
TEST_F(ClipboardShortcutsTest, TheHistoryShortcutAlwaysLeavesThePanelOpen) {
    feature->start();
    ClipboardPanelController& panel = feature->panel();
    // Each round leaves the panel open, so from the second press on the shortcut meets a panel
    // that is already visible.
    for (int press = 0; press < 3; ++press) {
        test.hotKeys->pressId(200);
        ASSERT_TRUE(panel.isVisible()) << "press " << press;
        EXPECT_TRUE(panel.query().isEmpty());
        panel.perform({PanelKey::Kind::type, 0, QStringLiteral("tw")});
        // Goes through the real key map. With "tw" in the query, code 53 gives clearQuery; with an
        // empty one it would give close and hide the panel.
        panel.perform(
            PanelKey::action(53, 0, std::nullopt, panel.query().isEmpty(), int(panel.items().size())));
        EXPECT_TRUE(panel.isVisible()) << "Escape cleared the search only";
    }
    feature->togglePanel();
    EXPECT_FALSE(panel.isVisible());
}

// The bound actions hold the module weakly: a press after it is gone does nothing (ASan watches the
// memory; the clipboard and the keyboard show that nothing ran).
TEST_F(ClipboardShortcutsTest, PressesAfterTheModuleIsGoneAreHarmless) {
    test.pasteboard->copyText(QStringLiteral("copied"));
    feature->start();
    const int readsBefore = test.pasteboard->reads;
    // Pressed once while the module lives, to prove that this shortcut has an effect that the
    // counts can show.
    test.hotKeys->pressId(201);
    ASSERT_GT(test.pasteboard->reads, readsBefore) << "a live module's plain paste reads the clipboard";
    // Leaves the panel open, so the module is destroyed with it showing.
    test.hotKeys->pressId(200);
    QCoreApplication::processEvents();
    feature.reset();

    // The counts are taken after the module is gone, so whatever its end may cause is not mistaken
    // for the effect of a press.
    const int reads = test.pasteboard->reads;
    const std::size_t writes = test.pasteboard->writes.size();
    const std::size_t keys = test.keyEvents->sent.size();
    test.hotKeys->pressId(200);
    test.hotKeys->pressId(201);
    // Changing a shortcut makes the registry bind again, which must not bring the dead module's
    // action back to life.
    test.shortcuts.set(Shortcut{7, Shortcut::command}, ClipboardFeature::historyShortcut());
    test.hotKeys->pressId(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(test.pasteboard->reads, reads);
    EXPECT_EQ(test.pasteboard->writes.size(), writes);
    EXPECT_EQ(test.keyEvents->sent.size(), keys);
}

// Stopping leaves the list and the store alone: a pending save still runs, and starting again keeps the
// list.
TEST_F(ClipboardShortcutsTest, StopKeepsTheListAndThePendingSave) {
    // Answers the load with an empty history, so the list holds just the entry inserted below.
    store->deliver({});
    feature->setPersist(true);
    feature->start();
    ClipItem copy;
    copy.content = QStringLiteral("copied");
    feature->insert(copy);
    // Counted after the insert but before the delay has passed, so the save still to come is the
    // one extra.
    const auto saves = store->saved.size();
    feature->setEnabled(false);
    // The delay runs out while the module is off, and the save must still hold the copied entry.
    test.scheduler->advance(ClipboardFeature::saveDelay);
    ASSERT_EQ(store->saved.size(), saves + 1);
    EXPECT_EQ(store->saved.back().history->size(), 1u);
    feature->setEnabled(true);
    EXPECT_EQ(feature->items().size(), 1u);
    EXPECT_EQ(store->loads, 1) << "the history is loaded once, at creation";
}
