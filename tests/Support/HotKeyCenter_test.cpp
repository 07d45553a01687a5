/*
 * Tests that the shortcut store and the registered hot keys stay in step through the centre, with
 * a fake in place of the system's registrations. Binding a slot registers its current combination,
 * and a later change in the store reaches the centre through a rebinder, so the registration
 * follows. Refusals travel the other way: the slot's key enters the store's unavailable set, which
 * signals only when it changes. Tests press by combination, as a user would, or by id, to deliver
 * an event to a slot that may have no registration.
 */
#include "Fakes/FakeHotKeys.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kuvo;

namespace {

constexpr std::uint32_t cmdShift = Shortcut::command | Shortcut::shift;

// The last field is the fallback, the combination in effect until the store is given another
// choice for this slot.
const ShortcutBinding history{
    QStringLiteral("clipboard.history"), 200, QStringLiteral("Clipboard history"), {9, cmdShift}};
const ShortcutBinding layout{QStringLiteral("layouts.slot1"),
                             501,
                             QStringLiteral("Layout 1"),
                             {18, Shortcut::control | Shortcut::option}};

class HotKeyCenterTest : public testing::Test {
protected:
    // Connected before a test binds anything, so the first refusal is counted too.
    HotKeyCenterTest() {
        QObject::connect(&store, &ShortcutStore::unavailableChanged, [this] { ++unavailableChanges; });
    }

    // Goes by the combination and gives the id of the slot that holds it, or nothing when no slot
    // does.
    std::optional<std::uint32_t> press(Shortcut s) { return keys.press(s.keyCode, s.modifiers); }
    std::optional<std::uint32_t> release(Shortcut s) { return keys.release(s.keyCode, s.modifiers); }
    std::optional<FakeHotKeys::Combination> registered(const ShortcutBinding& b) const {
        return keys.registration(b.hotKeyID);
    }
    static FakeHotKeys::Combination combination(Shortcut s) { return {s.keyCode, s.modifiers}; }

    Defaults defaults;
    ShortcutStore store{defaults};
    FakeHotKeys keys;
    // Declared after the keys and the store it refers to, so it is destroyed before them. The
    // pointer lets a test end the centre early while those two live on.
    std::unique_ptr<HotKeyCenter> center = std::make_unique<HotKeyCenter>(keys, store);
    int presses = 0;
    int releases = 0;
    int unavailableChanges = 0;
};

TEST_F(HotKeyCenterTest, BindRegistersTheDefaultAndRunsTheHandlerOnPress) {
    center->bind(history, [&] { ++presses; });
    EXPECT_EQ(registered(history), combination(history.fallback));
    EXPECT_EQ(press(history.fallback), history.hotKeyID);
    EXPECT_EQ(press(history.fallback), history.hotKeyID);
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(store.unavailable().isEmpty());
    // Binding also enters the slot in the store's catalogue, which the conflict checks in later
    // tests rely on.
    ASSERT_EQ(store.catalogue().size(), 1u);
    EXPECT_EQ(store.catalogue()[0].key, history.key);
}

TEST_F(HotKeyCenterTest, SetReRegistersAtOnce) {
    center->bind(history, [&] { ++presses; });
    const Shortcut moved{8, Shortcut::control};
    // The test does not call the centre here. The store alone brings about the new registration,
    // and it is in place when set returns.
    store.set(moved, history);

    EXPECT_EQ(registered(history), combination(moved));
    EXPECT_FALSE(press(history.fallback)) << "the old combination is let go";
    EXPECT_EQ(press(moved), history.hotKeyID);
    EXPECT_EQ(presses, 1);

    store.reset(history);
    EXPECT_EQ(registered(history), combination(history.fallback));
}

TEST_F(HotKeyCenterTest, RemovingTheShortcutUnregistersWithoutMarkingUnavailable) {
    // Refused first, so that the slot carries an unavailable mark which the removal has to clear.
    keys.refuse(history.fallback.keyCode, history.fallback.modifiers);
    center->bind(history, [&] { ++presses; });
    ASSERT_TRUE(store.unavailable().contains(history.key));

    // An empty shortcut means that the user wants none. That differs from reset, which goes back
    // to the fallback.
    store.set(std::nullopt, history);
    EXPECT_FALSE(registered(history));
    EXPECT_FALSE(store.unavailable().contains(history.key));
    keys.pressId(history.hotKeyID); // a stray event finds no action
    EXPECT_EQ(presses, 0);

    keys.allow(history.fallback.keyCode, history.fallback.modifiers);
    store.reset(history); // the slot comes back with its actions
    EXPECT_EQ(press(history.fallback), history.hotKeyID);
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeyCenterTest, BindingTheSameIdTwiceReplacesRegistrationAndActions) {
    int firstPresses = 0;
    int firstReleases = 0;
    center->bind(
        layout, [&] { ++firstPresses; }, [&] { ++firstReleases; });
    // Counted between the two bindings, so the one extra call below belongs to the second.
    const int unregistersBefore = keys.unregisterCalls();
    // Bound without a release action this time, so a release must now do nothing instead of
    // running the old one.
    center->bind(layout, [&] { ++presses; });

    EXPECT_EQ(keys.unregisterCalls(), unregistersBefore + 1) << "the old registration is let go first";
    EXPECT_EQ(keys.registrations().size(), 1u);
    keys.pressId(layout.hotKeyID);
    keys.releaseId(layout.hotKeyID);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(firstPresses, 0);
    EXPECT_EQ(firstReleases, 0) << "the release action went with the first binding";
    EXPECT_EQ(store.catalogue().size(), 1u);
}

TEST_F(HotKeyCenterTest, ReleaseRunsOnlyForSlotsBoundWithAReleaseAction) {
    center->bind(
        layout, [&] { ++presses; }, [&] { ++releases; });
    center->bind(history, [&] { ++presses; });

    press(layout.fallback);
    EXPECT_EQ(releases, 0);
    release(layout.fallback);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);

    // This slot has no release action, so its release passes without effect and the count stays at
    // 1.
    press(history.fallback);
    release(history.fallback);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 1);

    store.set(Shortcut{19, Shortcut::control}, layout); // the rebinder keeps the release action
    press(Shortcut{19, Shortcut::control});
    release(Shortcut{19, Shortcut::control});
    EXPECT_EQ(releases, 2);
}

TEST_F(HotKeyCenterTest, RefusedShortcutIsUnavailableUntilARegistrationSucceeds) {
    // Set up before the binding, because binding is what tries to register.
    keys.refuse(history.fallback.keyCode, history.fallback.modifiers);
    center->bind(history, [&] { ++presses; });
    EXPECT_TRUE(store.unavailable().contains(history.key));
    EXPECT_EQ(unavailableChanges, 1);
    EXPECT_FALSE(press(history.fallback));

    center->bind(history, [&] { ++presses; }); // refused again: no new announcement
    EXPECT_EQ(unavailableChanges, 1);

    // The user picks another combination.
    store.set(Shortcut{11, cmdShift}, history);
    EXPECT_FALSE(store.unavailable().contains(history.key));
    // One signal came when the key entered the set and one when it left. The repeated refusal in
    // between changed nothing.
    EXPECT_EQ(unavailableChanges, 2);

    // The other application lets go and the default is chosen again.
    keys.allow(history.fallback.keyCode, history.fallback.modifiers);
    store.reset(history);
    EXPECT_FALSE(store.unavailable().contains(history.key));
    EXPECT_EQ(press(history.fallback), history.hotKeyID);
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeyCenterTest, TwoSlotsOfTheProgramOnOneCombination) {
    center->bind(history, [] {});
    // Another key and id on the same combination. The first slot keeps the registration, the
    // second is marked unavailable, and the conflict names the slot that is in the way.
    const ShortcutBinding same{QStringLiteral("tools.ocr"), 300, {}, history.fallback};
    center->bind(same, [] {});
    EXPECT_TRUE(store.unavailable().contains(same.key));
    EXPECT_EQ(store.conflict(same)->key, history.key);
    EXPECT_EQ(press(history.fallback), history.hotKeyID);
}

TEST_F(HotKeyCenterTest, UnbindDropsRegistrationActionsAndRebinderButKeepsTheCatalogue) {
    // Only the layout slot is refused, so the first of the two signals is its mark being set and
    // the second is unbind clearing it.
    keys.refuse(layout.fallback.keyCode, layout.fallback.modifiers);
    center->bind(
        layout, [&] { ++presses; }, [&] { ++releases; });
    center->bind(history, [&] { ++presses; });
    ASSERT_EQ(unavailableChanges, 1);

    center->unbind(layout);
    center->unbind(history);
    EXPECT_TRUE(keys.registrations().empty());
    EXPECT_TRUE(store.unavailable().isEmpty());
    EXPECT_EQ(unavailableChanges, 2);

    // Events sent by id get past the missing registration, so they show that the actions
    // themselves are gone.
    keys.pressId(history.hotKeyID);
    keys.pressId(layout.hotKeyID);
    keys.releaseId(layout.hotKeyID);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(releases, 0);

    const int registersBefore = keys.registerCalls();
    store.set(Shortcut{1, 0}, history);
    EXPECT_EQ(keys.registerCalls(), registersBefore) << "a stopped module's slot is not registered again";
    EXPECT_EQ(store.catalogue().size(), 2u);
    // The choice stored after unbinding still counts in conflict checks, because the catalogue
    // kept the slot.
    const ShortcutBinding clash{QStringLiteral("x"), 9, {}, Shortcut{1, 0}};
    EXPECT_EQ(store.conflict(clash)->key, history.key);
}

TEST_F(HotKeyCenterTest, ActionMayRebindOrUnbindItsOwnSlot) {
    // The captures are used after the action replaced itself; large enough to live on the heap.
    const QString label = QStringLiteral("rebinding from inside");
    // The store's set rebinds the slot while this action is still running. The centre must keep
    // the running function alive until it returns, or reading `label` afterwards would use freed
    // memory.
    center->bind(history, [this, label] {
        store.set(Shortcut{8, Shortcut::command}, history); // replaces this very action
        presses += label.isEmpty() ? 0 : 1;
    });
    press(history.fallback);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(press(Shortcut{8, Shortcut::command}), history.hotKeyID);
    EXPECT_EQ(presses, 2);

    center->bind(
        layout, [] {},
        [this, label] {
            // The same demand on the release side, where the slot disappears altogether instead of
            // being replaced.
            center->unbind(layout);
            releases += label.isEmpty() ? 0 : 1;
        });
    keys.releaseId(layout.hotKeyID);
    EXPECT_FALSE(registered(layout));
    EXPECT_EQ(releases, 1);
}

TEST_F(HotKeyCenterTest, CentreGoneLeavesNoRegistrationsAndHarmlessRebinders) {
    center->bind(history, [&] { ++presses; });
    // The store outlives the centre and may still hold the slot's rebinder, so a later set must
    // cope with a centre that is gone.
    center.reset();
    EXPECT_TRUE(keys.registrations().empty());

    store.set(Shortcut{8, Shortcut::command}, history); // the rebinder finds no centre
    EXPECT_TRUE(keys.registrations().empty());
    keys.pressId(history.hotKeyID);
    EXPECT_EQ(presses, 0);
}

} // namespace
