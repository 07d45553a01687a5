#include "ClipboardFeatureFixture.h"

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

ClipItem text(const QString& value, int secondsAgo = 0, bool pinned = false) {
    ClipItem item;
    item.content = value;
    item.date = ClipItem::Time(std::chrono::seconds(1'800'000'000 - secondsAgo));
    item.pinned = pinned;
    return item;
}

QStringList texts(const std::vector<ClipItem>& items) {
    QStringList result;
    for (const ClipItem& item : items)
        result.append(item.text());
    return result;
}

class ClipboardFeatureTest : public ClipboardFeatureFixture {
protected:
    // What the load brings, then the debounce run out.
    void loadAndSettle(std::vector<ClipItem> loaded = {}) {
        store->deliver(std::move(loaded));
        test.scheduler->advance(ClipboardFeature::saveDelay);
    }
};

} // namespace

TEST_F(ClipboardFeatureTest, SettingsWithNothingStored) {
    EXPECT_TRUE(feature->isEnabled());
    EXPECT_EQ(feature->maxItems(), 40);
    EXPECT_TRUE(feature->plainPasteEnabled());
    EXPECT_FALSE(feature->cleanURLs());
    EXPECT_FALSE(feature->persist());
    EXPECT_TRUE(feature->ignoreKnownPasswordManagers());
    EXPECT_TRUE(feature->exclusions().contains(QStringLiteral("com.apple.passwords")));
    EXPECT_EQ(store->loads, 1) << "the load starts at creation";
    EXPECT_FALSE(store->loadPersist);

    test.defaults.set(QStringLiteral("clipboard.maxItems"), 0);
    test.defaults.set(QStringLiteral("clipboard.persist"), true);
    make();
    EXPECT_EQ(feature->maxItems(), 40) << "a stored 0 reads as 40";
    EXPECT_TRUE(store->loadPersist);
}

TEST_F(ClipboardFeatureTest, TrimKeepsPinsAndDropsTheOldestUnpinned) {
    loadAndSettle();
    std::vector<ClipItem> items;
    for (int pin = 0; pin < 3; ++pin)
        items.push_back(text(QStringLiteral("pin %1").arg(pin), 1000 + pin, true));
    for (int index = 0; index < 40; ++index)
        items.push_back(text(QString::number(index), 100 + index));
    feature->setItems(items);
    feature->insert(text(QStringLiteral("new")));
    ASSERT_EQ(feature->items().size(), 43u);
    EXPECT_EQ(feature->items()[3].text(), QStringLiteral("new"))
        << "a new entry goes to the top of the unpinned";
    EXPECT_EQ(feature->items().back().text(), QStringLiteral("38")) << "the last unpinned entry went";

    feature->setMaxItems(100);
    feature->setMaxItems(20);
    ASSERT_EQ(feature->items().size(), 23u);
    EXPECT_EQ(feature->items().back().text(), QStringLiteral("18"));
    EXPECT_EQ(test.defaults.object(QStringLiteral("clipboard.maxItems")), Defaults::Json(20));

    // Pins in the middle of the list still never count nor go.
    auto mixed = ClipboardFeature::trimmed({text("a"), text("p", 0, true), text("b"), text("c")}, 1);
    EXPECT_EQ(texts(mixed), (QStringList{"a", "p"}));
}

TEST_F(ClipboardFeatureTest, PinningMovesBetweenGroupsByDate) {
    loadAndSettle();
    feature->setItems(
        {text("old pin", 50, true), text("young pin", 5, true), text("a", 1), text("b", 20), text("c", 60)});
    feature->togglePin(feature->items()[3]); // b, 20 s old, lands between the two pins
    EXPECT_EQ(texts(feature->items()), (QStringList{"young pin", "b", "old pin", "a", "c"}));
    EXPECT_TRUE(feature->items()[1].pinned);
    feature->togglePin(feature->items()[0]); // the young pin back among the unpinned, by its date
    EXPECT_EQ(texts(feature->items()), (QStringList{"b", "old pin", "a", "young pin", "c"}));

    const auto before = feature->items();
    feature->togglePin(text("not in the list"));
    EXPECT_EQ(texts(feature->items()), texts(before));

    // Equal dates keep their order within each group.
    auto stable =
        ClipboardFeature::sorted({text("x", 3), text("p1", 9, true), text("y", 3), text("p2", 9, true)});
    EXPECT_EQ(texts(stable), (QStringList{"p1", "p2", "x", "y"}));

    feature->clear();
    EXPECT_EQ(texts(feature->items()), (QStringList{"b", "old pin"}));
}

TEST_F(ClipboardFeatureTest, ExclusionListIsStoredNormalised) {
    EXPECT_TRUE(feature->excludeApp(QStringLiteral("  Com.Example.App \n")));
    EXPECT_FALSE(feature->excludeApp(QStringLiteral("com.example.app")));
    EXPECT_FALSE(feature->excludeApp(QStringLiteral("   ")));
    EXPECT_EQ(feature->excludedApps(), QStringList{"com.example.app"});
    EXPECT_EQ(test.defaults.object(QStringLiteral("clipboard.excludedApps")),
              Defaults::Json::array({"com.example.app"}));
    EXPECT_TRUE(feature->exclusions().contains(QStringLiteral("com.example.app")));

    feature->setIgnoreKnownPasswordManagers(false);
    EXPECT_FALSE(feature->exclusions().contains(QStringLiteral("com.1password.1password")));
    feature->stopExcluding(QStringLiteral(" COM.example.APP"));
    EXPECT_TRUE(feature->excludedApps().isEmpty());
    EXPECT_TRUE(feature->exclusions().isEmpty());
}

TEST_F(ClipboardFeatureTest, SavesAreDebouncedAndOnlyWhenSomethingIsKept) {
    loadAndSettle();
    feature->insert(text("not kept"));
    test.scheduler->advance(5s);
    EXPECT_TRUE(store->saved.empty()) << "no persistence and no pins: nothing to write";

    feature->setPersist(true);
    ASSERT_EQ(store->saved.size(), 1u) << "turning persistence on saves at once";
    EXPECT_TRUE(store->saved[0].history);
    for (int copy = 0; copy < 5; ++copy) {
        feature->insert(text(QStringLiteral("copy %1").arg(copy)));
        test.scheduler->advance(200ms);
    }
    EXPECT_EQ(store->saved.size(), 1u);
    test.scheduler->advance(799ms);
    EXPECT_EQ(store->saved.size(), 1u);
    test.scheduler->advance(1ms);
    ASSERT_EQ(store->saved.size(), 2u) << "one save, 1.0 s after the last of five copies";
    EXPECT_EQ(store->saved[1].history->size(), 6u);

    feature->insert(text("pending"));
    feature->setPersist(false);
    ASSERT_EQ(store->saved.size(), 3u);
    EXPECT_FALSE(store->saved[2].history) << "without persistence only pins go to the store";
    test.scheduler->advance(5s);
    EXPECT_EQ(store->saved.size(), 3u) << "the pending save was cancelled";

    feature->togglePin(feature->items()[0]);
    test.scheduler->advance(1s);
    ASSERT_EQ(store->saved.size(), 4u);
    EXPECT_EQ(store->saved[3].pins.size(), 1u);
    feature->togglePin(feature->items()[0]);
    test.scheduler->advance(1s);
    ASSERT_EQ(store->saved.size(), 5u) << "unpinning the last pin still updates the saved pins";
    EXPECT_TRUE(store->saved[4].pins.empty());
    feature->insert(text("again not kept"));
    test.scheduler->advance(5s);
    EXPECT_EQ(store->saved.size(), 5u);
}

TEST_F(ClipboardFeatureTest, CopiesMadeDuringTheLoadAreMerged) {
    feature->setPersist(true);
    EXPECT_TRUE(store->saved.empty()) << "a save asked for before the load waits for it";
    feature->insert(text("copied meanwhile", 1));
    feature->insert(text("loaded and copied again", 0));
    feature->insert(text("repeats a pin", 0));
    test.scheduler->advance(5s);
    EXPECT_TRUE(store->saved.empty());

    const ClipItem older = text("loaded", 30);
    std::vector<ClipItem> loaded{text("repeats a pin", 100, true), older,
                                 text("loaded and copied again", 40)};
    store->deliver(loaded);
    EXPECT_EQ(texts(feature->items()),
              (QStringList{"repeats a pin", "loaded and copied again", "copied meanwhile", "loaded"}));
    EXPECT_EQ(feature->items()[1].date, text("", 0).date) << "the newer copy stays";
    test.scheduler->advance(1s);
    ASSERT_EQ(store->saved.size(), 1u);
    EXPECT_EQ(store->saved[0].history->size(), 3u);

    // A current entry whose id was loaded gives way to the loaded one.
    ClipItem same = older;
    same.content = QStringLiteral("edited");
    auto merged = ClipboardFeature::merge({older}, {same});
    EXPECT_EQ(texts(merged.items), QStringList{"loaded"});
    EXPECT_TRUE(merged.copiedMeanwhile.empty());
    // Images are never the same as anything.
    ClipItem image;
    image.content = QImage(2, 2, QImage::Format_ARGB32);
    EXPECT_EQ(
        ClipboardFeature::merge({image}, {ClipItem{QUuid::createUuid(), image.content, {}, false, false}})
            .items.size(),
        2u);
}

TEST_F(ClipboardFeatureTest, AnEmptyLoadLeavesTheListAndSavesOnlyIfCopied) {
    feature->setPersist(true);
    store->deliver({});
    test.scheduler->advance(5s);
    ASSERT_EQ(store->saved.size(), 1u) << "the save asked for during the load";
    make();
    feature->insert(text("copied", 1));
    store->deliver({});
    EXPECT_EQ(texts(feature->items()), QStringList{"copied"});
    test.scheduler->advance(1s);
    EXPECT_EQ(store->saved.size(), 1u) << "a copy made during an empty load is saved";
}

TEST_F(ClipboardFeatureTest, ClearingBeforeTheLoadDropsLoadedUnpinnedEntries) {
    feature->setPersist(true);
    feature->insert(text("copied", 1));
    feature->insert(text("pinned copy", 2));
    feature->togglePin(feature->items()[0]);
    feature->clear();
    EXPECT_EQ(texts(feature->items()), QStringList{"pinned copy"});
    store->deliver({text("old pin", 100, true), text("old entry", 50)});
    EXPECT_EQ(texts(feature->items()), (QStringList{"pinned copy", "old pin"}));
    test.scheduler->advance(1s);
    ASSERT_EQ(store->saved.size(), 1u) << "a clear before the load makes a save necessary";
    EXPECT_EQ(store->saved[0].pins.size(), 2u);
    EXPECT_TRUE(store->saved[0].history->empty());
}

TEST_F(ClipboardFeatureTest, FinishWritesRunsThePendingSaveAndWaits) {
    loadAndSettle();
    feature->setPersist(true);
    feature->insert(text("half a second before quitting"));
    test.scheduler->advance(500ms);
    const auto before = store->saved.size();
    feature->finishWrites(2.0);
    ASSERT_EQ(store->saved.size(), before + 1);
    EXPECT_EQ(store->saved.back().history->size(), 1u);
    EXPECT_EQ(store->flushes, std::vector<double>{2.0});
    test.scheduler->advance(5s);
    EXPECT_EQ(store->saved.size(), before + 1) << "the debounced save does not run again";

    feature->insert(text("copied as the program quits"));
    feature->prepareForQuit();
    EXPECT_EQ(store->saved.size(), before + 2);
    EXPECT_EQ(store->quitFinishes, 1) << "the quit's own bounds, not the long wait";
}

// Quitting before the load arrived: what was copied meanwhile is merged with the disk and written.
TEST_F(ClipboardFeatureTest, FinishWritesBeforeTheLoadMergesWithTheDisk) {
    feature->setPersist(true);
    feature->insert(text("copied before the load", 1));
    feature->insert(text("also on disk", 0));
    feature->finishWrites(2.0);
    EXPECT_TRUE(store->saved.empty());
    ASSERT_TRUE(store->pendingOver);
    EXPECT_EQ(store->overPersist, true);
    auto snapshot =
        store->pendingOver({text("pin on disk", 100, true), text("also on disk", 50), text("older", 60)});
    EXPECT_EQ(texts(snapshot.pins), QStringList{"pin on disk"});
    ASSERT_TRUE(snapshot.history);
    EXPECT_EQ(texts(*snapshot.history), (QStringList{"also on disk", "copied before the load", "older"}));
    EXPECT_EQ(store->flushes.size(), 1u);

    // Persistence off and no pins: nothing was asked to be saved, nothing is written.
    test.defaults.set(QStringLiteral("clipboard.persist"), false);
    make();
    feature->insert(text("not kept"));
    feature->finishWrites(2.0);
    EXPECT_FALSE(store->pendingOver);
}

TEST_F(ClipboardFeatureTest, UnreadableHistoryFollowsTheStore) {
    store->unreadable = {folder.filePath("pins.enc.ilegivel-1")};
    store->deliver({});
    EXPECT_TRUE(feature->hasUnreadableHistory());
    store->unreadable.clear();
    ASSERT_TRUE(store->onSetAside);
    store->onSetAside();
    EXPECT_FALSE(feature->hasUnreadableHistory());
}

// Started before the keyring: once it comes up, what is sealed on disk joins what was copied meanwhile, and
// all of it is saved.
TEST_F(ClipboardFeatureTest, AKeychainThatComesUpLateLoadsAndSavesAgain) {
    feature->setPersist(true);
    loadAndSettle();
    feature->insert(text("copied meanwhile", 1));
    test.scheduler->advance(5s);
    const std::size_t savedBefore = store->saved.size();

    Q_EMIT store->keychainReturned();
    EXPECT_EQ(store->loads, 2);
    store->deliver({text("sealed before", 100)});
    EXPECT_EQ(texts(feature->items()), (QStringList{"copied meanwhile", "sealed before"}));
    test.scheduler->advance(5s);
    ASSERT_EQ(store->saved.size(), savedBefore + 1);
    EXPECT_EQ(store->saved.back().history->size(), 2u);
}
