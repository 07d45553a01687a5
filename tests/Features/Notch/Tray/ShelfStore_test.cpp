// The tray store: adding, the cap of 20, retention and pruning, the stored form and what it does with a
// stored value it cannot use.

#include "Fakes/HostileFiles.h"
#include "Features/Notch/Tray/DroppedFiles.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "Support/Defaults.h"
#include "Support/ReferenceDate.h"

#include <QDir>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// A fixed time that is passed in wherever the store needs the present, so ages come out exact to
// the second and do not depend on when the tests run.
const auto kNow = std::chrono::system_clock::time_point(1'800'000'000s);

QUrl fileAt(const QString& path) {
    return QUrl::fromLocalFile(path);
}

QStringList pathsOf(const ShelfStore& store) {
    QStringList paths;
    for (const ShelfEntry& entry : store.entries())
        paths << entry.path;
    return paths;
}

std::string storedText(const Defaults& defaults) {
    const auto stored = defaults.object(QString::fromUtf8(ShelfStore::entriesKey));
    return stored && stored->is_string() ? stored->get<std::string>() : std::string("<none>");
}

class ShelfStoreTest : public ::testing::Test {
protected:
    // Each call builds a new store over the same settings, as a restart would. The file check
    // looks into missing at the time it is called, so a path added there later counts for a store
    // that already exists.
    std::unique_ptr<ShelfStore> makeStore() {
        return std::make_unique<ShelfStore>(
            defaults, [this](const QString& path) { return !missing.contains(path); }, standard, kNow);
    }
    // Two separate settings: the entries are stored in this one and the retention in standard, so
    // tests can change either alone.
    Defaults defaults;
    Defaults standard;
    QSet<QString> missing;
};

TEST_F(ShelfStoreTest, AddingKeepsTheNewestTwentyInTheOrderGiven) {
    auto store = makeStore();
    // One add per file, so each goes in front of the one before and /old/18 ends up first.
    for (int i = 0; i < 19; ++i)
        store->add({fileAt(QStringLiteral("/old/%1").arg(i))}, kNow);
    // The repeated /new/a counts once, so three files join the 19. That makes 22, and the cap
    // drops the two oldest, /old/0 and /old/1.
    store->add({fileAt("/new/a"), fileAt("/new/b"), fileAt("/new/a"), fileAt("/new/c")}, kNow + 1s);
    const QStringList paths = pathsOf(*store);
    ASSERT_EQ(paths.size(), 20);
    EXPECT_EQ(paths.mid(0, 3), (QStringList{"/new/a", "/new/b", "/new/c"}));
    EXPECT_EQ(paths[3], "/old/18");
    EXPECT_EQ(paths[19], "/old/2");

    // Added again: moved to the front with the new date, never twice.
    store->add({fileAt("/old/10")}, kNow + 2s);
    EXPECT_EQ(pathsOf(*store).count("/old/10"), 1);
    EXPECT_EQ(store->entries().front(), (ShelfEntry{"/old/10", kNow + 2s}));
}

TEST_F(ShelfStoreTest, TenThousandFilesLeaveTwenty) {
    auto store = makeStore();
    QList<QUrl> urls;
    for (int i = 0; i < 10000; ++i)
        urls << fileAt(QStringLiteral("/many/%1").arg(i));
    // Files given in one call keep their order, so the cap cuts the end of the list and the first
    // file given stays in front.
    store->add(urls, kNow);
    EXPECT_EQ(store->entries().size(), 20u);
    EXPECT_EQ(store->entries().front().path, "/many/0");
}

TEST_F(ShelfStoreTest, RetentionReadsAndPruning) {
    // Only 0, 1, 3 and 7 are known values. Anything else, including no value at all, reads as one
    // day, so a damaged setting never turns into keeping files for good.
    const std::pair<std::optional<qint64>, ShelfRetention> reads[] = {{std::nullopt, ShelfRetention::oneDay},
                                                                      {0, ShelfRetention::untilEmptied},
                                                                      {1, ShelfRetention::oneDay},
                                                                      {2, ShelfRetention::oneDay},
                                                                      {3, ShelfRetention::threeDays},
                                                                      {5, ShelfRetention::oneDay},
                                                                      {7, ShelfRetention::oneWeek},
                                                                      {8, ShelfRetention::oneDay},
                                                                      {-1, ShelfRetention::oneDay}};
    for (const auto& [raw, retention] : reads) {
        // The missing value is tested by removing the key, and -99 only marks that case in a
        // failure message.
        if (raw)
            standard.set(QString::fromUtf8(ShelfStore::retentionKey), *raw);
        else
            standard.remove(QString::fromUtf8(ShelfStore::retentionKey));
        EXPECT_EQ(makeStore()->retention(), retention) << raw.value_or(-99);
    }

    auto store = makeStore();
    store->setRetention(1, kNow);
    // The limit is exact: an entry 86400 s old is already gone with a retention of one day, while
    // one of 86399 s stays.
    store->add({fileAt("/a")}, kNow - 86400s);
    store->add({fileAt("/b")}, kNow - 86399s);
    store->prune(kNow);
    EXPECT_EQ(pathsOf(*store), QStringList{"/b"});

    // Until emptied: never for age, still for a missing file.
    store->add({fileAt("/ancient"), fileAt("/gone")}, kNow - 3650 * 86400s);
    missing.insert("/gone");
    // Setting the retention prunes right away, which removes /gone without a separate call.
    // /ancient stays in front of /b although it is far older, because the order follows the adding
    // and not the dates.
    store->setRetention(0, kNow);
    EXPECT_EQ(pathsOf(*store), (QStringList{"/ancient", "/b"}));
    // A value outside the four is stored as one day, which prunes at once.
    store->setRetention(5, kNow);
    EXPECT_EQ(standard.integer(QString::fromUtf8(ShelfStore::retentionKey)), 1);
    EXPECT_EQ(pathsOf(*store), QStringList{"/b"});
}

TEST_F(ShelfStoreTest, APruneThatRemovesNothingNeitherWritesNorPublishes) {
    auto store = makeStore();
    store->add({fileAt("/a")}, kNow);
    // The stored value is replaced behind the store's back, so that any write, even of the same
    // entries, would be noticed.
    defaults.set(QString::fromUtf8(ShelfStore::entriesKey), std::string("sentinel"));
    QSignalSpy published(store.get(), &ShelfStore::entriesChanged);
    store->prune(kNow + 10s);
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(storedText(defaults), "sentinel");
    // Removing what is not there still saves.
    store->remove(fileAt("/elsewhere"));
    EXPECT_EQ(published.count(), 1);
    EXPECT_NE(storedText(defaults), "sentinel");
}

TEST_F(ShelfStoreTest, StoredForm) {
    auto store = makeStore();
    store->set({});
    // An emptied tray is stored as an empty list and not by removing the value.
    EXPECT_EQ(storedText(defaults), "[]");
    const auto added = ReferenceDate::toTime(787654321.5);
    store->set({{"/tmp/a b/ç.txt", added}});
    // The text is compared exactly: path comes before added, slashes are escaped, other letters
    // are stored as they are, and the date keeps its fraction.
    EXPECT_EQ(storedText(defaults), R"([{"path":"\/tmp\/a b\/ç.txt","added":787654321.5}])");
    // Read back by a new store, key order not mattering.
    defaults.set(QString::fromUtf8(ShelfStore::entriesKey),
                 std::string(R"([{"added":787654321.5,"path":"\/tmp\/x"},{"path":"/tmp/y","added":0}])"));
    // The store's present is half a second after the first entry's date, and with no retention set
    // the limit of one day applies.
    auto reread = std::make_unique<ShelfStore>(
        defaults, [](const QString&) { return true; }, standard, ReferenceDate::toTime(787654322));
    ASSERT_EQ(reread->entries().size(), 1u); // the one from 2001 was past a day already
    EXPECT_EQ(reread->entries()[0], (ShelfEntry{"/tmp/x", added}));
}

TEST_F(ShelfStoreTest, UnusableStoredValuesLeaveTheTrayEmptyAndTheValueAlone) {
    const std::string good = ShelfStore::encode({ShelfEntry{QStringLiteral("/fine"), kNow}});
    // The cases range from broken text to valid JSON of the wrong shape. The two deep ones would
    // exhaust the stack of a reader that calls itself for each bracket; here they must end like
    // the others, with an empty tray.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", "\u00ff\u00fe garbage {[\""},
        {"empty", ""},
        {"not JSON", "[{"},
        {"an object", R"({"path":"/a","added":1})"},
        {"missing date", R"([{"path":"/a"}])"},
        {"date as text", R"([{"path":"/a","added":"1"}])"},
        {"path as number", R"([{"path":1,"added":1}])"},
        {"nested 100 000 deep", std::string(100'000, '[') + std::string(100'000, ']')},
        {"nested 100 000 deep in an entry",
         R"([{"path":"/a","added":1,"x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}]"},
    };
    for (const auto& [name, text] : cases) {
        defaults.set(QString::fromUtf8(ShelfStore::entriesKey), text);
        auto store = makeStore();
        EXPECT_TRUE(store->entries().empty()) << name;
        // Loading must not write. If the constructor saved its empty list, the stored text would
        // be lost before the user changed anything.
        EXPECT_EQ(storedText(defaults), text) << name;
    }
    // Entries the tray could not have made are dropped one by one.
    const std::string partly =
        std::string(R"([{"path":"relative/x","added":1e9},{"path":"/a\u0000b","added":1e9},)") +
        R"({"path":"/fine","added":1e9}])";
    defaults.set(QString::fromUtf8(ShelfStore::entriesKey), partly);
    // With a retention of 0 age plays no part, so an entry can only be missing because of its
    // path.
    standard.set(QString::fromUtf8(ShelfStore::retentionKey), 0);
    EXPECT_EQ(pathsOf(*makeStore()), QStringList{"/fine"});
    // Dropping entries while reading does not save either; the text stays as it was until the tray
    // next changes.
    EXPECT_EQ(storedText(defaults), partly);
}

// The entries live in the settings file: whatever is found there instead, the tray starts empty, takes
// new files, and the file is kept as the settings store keeps it (aside as it was, or left in place).
TEST_F(ShelfStoreTest, AHostileSettingsFileLeavesTheTrayEmptyAndTheFileKept) {
    // Good settings with one entry that would load, so an empty tray below comes from the file's
    // state and not from its contents.
    const nlohmann::json settings{
        {ShelfStore::entriesKey, ShelfStore::encode({ShelfEntry{QStringLiteral("/fine"), kNow}})},
        {ShelfStore::retentionKey, 0}};
    for (const HostileFile& hostile : hostileFiles()) {
        SCOPED_TRACE(hostile.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        hostile.make(path.toStdString(), settings.dump());
        // The state is recorded before anything opens the file, as the reference for both outcomes
        // below.
        const PathState before = stateOf(path.toStdString());
        std::unique_ptr<Defaults> stored;
        {
            // The inner block ends the guard right after the settings have been read; the pointer
            // declared outside keeps them alive for the rest of the round.
            const Unprivileged reader(hostile.denied);
            stored = std::make_unique<Defaults>(path);
        }
        // Both roles use the same settings here, so the entries and the retention come from the
        // one file.
        ShelfStore store(
            *stored, [](const QString&) { return true; }, *stored, kNow);
        EXPECT_TRUE(store.entries().empty());
        store.add({fileAt(QStringLiteral("/dropped"))}, kNow);
        EXPECT_EQ(pathsOf(store), QStringList{"/dropped"});
        // Saving must report success in both outcomes, also where the path itself is then found
        // unchanged.
        EXPECT_TRUE(stored->synchronize());
        stored.reset();

        const QStringList aside =
            QDir(dir.path())
                .entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::AllEntries | QDir::System);
        // A regular file is moved aside once with its state intact. Anything else stays at its
        // path, and no copy may appear next to it.
        if (hostile.regular) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(stateOf(dir.filePath(aside[0]).toStdString()), before);
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(stateOf(path.toStdString()), before);
        }
    }
    // The same settings read as a file of their own: the sample is a good one.
    QTemporaryDir dir;
    writeRaw(dir.filePath(QStringLiteral("defaults.json")).toStdString(), settings.dump());
    Defaults stored(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(pathsOf(ShelfStore(
                  stored, [](const QString&) { return true; }, stored, kNow)),
              QStringList{"/fine"});
}

TEST(DroppedFiles, OnlyLocalAbsoluteFilesCount) {
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("file:///home/u/a.txt")), QUrl(QStringLiteral("https://example.com/x")),
                  QUrl(QStringLiteral("kuvoagenda://evento?id=1")), QUrl(QStringLiteral("relative/b.txt")),
                  QUrl(QStringLiteral("file:relative")), QUrl(QStringLiteral("file:///home/u/b%20c.txt"))});
    // Web links, other schemes and relative paths fall away, with or without the file scheme. The
    // rest keep their order, and %20 is decoded to a space.
    EXPECT_EQ(DroppedFiles::fileUrls(data),
              (QList<QUrl>{QUrl::fromLocalFile("/home/u/a.txt"), QUrl::fromLocalFile("/home/u/b c.txt")}));

    Defaults defaults, standard;
    ShelfStore store(
        defaults, [](const QString&) { return true; }, standard, kNow);
    // The unfiltered list goes straight to the store, which has to apply the same rule itself and
    // not rely on its caller.
    store.add(data.urls(), kNow);
    EXPECT_EQ(pathsOf(store), (QStringList{"/home/u/a.txt", "/home/u/b c.txt"}));
}

} // namespace
} // namespace kuvo
