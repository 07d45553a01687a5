/*
 * Exercises the store that turns a slot's stored text into the shortcut in force, falling back to
 * the slot's own default when the text is missing or unusable. Every test gets a fresh in-memory
 * Defaults with a ShortcutStore on top, and two counters fed by the store's signals. Changes go in
 * through set and reset, or as raw text written underneath the store, and are read back through
 * shortcut, conflict and the catalogue. A slot must be remembered before its rebinder can run or
 * other slots can clash with it.
 */
#include "Support/Defaults.h"
#include "Support/ShortcutStore.h"

#include <gtest/gtest.h>

using namespace kuvo;

namespace {

// The three slots have different fallbacks, so none clash until a test gives one the shortcut of
// another.
const ShortcutBinding history{QStringLiteral("clipboard.history"),
                              200,
                              QStringLiteral("Clipboard history"),
                              {9, Shortcut::command | Shortcut::shift}};
const ShortcutBinding commandBar{
    QStringLiteral("commandBar.toggle"), 700, QStringLiteral("Command bar"), {49, Shortcut::option}};
const ShortcutBinding mixer{
    QStringLiteral("sound.mixer"), 401, QStringLiteral("Mixer"), {46, Shortcut::control}};

class ShortcutStoreTest : public testing::Test {
protected:
    ShortcutStoreTest() {
        QObject::connect(&store, &ShortcutStore::changed, [this] { ++changes; });
        QObject::connect(&store, &ShortcutStore::unavailableChanged, [this] { ++unavailableChanges; });
    }

    // Writes beneath the store, so a test can plant text of any shape under a slot's key.
    void storeText(const ShortcutBinding& binding, const char* text) {
        defaults.set(QStringLiteral("shortcut.") + binding.key, std::string(text));
    }

    // Must stay declared before store: members are initialised in this order, and store is built
    // from it.
    Defaults defaults; // in memory
    ShortcutStore store{defaults};
    int changes = 0;
    int unavailableChanges = 0;
};

TEST_F(ShortcutStoreTest, ShortcutInForceFollowsTheStoredText) {
    EXPECT_EQ(store.shortcut(history), history.fallback) << "nothing stored";
    // Two numbers make a shortcut: "8:4352" gives key 8 with modifiers 4352, and the doubled colon
    // in "49::2048" is tolerated. One number or three give the fallback, while empty text means no
    // shortcut at all.
    const struct {
        const char* stored;
        std::optional<Shortcut> expected;
    } cases[] = {
        {"", std::nullopt}, // removed by the user
        {"8:4352", Shortcut{8, 4352}},
        {"49::2048", Shortcut{49, 2048}},
        {"abc", history.fallback},
        {"49", history.fallback},
        {"1:2:3", history.fallback},
    };
    for (const auto& c : cases) {
        storeText(history, c.stored);
        EXPECT_EQ(store.shortcut(history), c.expected) << c.stored;
    }
    defaults.set(QStringLiteral("shortcut.clipboard.history"), true); // not text at all
    EXPECT_EQ(store.shortcut(history), history.fallback);
}

TEST_F(ShortcutStoreTest, SetStoresTheTextAnnouncesAndRebinds) {
    int rebinds = 0;
    // On the first set rebinds becomes 1, so changes must already be 1; a rebinder called before
    // the signal would still see 0.
    store.remember(history, [&] {
        ++rebinds;
        EXPECT_EQ(changes, rebinds) << "observers hear of the change before the slot is registered again";
    });

    store.set(Shortcut{8, Shortcut::command}, history);
    EXPECT_EQ(defaults.string(QStringLiteral("shortcut.clipboard.history")), QStringLiteral("8:256"));
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(store.shortcut(history), (Shortcut{8, Shortcut::command}));

    store.set(std::nullopt, history);
    // Removal is kept as empty text. The next check tells it from a missing key, which would give
    // the fallback.
    EXPECT_EQ(defaults.string(QStringLiteral("shortcut.clipboard.history")), QString());
    EXPECT_EQ(store.shortcut(history), std::nullopt);
    // One for each set, so remember itself does not call the rebinder.
    EXPECT_EQ(rebinds, 2);
    EXPECT_EQ(changes, 2);

    store.set(Shortcut{1, 0}, commandBar); // no rebinder: stored only
    EXPECT_EQ(store.shortcut(commandBar), (Shortcut{1, 0}));
    EXPECT_EQ(rebinds, 2);
}

TEST_F(ShortcutStoreTest, ResetBringsTheDefaultBack) {
    int rebinds = 0;
    store.remember(history, [&] { ++rebinds; });
    store.set(std::nullopt, history);

    store.reset(history);
    EXPECT_FALSE(defaults.contains(QStringLiteral("shortcut.clipboard.history")));
    EXPECT_EQ(store.shortcut(history), history.fallback);
    EXPECT_EQ(rebinds, 2);
    EXPECT_EQ(changes, 2);

    store.reset(history); // nothing stored: still announces and rebinds
    EXPECT_EQ(rebinds, 3);
}

TEST_F(ShortcutStoreTest, ConflictNamesTheOtherSlotBothWays) {
    store.remember(history, [] {});
    store.remember(commandBar, [] {});
    store.remember(mixer, [] {});
    EXPECT_FALSE(store.conflict(history));

    // Nothing is stored for history here, so the clash is with its fallback: shortcuts in force
    // are compared, not stored texts.
    store.set(history.fallback, commandBar);
    ASSERT_TRUE(store.conflict(history));
    EXPECT_EQ(store.conflict(history)->key, commandBar.key);
    ASSERT_TRUE(store.conflict(commandBar));
    EXPECT_EQ(store.conflict(commandBar)->key, history.key);

    // Three alike: the first in catalogue order answers.
    store.set(history.fallback, mixer);
    EXPECT_EQ(store.conflict(mixer)->key, history.key);

    // Same key code, other modifiers: no clash.
    store.set(Shortcut{9, Shortcut::command}, commandBar);
    // The mixer still holds history's shortcut and would clash in the next check.
    store.reset(mixer);
    EXPECT_FALSE(store.conflict(history));

    // A slot not yet bound still finds its clash in the catalogue.
    const ShortcutBinding newcomer{QStringLiteral("tools.ocr"), 300, {}, {9, Shortcut::command}};
    EXPECT_EQ(store.conflict(newcomer)->key, commandBar.key);
}

TEST_F(ShortcutStoreTest, RemovedShortcutsNeverClash) {
    store.remember(history, [] {});
    store.remember(commandBar, [] {});
    // Two empty optionals compare equal, so a plain comparison of shortcuts would report a clash
    // here.
    store.set(std::nullopt, history);
    store.set(std::nullopt, commandBar);
    EXPECT_FALSE(store.conflict(history)) << "none against none is no clash";
    EXPECT_FALSE(store.conflict(commandBar));

    store.reset(commandBar);
    const ShortcutBinding sameDefault{QStringLiteral("other"), 1, {}, history.fallback};
    EXPECT_FALSE(store.conflict(sameDefault)) << "a removed slot keeps no shortcut to clash with";
}

TEST_F(ShortcutStoreTest, RememberKeepsTheFirstDeclarationAndTheLastRebinder) {
    int first = 0;
    int second = 0;
    store.remember(history, [&] { ++first; });
    store.remember(commandBar, [] {});
    ShortcutBinding redeclared = history;
    redeclared.title = QStringLiteral("Another title");
    store.remember(redeclared, [&] { ++second; });

    ASSERT_EQ(store.catalogue().size(), 2u);
    EXPECT_EQ(store.catalogue()[0].title, history.title);
    EXPECT_EQ(store.catalogue()[1].key, commandBar.key);

    store.set(Shortcut{1, 0}, history);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    store.forgetRebinder(history.key);
    store.set(Shortcut{2, 0}, history);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(store.catalogue().size(), 2u) << "a forgotten slot stays for clash checks";
}

TEST_F(ShortcutStoreTest, MarkUnavailableSignalsOnlyRealChanges) {
    store.markUnavailable(history, false);
    EXPECT_EQ(unavailableChanges, 0);

    store.markUnavailable(history, true);
    store.markUnavailable(history, true);
    EXPECT_EQ(unavailableChanges, 1);
    EXPECT_TRUE(store.unavailable().contains(history.key));

    store.markUnavailable(commandBar, true);
    store.markUnavailable(history, false);
    EXPECT_EQ(unavailableChanges, 3);
    EXPECT_EQ(store.unavailable(), QSet<QString>{commandBar.key});
    // No shortcut was set, yet each real change of availability also emits changed.
    EXPECT_EQ(changes, 3) << "views redraw on the same occasions";
}

} // namespace
