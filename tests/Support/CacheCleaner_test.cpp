/*
 * Drives the cache cleaner, and the byte counts it prints, against a temporary home folder with a
 * fake clock and scheduler, so that a day passes in one call. The fixture holds the state they
 * share: a cleaner from makeCleaner works on its clock, scheduler, defaults and folder. The tests
 * judge it from outside, by the stored time of the last clean, the captured toast texts and the
 * files left on disk. File work runs inline in the fixture, but tests still process events after a
 * manual clean before they look at its toast.
 */
#include "Support/CacheCleaner.h"

#include "Fakes/FakeClock.h"
#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeScheduler.h"
#include "Support/ByteCount.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"
#include "Support/ReferenceDate.h"
#include "Support/Toast.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The parent folders are made first, because opening a file for writing does not create them. The
// exact size lets the totals expected below be added up by hand.
void writeFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

TEST(ByteCount, FileStyleUsesDecimalUnitsAndTheLanguagesSeparator) {
    // Units are powers of 1000. Rounding can carry into the next unit: 999'600 is 999.6 KB, which
    // would round to 1000 KB, so it reads 1 MB. Kilobytes show no decimals, megabytes up to one
    // and gigabytes up to two, and a negative count reads like zero.
    const struct {
        qint64 bytes;
        bool comma;
        const char* expected;
    } cases[] = {
        {0, false, "0 KB"},
        {1, false, "1 byte"},
        {999, false, "999 bytes"},
        {1000, false, "1 KB"},
        {1499, false, "1 KB"},
        {120'000, false, "120 KB"},
        {999'600, false, "1 MB"},
        {3'000'000, false, "3 MB"},
        {3'240'000, false, "3.2 MB"},
        {3'240'000, true, "3,2 MB"},
        {1'234'567'890, false, "1.23 GB"},
        {-5, false, "0 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteCount::fileStyle(c.bytes, c.comma), QString::fromUtf8(c.expected)) << c.bytes;
}

struct CacheCleanerTest : ::testing::Test {
    void SetUp() override {
        // The expected texts are English, so the language is forced instead of being taken from
        // the machine that runs the tests.
        Localization::setCurrentForTesting(AppLanguage::english);
        Toast::setShared(&toast);
        defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        // The presenter keeps only the text, so `toasts` lists the messages in the order they were
        // presented.
        toast.setNotchPresenter([this](const QString& text, const QString&, double, auto) {
            toasts << text;
            return true;
        });
        folder = home.filePath(QStringLiteral("cache"));
    }
    // Both settings are process-wide. The toast is a member of this fixture, so the shared pointer
    // must let go of it before the fixture is destroyed.
    void TearDown() override {
        Toast::setShared(nullptr);
        Localization::setCurrentForTesting(std::nullopt);
    }

    // The update callback reads `updating` when it is asked, so a test can change the flag after
    // building the cleaner. The last callback runs the work at once on the calling thread.
    CacheCleaner makeCleaner() {
        return CacheCleaner(CacheCleaner::Setup{clock,
                                                scheduler,
                                                defaults,
                                                folder,
                                                {home.filePath(QStringLiteral("app"))},
                                                [this] { return updating; },
                                                [](std::function<void()> work) { work(); }});
    }
    void lastCleanedAgo(std::chrono::seconds ago) {
        defaults.set(QString::fromUtf8(CacheCleaner::lastCleanKey),
                     ReferenceDate::seconds(clock.now() - ago));
    }
    // Empty until a clean has stored its time, so a test can tell "never cleaned" from any real
    // time.
    std::optional<double> storedLastClean() const {
        return defaults.number(QString::fromUtf8(CacheCleaner::lastCleanKey));
    }
    // Runs the automatic clean the scheduler holds when `after` has passed, not a moment before.
    void expectAutomaticCleanAfter(std::chrono::milliseconds after) {
        // Comparing with the earlier value, not with empty, lets this serve a first clean and a
        // later one alike. For one hour it advances 3,599,999 ms, when nothing may have changed,
        // and then the last millisecond.
        const auto before = storedLastClean();
        scheduler.advance(after - 1ms);
        EXPECT_EQ(storedLastClean(), before);
        scheduler.advance(1ms);
        EXPECT_NE(storedLastClean(), before);
    }

    QTemporaryDir home;
    QString folder;
    FakeClock clock;
    // Built on the clock, so advancing the scheduler also moves the time a clean stores. Otherwise
    // a second clean would store the same value as the first.
    FakeScheduler scheduler{&clock};
    Defaults defaults;
    FakeDisplays displays;
    // Must stay below the four members it is built from, since members are constructed in the
    // order of their declaration.
    Toast toast{scheduler, clock, displays, defaults};
    QStringList toasts;
    bool updating = false;
};

TEST_F(CacheCleanerTest, TheDailyCleanIsDueADayAfterTheLastButAtLeastAMinuteAway) {
    // The wait is a day minus the time since the last clean, raised to 60 s if it is shorter.
    // After 23h one hour is left. After 24h - 30s only 30 s are left, so it becomes 60 s, as it
    // does when the clean is overdue or none is stored.
    const struct {
        std::optional<std::chrono::seconds> lastCleanAgo;
        std::chrono::milliseconds due;
    } cases[] = {
        {std::nullopt, 60s}, {48h, 60s}, {23h, 1h}, {0s, 24h}, {24h - 30s, 60s},
    };
    for (const auto& c : cases) {
        // The previous case left the time of its own clean in the shared defaults.
        defaults.remove(QString::fromUtf8(CacheCleaner::lastCleanKey));
        if (c.lastCleanAgo) lastCleanedAgo(*c.lastCleanAgo);
        CacheCleaner cleaner = makeCleaner();
        cleaner.schedule();
        expectAutomaticCleanAfter(c.due);
        // The next one is armed a day after that clean.
        EXPECT_TRUE(cleaner.isScheduled());
        expectAutomaticCleanAfter(24h);
    }
    EXPECT_TRUE(toasts.isEmpty()); // the automatic clean says nothing
}

TEST_F(CacheCleanerTest, TheSwitchStoresCancelsAndRearmsFromTheLastClean) {
    CacheCleaner cleaner = makeCleaner();
    EXPECT_TRUE(cleaner.automatic()); // absent means on
    cleaner.schedule();
    cleaner.setAutomatic(false);
    EXPECT_EQ(defaults.boolean(QString::fromUtf8(CacheCleaner::autoCleanKey)), false);
    EXPECT_FALSE(cleaner.isScheduled());
    // Two days are longer than the longest possible wait, so a clean that was still armed would
    // have run by now.
    scheduler.advance(48h);
    EXPECT_FALSE(storedLastClean());

    lastCleanedAgo(1h);
    // The wait counts from the stored clean, not from the moment of switching on: 24h - 1h = 23h.
    cleaner.setAutomatic(true);
    expectAutomaticCleanAfter(23h);
}

TEST_F(CacheCleanerTest, AManualCleanDoesNotMoveThePendingAutomaticOne) {
    lastCleanedAgo(23h);
    CacheCleaner cleaner = makeCleaner();
    cleaner.schedule();
    // The folder was never created here, so there is nothing to free. Had this clean rearmed the
    // timer, the next one would be a day away instead of the one hour left.
    cleaner.cleanNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts, QStringList{QStringLiteral("The cache was already empty")});
    expectAutomaticCleanAfter(1h);
}

TEST_F(CacheCleanerTest, CleaningEmptiesTheDownloadsAndTheUpdatersFolderUnlessAnUpdateRuns) {
    const QString downloads = folder + QStringLiteral("/fsCachedData");
    const QString updates = folder + QStringLiteral("/Updates");
    writeFile(folder + QStringLiteral("/Cache.db"), 4000);
    writeFile(downloads + QStringLiteral("/a"), 2000);
    writeFile(downloads + QStringLiteral("/nested/b"), 1000);
    writeFile(updates + QStringLiteral("/kit.tar"), 5000);

    // With an update running only the downloads go: 2000 + 1000 = 3000 bytes freed. Cache.db and
    // the updater's archive stay, which leaves 4000 + 5000 = 9000.
    updating = true;
    CacheCleaner cleaner = makeCleaner();
    cleaner.cleanNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts.value(0), QStringLiteral("Cache cleaned · 3 KB freed"));
    EXPECT_TRUE(QFile::exists(updates + QStringLiteral("/kit.tar")));
    EXPECT_TRUE(QDir(downloads).isEmpty());
    EXPECT_EQ(defaults.integer(QString::fromUtf8(CacheCleaner::lastFreedKey)), 3000);
    EXPECT_EQ(cleaner.cacheSize(), 9000);

    updating = false;
    // The downloads are already empty, so the 5000 bytes freed are the archive alone. The
    // updater's folder goes with it.
    EXPECT_EQ(CacheCleaner::clean(folder, false).freed, 5000);
    EXPECT_FALSE(QFile::exists(updates));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Cache.db")));
}

// A download cache keeps its store in the downloads folder: the cleaner empties it through the cache,
// never pulling the store's folders from under it.
TEST_F(CacheCleanerTest, ADownloadCacheIsEmptiedThroughItsStore) {
    const QString store = folder + QStringLiteral("/fsCachedData/data8/3");
    QDir().mkpath(store);
    writeFile(folder + QStringLiteral("/fsCachedData/data8/3/a.d"), 2000);
    CacheCleaner cleaner = makeCleaner();
    int emptied = 0;
    // Removes the file but leaves the folders, so a missing folder afterwards would be the
    // cleaner's doing.
    cleaner.setEmptyDownloads([&] {
        ++emptied;
        QFile::remove(store + QStringLiteral("/a.d"));
    });
    cleaner.cleanNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(emptied, 1);
    EXPECT_TRUE(QFileInfo(store).isDir());
    // The callback returns nothing, so the 2 KB has to be worked out by the cleaner itself.
    EXPECT_EQ(toasts.value(0), QStringLiteral("Cache cleaned · 2 KB freed"));
}

TEST_F(CacheCleanerTest, SizesCountRegularFilesButNotHiddenOnesOrWhatLinksPointAt) {
    writeFile(folder + QStringLiteral("/a"), 100);
    writeFile(folder + QStringLiteral("/deep/er/b"), 20);
    writeFile(folder + QStringLiteral("/.hidden"), 1000);
    writeFile(folder + QStringLiteral("/.git/c"), 1000);
    writeFile(home.filePath(QStringLiteral("outside/big")), 50'000);
    // A walk could follow a linked folder or a linked file, so there is one of each. Following
    // either would add 50,000 bytes.
    QFile::link(home.filePath(QStringLiteral("outside")), folder + QStringLiteral("/link"));
    QFile::link(home.filePath(QStringLiteral("outside/big")), folder + QStringLiteral("/filelink"));
    // 100 + 20 = 120: nested files count, hidden files and the contents of hidden folders do not.
    // A path to a single file gives that file's size, and a missing path gives 0.
    EXPECT_EQ(CacheCleaner::directorySize(folder), 120);
    EXPECT_EQ(CacheCleaner::directorySize(folder + QStringLiteral("/a")), 100);
    EXPECT_EQ(CacheCleaner::directorySize(home.filePath(QStringLiteral("missing"))), 0);

    // A cleaning never reaches through a link out of the cache folder.
    QFile::link(home.filePath(QStringLiteral("outside")), folder + QStringLiteral("/fsCachedData"));
    QFile::link(home.filePath(QStringLiteral("outside")), folder + QStringLiteral("/Updates"));
    // Both folders that a clean empties now lead to the same outside folder, so following either
    // link would remove the file.
    CacheCleaner::clean(folder, false);
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("outside/big"))));
}

TEST_F(CacheCleanerTest, StatusTextSaysWhenItWasLastCleanedAndWhatThatFreed) {
    writeFile(folder + QStringLiteral("/fsCachedData/a"), 120'000);
    writeFile(home.filePath(QStringLiteral("app")), 2'500'000);
    CacheCleaner cleaner = makeCleaner();
    cleaner.refresh();
    EXPECT_EQ(cleaner.cacheSize(), 120'000);
    EXPECT_EQ(cleaner.appSize(), 2'500'000);
    EXPECT_EQ(cleaner.statusText(),
              QStringLiteral("Downloaded artwork and update leftovers: 120 KB. Not cleaned yet."));

    // There is no refresh between these changes and the next texts: the time and the freed amount
    // are read from the defaults at each call. A freed amount that was never stored reads as 0 KB.
    lastCleanedAgo(2h);
    EXPECT_EQ(cleaner.statusText(),
              QStringLiteral(
                  "Downloaded artwork and update leftovers: 120 KB. Last cleaned 2 hours ago: 0 KB freed."));
    defaults.set(QString::fromUtf8(CacheCleaner::lastFreedKey), 3'000'000);
    EXPECT_EQ(cleaner.statusText(),
              QStringLiteral(
                  "Downloaded artwork and update leftovers: 120 KB. Last cleaned 2 hours ago: 3 MB freed."));
}

TEST_F(CacheCleanerTest, WorkFinishingAfterTheCleanerIsGonePublishesNothing) {
    // The runner keeps the work instead of running it, so the test can destroy the cleaner first
    // and let the work finish afterwards.
    std::function<void()> pending;
    auto cleaner = std::make_unique<CacheCleaner>(
        CacheCleaner::Setup{clock, scheduler, defaults, folder, {}, {}, [&](std::function<void()> work) {
                                pending = std::move(work);
                            }});
    cleaner->cleanNow();
    cleaner.reset();
    pending();
    // Gives a result that was queued all the same the chance to show up before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(storedLastClean());
    EXPECT_TRUE(toasts.isEmpty());
}

} // namespace
} // namespace kuvo
