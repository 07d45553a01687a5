/*
 * Tests the clipboard store end to end, against real files in a temporary folder but with a fake
 * keychain and a fake clock. Most tests save a snapshot, drop the store, build a new one on the
 * same folder and check what it loads and what lies on disk. The keychain and the clock belong to
 * the fixture and outlive each store, so a restart forgets the cached key but finds the stored
 * one. Saving and loading finish later than the call, so the helpers flush or wait before anything
 * is checked. The later tests damage, replace or interrupt files and check that content is set
 * aside rather than lost.
 */
#include "Features/Clipboard/ClipboardStore.h"

#include "ClipboardTestSupport.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeSecretStore.h"
#include "Fakes/FileSizeLimit.h"
#include "Fakes/HostileFiles.h"
#include "Features/Clipboard/ClipboardSeal.h"
#include "Features/Clipboard/StoredItem.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kuvo;
using namespace kuvo::test;

namespace {

// The four ids are those of the entries expected from the legacy fixture. The first two are
// pinned, the last two belong to the history, and this is also the order in which a load returns
// them.
const QString legacyFixture = QStringLiteral(KUVO_FIXTURES "/clipboard-legacy");
const QUuid legacyPin = QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111"));
const QUuid legacyImage = QUuid::fromString(QStringLiteral("22222222-2222-4222-8222-222222222222"));
const QUuid legacyText = QUuid::fromString(QStringLiteral("33333333-3333-4333-8333-333333333333"));
const QUuid legacyFiles = QUuid::fromString(QStringLiteral("44444444-4444-4444-8444-444444444444"));

// The fraction .125 is exact in binary, so the date handed to the conversion is not rounded
// beforehand.
ClipItem text(const QString& value, bool pinned = false) {
    ClipItem item;
    item.content = value;
    item.date = fromReferenceSeconds(800000000.125);
    item.pinned = pinned;
    return item;
}

// One flat colour, so any pixel will do to check that a picture came back intact.
ClipItem image(int width, int height, bool pinned = false) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    ClipItem item;
    item.content = picture;
    item.date = fromReferenceSeconds(800000001);
    item.pinned = pinned;
    return item;
}

// Keeps the order of the entries, so comparing two results checks their order as well as their
// presence.
std::vector<QUuid> ids(const std::vector<ClipItem>& items) {
    std::vector<QUuid> result;
    for (const ClipItem& item : items)
        result.push_back(item.id);
    return result;
}

// Permission bits without the file type, or -1 when the path cannot be examined, which no expected
// mode equals. A symbolic link is followed, so the result is the mode of its target.
int mode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Every path below `folder`, relative, sorted.
QStringList tree(const QString& folder) {
    // Hidden names are included so that a forgotten temporary file makes a comparison fail. The
    // iterator promises no order, hence the sort.
    QStringList result;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(QDir(folder).relativeFilePath(it.next()));
    result.sort();
    return result;
}

// Creates the target and its images folder first, since copying a file makes no folders.
// QFile::copy refuses to overwrite, so files already in the target stay as they are.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to + "/images");
    for (const QString& name : tree(from))
        if (QFileInfo(from + "/" + name).isFile()) QFile::copy(from + "/" + name, to + "/" + name);
}

// A keychain whose calls wait until the test opens the gate, to hold the store's worker.
class GatedSecretStore : public FakeSecretStore {
public:
    // Blocks the calling thread until the promise is fulfilled. The shared future stays ready from
    // then on, so later reads pass straight through.
    std::variant<std::optional<QByteArray>, SecretFailure> read(const SecretItem& item) override {
        gate.wait();
        return FakeSecretStore::read(item);
    }
    std::promise<void> open;
    // Taken from the promise above, so it must stay declared after it.
    std::shared_future<void> gate = open.get_future().share();
};

// Members are built in the order of declaration and destroyed in reverse. The store comes last
// because it is made from the folder, the keychain and the clock, and so it also ends before they
// do.
class ClipboardStoreTest : public ::testing::Test {
public: // the tamper table's steps reach into the fixture
    std::unique_ptr<ClipboardStore> make() { return std::make_unique<ClipboardStore>(dir, secrets, clock); }
    // The old store is ended before the new one is made. Assigning directly would build the second
    // while the first still worked on the same folder.
    void restart() {
        store.reset();
        store = make();
    }
    // The optional tells a load that delivered nothing yet from one that delivered an empty list.
    // If no answer comes, the expectation fails and the test goes on with an empty list.
    std::vector<ClipItem> load(bool persist) {
        std::optional<std::vector<ClipItem>> result;
        store->load(persist, [&](std::vector<ClipItem> entries) { result = std::move(entries); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(std::vector<ClipItem>{});
    }
    // A fatal failure in here leaves this helper only; the calling test carries on with its next
    // line.
    void save(ClipboardStore::Snapshot snapshot) {
        store->save(std::move(snapshot));
        ASSERT_TRUE(store->flush(10));
    }
    // Empty when the keychain holds no key, so a test that needs one checks the size first.
    QByteArray key() const { return secrets.stored(ClipboardStore::keyItem()).value_or(QByteArray()); }
    QString file(const QString& name) const { return dir + "/" + name; }
    // A file is opened under its bare name, without the folder: images/X.enc is sealed as X.enc.
    // The name takes part in the seal, which is why one list copied over another is refused.
    std::optional<QByteArray> openFile(const QString& name) const {
        return ClipboardSeal::open(fileBytes(file(name)), QFileInfo(name).fileName(), key());
    }
    // The ending a set-aside file gets: whole seconds of the fake clock, so a clock at 1000 s
    // gives .ilegivel-1000. It is worked out anew at each call, so it matches only while the clock
    // has not moved since the file was set aside.
    QString suffix() const {
        return QStringLiteral(".ilegivel-") +
               QString::number(
                   std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count());
    }

    QTemporaryDir root;
    // Neither this folder nor its parent exists at first, so a test can tell whether the store
    // created them. The space in the path is exercised along the way.
    const QString dir = root.filePath("Kuvo Control/Clipboard");
    FakeSecretStore secrets;
    FakeClock clock;
    std::unique_ptr<ClipboardStore> store = make();
};

} // namespace

TEST_F(ClipboardStoreTest, NothingOnDiskLoadsEmptyWithoutAskingTheKeychain) {
    EXPECT_TRUE(load(true).empty());
    EXPECT_EQ(secrets.reads, 0);
    // A load alone does not create the folder either.
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_TRUE(store->unreadableFiles().isEmpty());
}

TEST_F(ClipboardStoreTest, SealsPrivateFilesAndReadsThemBack) {
    ClipItem files;
    files.content = QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.png")};
    // Half a second is exact in binary, so the date can be compared for equality after the round
    // trip.
    files.date = fromReferenceSeconds(799999999.5);
    ClipItem cut = text(QStringLiteral("cut at capture"));
    cut.truncated = true;
    const ClipItem picture = image(7, 5, true);
    // The first member holds the pins, the second the history. The history is optional: nullopt
    // stands for persistence switched off, which is not the same as an empty history.
    save({{text("pinned", true), picture}, std::vector<ClipItem>{cut, files}});

    EXPECT_EQ(secrets.writes, 1);
    ASSERT_EQ(key().size(), 32);
    const QString imageName = "images/" + picture.idText() + ".enc";
    EXPECT_EQ(tree(dir), (QStringList{"history.enc", "images", imageName, "pins.enc"}))
        << "no temporary file left";
    EXPECT_EQ(mode(dir), 0700);
    EXPECT_EQ(mode(file("images")), 0700);
    for (const QString& name : {QStringLiteral("pins.enc"), QStringLiteral("history.enc"), imageName})
        EXPECT_EQ(mode(file(name)), 0600) << name.toStdString();
    auto pins = openFile("pins.enc");
    ASSERT_TRUE(pins);
    // Sealing adds 33 bytes to the contents. The tamper table below relies on this when it cuts a
    // file to 32 bytes, too few for even an empty list.
    EXPECT_EQ(fileBytes(file("pins.enc")).size(), pins->size() + 33);
    auto png = openFile(imageName);
    ASSERT_TRUE(png);
    // The picture is sealed as a PNG file. The hexadecimal escape ends at the P, which is no
    // hexadecimal digit.
    EXPECT_TRUE(png->startsWith("\x89PNG"));

    restart();
    // Pins come first, then the history, each in the order it was saved: positions 0 and 1 are the
    // pins, 2 and 3 the cut text and the files.
    const auto loaded = load(true);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[0].text(), QStringLiteral("pinned"));
    EXPECT_TRUE(loaded[0].pinned);
    ASSERT_TRUE(loaded[1].imageContent());
    EXPECT_EQ(loaded[1].imageContent()->size(), QSize(7, 5));
    // Has to come before the pixel check below, which needs the decoded picture.
    EXPECT_FALSE(loaded[1].imageContent()->isDecoded()) << "loading reads the picture's header only";
    // PNG loses nothing, so the colour must match exactly.
    EXPECT_EQ(loaded[1].imageContent()->image().pixel(3, 2), QColor(Qt::darkCyan).rgba());
    EXPECT_EQ(loaded[1].id, picture.id);
    EXPECT_EQ(loaded[2].text(), QStringLiteral("cut at capture"));
    EXPECT_TRUE(loaded[2].truncated);
    EXPECT_FALSE(loaded[2].pinned);
    EXPECT_EQ(*loaded[3].filesContent(), *files.filesContent());
    EXPECT_EQ(loaded[3].date, files.date);
    EXPECT_EQ(secrets.writes, 1) << "the key is made once and found after a restart";

    // Persistence off: the history file is neither read nor kept.
    EXPECT_EQ(load(false).size(), 2u);
    // A snapshot without a history removes the file a former save left behind.
    save({{text("pinned", true)}, std::nullopt});
    EXPECT_FALSE(QFileInfo::exists(file("history.enc")));
}

TEST_F(ClipboardStoreTest, ImagesAreSealedOnceAndOrphansRemoved) {
    const ClipItem picture = image(3, 3);
    const QString name = "images/" + picture.idText() + ".enc";
    save({{}, std::vector<ClipItem>{picture}});
    // Kept to compare byte for byte after the second save, which holds the same picture.
    const QByteArray first = fileBytes(file(name));
    ASSERT_FALSE(first.isEmpty());
    // The first name has the form of a sealed image but belongs to no entry, so the next save
    // removes it. The second does not have that form and must outlive both saves that follow.
    writeBytes(file("images/0A0A0A0A-0000-4000-8000-000000000000.enc"), "stray");
    writeBytes(file("images/notes.txt"), "not ours");
    save({{}, std::vector<ClipItem>{text("new"), picture}});
    EXPECT_EQ(fileBytes(file(name)), first) << "an image already on disk is never sealed again";
    EXPECT_FALSE(QFileInfo::exists(file("images/0A0A0A0A-0000-4000-8000-000000000000.enc")));
    // The picture is now in neither list, so its file has lost its last reference.
    save({{}, std::vector<ClipItem>{text("new")}});
    EXPECT_FALSE(QFileInfo::exists(file(name))) << "the image of a removed entry goes";
    EXPECT_TRUE(QFileInfo::exists(file("images/notes.txt")));
}

TEST_F(ClipboardStoreTest, APinnedImageThatCannotBeSavedLeavesATrace) {
    // Static because qInstallMessageHandler takes a plain function pointer: the lambda below
    // cannot capture, but it can reach a static. It is cleared since a static keeps its lines when
    // the test is repeated in one process.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    ClipItem broken;
    // A null image has no pixels, so no PNG can be made of it.
    broken.content = QImage();
    broken.pinned = true;
    save({{text("kept", true), broken}, std::nullopt});
    // The former handler returns only after the save was flushed, so a message from the store's
    // own thread is still caught.
    qInstallMessageHandler(previous);

    auto records = StoredItem::decode(*openFile("pins.enc"));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0].text, QStringLiteral("kept"));
    // Other messages may be logged too, so it is enough that one line names the entry.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const QString& line) {
        return line.contains(broken.idText());
    })) << messages.join('\n').toStdString();
}

TEST_F(ClipboardStoreTest, LegacyFilesAreMigratedOnceAndDeletedEntriesStayDeleted) {
    copyFolder(legacyFixture, dir);
    const auto loaded = load(true);
    EXPECT_EQ(ids(loaded), (std::vector<QUuid>{legacyPin, legacyImage, legacyText, legacyFiles}))
        << "the record whose image is missing is skipped";
    EXPECT_TRUE(loaded[1].pinned && loaded[1].imageContent() &&
                loaded[1].imageContent()->size() == QSize(4, 3));
    EXPECT_TRUE(loaded[2].truncated);
    EXPECT_EQ(secrets.writes, 1) << "a key is made to migrate";
    // QUuid writes its digits in lower case while sealed images are named in upper case, so the
    // name has to be converted before the trees can be compared.
    const QString sealedImage = "images/" + legacyImage.toString(QUuid::WithoutBraces).toUpper() + ".enc";
    EXPECT_EQ(tree(dir), (QStringList{"history.enc", "images", sealedImage, "pins.enc"}))
        << "legacy lists and every legacy image go once the sealed files verify";

    // The user deletes an entry and clears nothing else; after a restart it stays deleted.
    std::vector<ClipItem> pins(loaded.begin(), loaded.begin() + 2);
    // Of the four loaded entries this keeps the two pins and the last one, and so drops
    // legacyText. Were a legacy list still on disk, the restart below would bring it back.
    save({pins, std::vector<ClipItem>{loaded[3]}});
    restart();
    EXPECT_EQ(ids(load(true)), (std::vector<QUuid>{legacyPin, legacyImage, legacyFiles}));
}

TEST_F(ClipboardStoreTest, LegacyMigrationWithoutPersistenceKeepsOnlyPins) {
    copyFolder(legacyFixture, dir);
    // The legacy text and files are history entries, so without persistence they are neither
    // returned nor sealed, while pins.json is still migrated and removed.
    EXPECT_EQ(ids(load(false)), (std::vector<QUuid>{legacyPin, legacyImage}));
    EXPECT_TRUE(QFileInfo::exists(file("pins.enc")));
    EXPECT_FALSE(QFileInfo::exists(file("history.enc")));
    EXPECT_FALSE(QFileInfo::exists(file("pins.json")));
}

TEST_F(ClipboardStoreTest, AnEntryBothSealedAndLegacyAppearsOnceFromTheSealedFile) {
    ClipItem sealed = text("sealed version", true);
    // The same id as the legacy pin but another text, so the text tells which of the two copies
    // was used.
    sealed.id = legacyPin;
    save({{sealed}, std::vector<ClipItem>{}});
    // Copied after the save, so sealed and legacy lists lie side by side when the next store
    // starts.
    copyFolder(legacyFixture, dir);
    restart();
    const auto loaded = load(true);
    ASSERT_EQ(ids(loaded), (std::vector<QUuid>{legacyPin, legacyImage, legacyText, legacyFiles}));
    EXPECT_EQ(loaded[0].text(), QStringLiteral("sealed version"));
    EXPECT_FALSE(QFileInfo::exists(file("pins.json")));
}

// A pinned legacy image whose sealed copy cannot be written keeps every legacy file: they hold its only
// copy on disk. The next launch still shows it, and migrates it once the disk takes it.
TEST_F(ClipboardStoreTest, LegacyFilesStayWhileAnyEntryCouldNotBeSealed) {
    const QString pin = QStringLiteral("55555555-5555-4555-8555-555555555555");
    const QString picture = QStringLiteral("66666666-6666-4666-8666-666666666666");
    QDir().mkpath(file("images"));
    // Both markers are filled in one pass, and %2 stands twice: as the entry's id and in the name
    // of its picture file, which must match the PNG written below.
    writeBytes(
        file("pins.json"),
        QStringLiteral(R"([{"id":"%1","date":700000300,"kind":"text","text":"legacy pin","pinned":true,)"
                       R"("truncated":false},{"id":"%2","date":700000200,"kind":"image","image":"%2.png",)"
                       R"("pinned":true,"truncated":false}])")
            .arg(pin, picture)
            .toUtf8());
    // Noise, so that its PNG is far larger than the list files.
    QImage noise(128, 128, QImage::Format_RGB32);
    // A fixed seed gives the same picture, and so the same file size, in each run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    ASSERT_TRUE(noise.save(file("images/" + picture + ".png"), "PNG"));
    const QStringList legacy = tree(dir);
    const QByteArray pinsBefore = fileBytes(file("pins.json"));
    const QByteArray imageBefore = fileBytes(file("images/" + picture + ".png"));
    // 128 by 128 pixels with three random bytes each make 49,152 bytes that PNG can hardly shrink.
    // That is well above this floor, which is itself twice the limit set below, so the image
    // cannot fit while the short lists do.
    ASSERT_GT(imageBefore.size(), 16 * 1024);

    {
        // The limit lasts as long as this object, so the block ends before the second attempt. The
        // flush stays inside it so that writes still pending after the load meet the limit too.
        const FileSizeLimit disk(8 * 1024);
        EXPECT_EQ(load(true).size(), 2u);
        ASSERT_TRUE(store->flush(10));
    }
    ASSERT_TRUE(QFileInfo::exists(file("pins.enc"))) << "the entries that could be sealed were";
    for (const QString& name : legacy)
        EXPECT_TRUE(QFileInfo::exists(file(name))) << name.toStdString();
    EXPECT_EQ(fileBytes(file("pins.json")), pinsBefore);
    EXPECT_EQ(fileBytes(file("images/" + picture + ".png")), imageBefore);
    // Hidden files are listed as well, so half a temporary file left by the failed write would
    // show up here.
    EXPECT_EQ(QDir(file("images")).entryList(QDir::Files | QDir::Hidden), QStringList{picture + ".png"})
        << "neither a sealed image nor a temporary file";

    restart();
    const auto loaded = load(true);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].id, QUuid::fromString(picture));
    ASSERT_TRUE(loaded[1].imageContent());
    // Images of different formats do not compare equal, so the decoded picture is first brought to
    // the format of the original.
    EXPECT_EQ(loaded[1].imageContent()->image().convertToFormat(QImage::Format_RGB32), noise);
    EXPECT_EQ(tree(dir), (QStringList{"history.enc", "images", "images/" + picture + ".enc", "pins.enc"}))
        << "migrated once the image could be sealed";
}

// Quitting while the keychain never answers: the store's end cancels the call instead of waiting for it,
// and nothing reaches the disk, least of all in the clear.
TEST_F(ClipboardStoreTest, AKeychainThatNeverAnswersIsCancelledAtTheEnd) {
    copyFolder(legacyFixture, dir); // the load asks for a key to migrate them
    const QStringList before = tree(dir);
    const QByteArray pinsBefore = fileBytes(file("pins.json"));
    secrets.silent = true;
    bool loaded = false;
    store->load(true, [&](std::vector<ClipItem>) { loaded = true; });
    store->save({{text("new pin", true)}, std::vector<ClipItem>{text("typed secret")}});
    // The store must end while a keychain call is really under way, so the test waits for the read
    // to begin.
    ASSERT_TRUE(waitUntil([&] { return secrets.reads == 1; }));
    // The worker is held by that call, so a short flush has to give up and report it.
    EXPECT_FALSE(store->flush(0.05));

    store.reset();
    EXPECT_EQ(secrets.cancellations, 1);
    // Runs whatever was still queued for this thread, so a result delivered too late would set the
    // flag before it is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(loaded) << "nothing is delivered to a store that has gone";
    EXPECT_EQ(secrets.reads, 1) << "no keychain call after the end";
    EXPECT_EQ(tree(dir), before);
    EXPECT_EQ(fileBytes(file("pins.json")), pinsBefore);
}

// Quitting while the keychain hangs: with the key already in hand the history is saved all the same; without
// it the quit gives the keychain a moment, then cancels the call itself rather than wait on it.
TEST_F(ClipboardStoreTest, AQuitSavesWhatNeedsNoKeychainAndWaitsOnAHungOneNoLonger) {
    // This save fetches the key, which the store then holds. That is why the next one succeeds
    // although the keychain has gone silent.
    save({{text("pin", true)}, std::vector<ClipItem>{text("first")}});
    secrets.silent = true;
    store->save({{text("pin", true)}, std::vector<ClipItem>{text("copied just before quitting")}});
    EXPECT_TRUE(store->finishForQuit());
    EXPECT_EQ(secrets.cancellations, 0);
    auto history = StoredItem::decode(openFile("history.enc").value_or(""));
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ(history->front().text, QStringLiteral("copied just before quitting"));

    restart(); // the key is no longer in hand
    const QStringList before = tree(dir);
    // The counter runs on across restarts, so the new read is measured against its present value.
    const int reads = secrets.reads;
    store->save({{text("pin", true)}, std::vector<ClipItem>{text("needs the key")}});
    ASSERT_TRUE(waitUntil([&] { return secrets.reads == reads + 1; }));
    // True does not mean that this snapshot was written: without the key it could not be sealed,
    // and the folder below is unchanged.
    EXPECT_TRUE(store->finishForQuit()) << "what was left once the keychain was given up needed none";
    EXPECT_EQ(secrets.cancellations, 1) << "the quit itself gave up on the keychain";
    EXPECT_EQ(tree(dir), before);
}

// No key, no disk: legacy files are still read, but nothing is migrated, set aside or written in the clear.
TEST_F(ClipboardStoreTest, WithoutAKeyLegacyIsReadAndNothingIsWritten) {
    copyFolder(legacyFixture, dir);
    secrets.failing = true;
    // Watches from before the first load, since that is where the keychain fails for the first
    // time.
    QSignalSpy memoryOnly(store.get(), &ClipboardStore::memoryOnlyChanged);
    const QStringList before = tree(dir);
    const QByteArray pinsBefore = fileBytes(file("pins.json"));
    // Legacy files are not sealed, so all four entries can be read without a key.
    EXPECT_EQ(load(true).size(), 4u);
    save({{text("new pin", true)}, std::vector<ClipItem>{text("secret")}});
    EXPECT_EQ(tree(dir), before);
    EXPECT_EQ(fileBytes(file("pins.json")), pinsBefore);
    EXPECT_TRUE(store->memoryOnly());
    // One signal for the whole run, although both the load and the save went without a key.
    EXPECT_TRUE(waitUntil([&] { return memoryOnly.count() == 1; }));
    EXPECT_EQ(secrets.reads, 1) << "after a keychain failure the keychain is not asked again this run";
}

TEST_F(ClipboardStoreTest, KeyRules) {
    // Each row prepares the keychain, then says whether the store ends up with a key, how many
    // writes are counted, and whether a second save asks the keychain again. An item of the wrong
    // length counts as a lasting failure, whereas a differing read-back is tried again. As that
    // short item is never replaced, the one write counted in its row comes from arrange.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool key;
        int writes;
        bool keychainAskedAgain;
    } cases[] = {
        {"no secret service", [&] { secrets.failing = true; }, false, 0, false},
        {"an item of another length is never replaced",
         [&] { secrets.put(ClipboardStore::keyItem(), QByteArray(16, 'k')); }, false, 1, false},
        {"read back differs: no key, no failure flag", [&] { secrets.readBackDiffers = true; }, false, 1,
         true},
        {"working keychain: made once, then cached", [] {}, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts without folder, key, fault or count. The restart follows arrange so
        // that the new store has no cached key and meets the keychain as prepared.
        QDir(dir).removeRecursively();
        secrets.failing = false;
        secrets.readBackDiffers = false;
        secrets.erase(ClipboardStore::keyItem());
        secrets.writes = 0;
        c.arrange();
        restart();
        save({{text("pin", true)}, std::vector<ClipItem>{text("history")}});
        EXPECT_EQ(secrets.writes, c.writes);
        EXPECT_EQ(store->memoryOnly(), !c.key);
        EXPECT_EQ(QFileInfo::exists(dir), c.key) << "memory only writes nothing, not even the folder";
        // Taken after the first save, so the comparison below covers the second one only.
        const int reads = secrets.reads;
        // The fault is lifted before the second save. A store that asks again can now succeed; one
        // that gave up for this run must not ask at all.
        secrets.readBackDiffers = false;
        store->flush(10);
        save({{text("pin", true)}, std::nullopt});
        EXPECT_EQ(secrets.reads > reads, c.keychainAskedAgain);
    }
    // The last row was the working keychain, so its key and its counter are still in place: two
    // saves, one write.
    EXPECT_EQ(secrets.writes, 1);
    restart();
    // Put in place after the restart, while the new store has no key cached. It therefore meets
    // the 16-byte item and must leave it alone.
    secrets.put(ClipboardStore::keyItem(), QByteArray(16, 'k'));
    save({{text("pin", true)}, std::nullopt});
    EXPECT_EQ(secrets.stored(ClipboardStore::keyItem()), QByteArray(16, 'k')) << "never overwritten";

    secrets.erase(ClipboardStore::keyItem());
    restart();
    save({{text("pin", true)}, std::nullopt});
    // A cached key is used even when the item has gone meanwhile.
    const int reads = secrets.reads;
    // Copied before the item is erased, since key() reads it from the keychain.
    const QByteArray used = key();
    secrets.erase(ClipboardStore::keyItem());
    save({{text("again", true)}, std::nullopt});
    EXPECT_EQ(secrets.reads, reads);
    EXPECT_TRUE(ClipboardSeal::open(fileBytes(file("pins.enc")), "pins.enc", used));
}

TEST_F(ClipboardStoreTest, SealedFilesOfALostKeyAreSetAsideWithTheirImages) {
    const ClipItem picture = image(2, 2, true);
    save({{picture}, std::vector<ClipItem>{text("old history")}});
    // The sealed bytes are kept to prove later that the files were moved aside unchanged.
    const QByteArray oldPins = fileBytes(file("pins.enc"));
    const QByteArray oldHistory = fileBytes(file("history.enc"));
    const QString imageName = picture.idText() + ".enc";
    const QByteArray oldImage = fileBytes(file("images/" + imageName));

    secrets.erase(ClipboardStore::keyItem());
    secrets.writes = 0;
    // Without the restart the store would go on with its cached key, and the loss of the item
    // would not show.
    restart();
    bool noticed = false;
    store->setOnSetAside([&] { noticed = true; });
    EXPECT_TRUE(load(true).empty());
    EXPECT_EQ(secrets.writes, 0) << "reading sealed files alone never makes a key";
    // While there is no key at all the files stay in place; they are set aside when the next save
    // makes a new key.
    EXPECT_EQ(fileBytes(file("pins.enc")), oldPins);

    // This needs a key, so a new one is made. The old lists cannot be opened with it and have to
    // leave their names before new ones are written there.
    save({{}, std::vector<ClipItem>{text("new")}});
    EXPECT_EQ(secrets.writes, 1);
    EXPECT_TRUE(waitUntil([&] { return noticed; }));
    const QString aside = suffix();
    EXPECT_EQ(fileBytes(file("pins.enc" + aside)), oldPins) << "nothing lost";
    EXPECT_EQ(fileBytes(file("history.enc" + aside)), oldHistory);
    // The image folder moves as a whole, because its files were sealed with the lost key as well.
    // The images keep their own names inside it.
    EXPECT_EQ(fileBytes(file("images" + aside + "/" + imageName)), oldImage);
    EXPECT_EQ(store->unreadableFiles(),
              (QStringList{file("history.enc" + aside), file("images" + aside), file("pins.enc" + aside)}));
    auto fresh = StoredItem::decode(openFile("history.enc").value_or(""));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->size(), 1u);
    restart();
    EXPECT_EQ(load(true).size(), 1u);

    store->deleteUnreadable();
    EXPECT_TRUE(store->unreadableFiles().isEmpty());
    // Only what had been set aside goes; the lists and the image folder in use stay.
    EXPECT_EQ(tree(dir), (QStringList{"history.enc", "images", "pins.enc"}));
}

// Each damaged container is refused and moved aside whole; the file next to it and the images survive.
TEST_F(ClipboardStoreTest, TamperedFilesAreRefusedAndSetAside) {
    // Works on its own copy of the bytes and turns over the lowest bit, so the result is sure to
    // differ from the original in exactly one bit.
    auto flip = [](QByteArray data, qsizetype at) {
        data[at] = char(data[at] ^ 0x01);
        return data;
    };
    // The table names the list files expected to be set aside; what happens to the image folder is
    // derived below. The first row puts a history sealed with the right key under the name of the
    // pins, so only the name can give it away.
    struct Case {
        const char* what;
        std::function<void(ClipboardStoreTest&)> tamper;
        QStringList aside;
    } cases[] = {
        {"renamed file",
         [](ClipboardStoreTest& t) { writeBytes(t.file("pins.enc"), fileBytes(t.file("history.enc"))); },
         {"pins.enc"}},
        {"version byte",
         [&](ClipboardStoreTest& t) {
             writeBytes(t.file("pins.enc"), flip(fileBytes(t.file("pins.enc")), 4));
         },
         {"pins.enc"}},
        {"too short",
         [](ClipboardStoreTest& t) {
             // One byte less than sealing adds, so nothing could be left for the contents.
             writeBytes(t.file("pins.enc"), fileBytes(t.file("pins.enc")).left(32));
         },
         {"pins.enc"}},
        {"flipped tag byte",
         [&](ClipboardStoreTest& t) {
             const QByteArray data = fileBytes(t.file("history.enc"));
             writeBytes(t.file("history.enc"), flip(data, data.size() - 1));
         },
         {"history.enc"}},
        {"malformed record",
         [](ClipboardStoreTest& t) {
             // Sealed with the right key and name, so the container opens and the refusal has to
             // come from reading the record, whose id is a number instead of a string.
             writeBytes(t.file("history.enc"), *ClipboardSeal::seal(R"([{"id":1}])", "history.enc", t.key()));
         },
         {"history.enc"}},
        {"records nested 100 000 deep",
         [](ClipboardStoreTest& t) {
             // The records begin with a bracket and a brace. Dropping these two characters lets
             // the first record continue after the added field, so the text stays well-formed JSON
             // and only its depth is unusual. A reader that recursed without a limit could run out
             // of stack on it.
             const QByteArray records = t.openFile("history.enc").value_or(QByteArray());
             const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
             writeBytes(
                 t.file("history.enc"),
                 *ClipboardSeal::seal("[{\"nested\":" + deep + "," + records.mid(2), "history.enc", t.key()));
         },
         {"history.enc"}},
        {"wrong key",
         [](ClipboardStoreTest& t) {
             // The replacement has the right length, so it is accepted as a key and the failure
             // shows only when the two lists are opened.
             t.secrets.erase(ClipboardStore::keyItem());
             t.secrets.put(ClipboardStore::keyItem(), QByteArray(32, 'w'));
         },
         {"history.enc", "pins.enc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir).removeRecursively();
        secrets.erase(ClipboardStore::keyItem());
        restart();
        const ClipItem pin = text("pin", true);
        const ClipItem picture = image(2, 1);
        save({{pin}, std::vector<ClipItem>{picture, text("history")}});
        const QString imageName = picture.idText() + ".enc";
        const QByteArray imageBytes = fileBytes(file("images/" + imageName));
        c.tamper(*this);
        // Taken after the tampering, since the damaged bytes are what has to turn up under the new
        // name.
        QMap<QString, QByteArray> damaged;
        for (const QString& name : c.aside)
            damaged[name] = fileBytes(file(name));
        // The ending counts whole seconds, so one second gives the files set aside now another
        // ending than any made before.
        clock.advance(std::chrono::seconds(1));
        restart();
        const auto loaded = load(true);

        // Three entries were saved: one pin, and two in the history. A damaged pins.enc leaves 2,
        // a damaged history.enc leaves 1, and the wrong key leaves 3 - 1 - 2 = 0.
        EXPECT_EQ(loaded.size(),
                  3u - (c.aside.contains("pins.enc") ? 1 : 0) - (c.aside.contains("history.enc") ? 2 : 0));
        for (const QString& name : c.aside) {
            EXPECT_FALSE(QFileInfo::exists(file(name))) << name.toStdString();
            EXPECT_EQ(fileBytes(file(name + suffix())), damaged[name]) << name.toStdString();
        }
        const QStringList imageFolders = QDir(dir).entryList({"images*"}, QDir::Dirs);
        // The picture belongs to the history, so its folder goes aside with that list and stays
        // when only the pins are damaged.
        const QString imageHome =
            c.aside.contains("history.enc") ? "images" + suffix() : QStringLiteral("images");
        EXPECT_EQ(fileBytes(file(imageHome + "/" + imageName)), imageBytes)
            << "the image is kept or moved aside with its list";
        EXPECT_LE(imageFolders.size(), 2)
            << "one set-aside image folder even when both lists fail in one second";
        // One path for each list plus one for the image folder if it moved: the wrong key gives 2
        // + 1 = 3, a damaged pins.enc gives 1.
        EXPECT_EQ(store->unreadableFiles().size(), c.aside.size() + (imageHome == "images" ? 0 : 1));
    }
}

TEST_F(ClipboardStoreTest, SettingAsideNeverReplacesAnEarlierFile) {
    save({{text("pin", true)}, std::nullopt});
    // Occupies the very name the store would choose. The clock stands still in this test, so the
    // store has to fall back to the name with -1 at its end.
    writeBytes(file("pins.enc" + suffix()), "an earlier one");
    writeBytes(file("pins.enc"), "damaged");
    restart();
    EXPECT_TRUE(load(true).empty());
    EXPECT_EQ(fileBytes(file("pins.enc" + suffix())), QByteArray("an earlier one"));
    EXPECT_EQ(fileBytes(file("pins.enc" + suffix() + "-1")), QByteArray("damaged"));
}

// Lists the user keeps elsewhere stay links: saving writes through them, and a linked file that does not
// open is copied aside while the link stays.
TEST_F(ClipboardStoreTest, LinkedListsAreWrittenThroughTheirLinks) {
    const QString elsewhere = root.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    save({{text("pin", true)}, std::vector<ClipItem>{text("first")}});
    for (const QString& name : {QStringLiteral("pins.enc"), QStringLiteral("history.enc")}) {
        // Each list is moved out first and then replaced by a link to its new place, so the store
        // finds links under the names it uses.
        ASSERT_TRUE(QFile::rename(file(name), elsewhere + "/" + name));
        ASSERT_TRUE(QFile::link(elsewhere + "/" + name, file(name)));
    }
    writeBytes(elsewhere + "/history.enc", "damaged history");
    restart();
    EXPECT_EQ(load(true).size(), 1u) << "the pin still reads through its link";
    save({{text("pin", true)}, std::vector<ClipItem>{text("second")}});

    for (const QString& name : {QStringLiteral("pins.enc"), QStringLiteral("history.enc")}) {
        // Had the save replaced the path instead of writing through it, the link would be gone and
        // the file elsewhere out of date.
        EXPECT_EQ(QFileInfo(file(name)).symLinkTarget(), elsewhere + "/" + name) << name.toStdString();
        EXPECT_EQ(mode(elsewhere + "/" + name), 0600) << name.toStdString();
    }
    EXPECT_EQ(fileBytes(file("history.enc" + suffix())), QByteArray("damaged history"));
    // A plain file with the damaged bytes. Moving the link would have left the damaged file
    // elsewhere, where the next save overwrites it.
    EXPECT_FALSE(QFileInfo(file("history.enc" + suffix())).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(file("history.enc" + suffix() + "-1"))) << "set aside once";
    restart();
    const auto loaded = load(true);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].text(), QStringLiteral("second"));
}

TEST_F(ClipboardStoreTest, WithoutPersistenceAnUnreadableHistoryIsLeftAlone) {
    save({{text("pin", true)}, std::vector<ClipItem>{text("h")}});
    writeBytes(file("history.enc"), "damaged history");
    writeBytes(file("pins.enc"), "damaged pins");
    restart();
    // With persistence off the history is not read, so its damage goes unnoticed and the file
    // stays. The pins are read in either mode and are therefore set aside.
    EXPECT_TRUE(load(false).empty());
    EXPECT_EQ(fileBytes(file("history.enc")), QByteArray("damaged history"));
    EXPECT_EQ(fileBytes(file("pins.enc" + suffix())), QByteArray("damaged pins"));
}

TEST(ClipboardStoreFlush, TimesOutWithoutCancellingTheSave) {
    QTemporaryDir root;
    // Declared before the store so that it is still there when the store ends.
    GatedSecretStore secrets;
    FakeClock clock;
    ClipboardStore store(root.filePath("c"), secrets, clock);
    // The save needs a key, so it stops at the closed gate in the keychain's read.
    store.save({{text("pin", true)}, std::nullopt});
    EXPECT_FALSE(store.flush(0.05));
    // Nothing else lets the waiting read go on. The second flush then finds the same save
    // completed, without it being asked for again.
    secrets.open.set_value();
    EXPECT_TRUE(store.flush(10));
    EXPECT_TRUE(QFileInfo::exists(root.filePath("c/pins.enc")));
}

// The quit path before the load arrived: what is on disk is read again and written back with the copies.
TEST_F(ClipboardStoreTest, SaveOverMergesWithWhatIsOnDisk) {
    const ClipItem old = text("on disk");
    save({{text("pin", true)}, std::vector<ClipItem>{old}});
    restart();
    const ClipItem copied = text("copied before the load");
    // The function receives the entries found on disk and returns the snapshot to write in their
    // place. It runs later than this call, so the new entry is captured by value.
    store->saveOver(true, [copied](std::vector<ClipItem> loaded) {
        ClipboardStore::Snapshot snapshot;
        // Creates the optional history before the loop refers to it; without this the dereference
        // below would be undefined.
        snapshot.history.emplace();
        for (ClipItem& item : loaded)
            (item.pinned ? snapshot.pins : *snapshot.history).push_back(std::move(item));
        // The new copy goes in front of the loaded history, which gives the order checked below:
        // pin, new copy, old entry.
        snapshot.history->insert(snapshot.history->begin(), copied);
        return snapshot;
    });
    ASSERT_TRUE(store->flush(10));
    restart();
    const auto loaded = load(true);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[1].id, copied.id);
    EXPECT_EQ(loaded[2].id, old.id);
}

// Whatever is found in place of a list or a picture, the store neither hangs nor loses it: it goes aside as
// it was, and saving goes on.
TEST_F(ClipboardStoreTest, HostileFilesInTheStoreAreSetAsideAndSavingGoesOn) {
    for (const HostileFile& hostile : hostileFiles()) {
        // The store reads on its own thread, where a test run as root reads a mode-000 file all the same.
        if (hostile.denied && ::geteuid() == 0) continue;
        // Where it is found, and how many of the three entries (a pin, a picture, a text) still read.
        const std::pair<const char*, std::size_t> places[] = {{"history", 1}, {"pins", 2}, {"image", 2}};
        for (const auto& [place, readable] : places) {
            const bool atImage = std::string_view(place) == "image";
            SCOPED_TRACE(std::string(hostile.name) + " at the " + place);
            QDir(dir).removeRecursively();
            secrets.erase(ClipboardStore::keyItem());
            restart();
            const ClipItem picture = image(2, 1);
            save({{text("pin", true)}, std::vector<ClipItem>{picture, text("history")}});
            const QString name =
                atImage ? "images/" + picture.idText() + ".enc" : QString::fromLatin1(place) + ".enc";
            const std::string target = file(name).toStdString();
            // The good bytes are passed on to the hostile file's maker, so they have to be read
            // before the file is unlinked.
            const QByteArray good = fileBytes(file(name));
            ::unlink(target.c_str());
            hostile.make(target, good.toStdString());
            // Recorded once the hostile file is in place. The same state must be found later at
            // the set-aside path.
            const PathState before = stateOf(target);
            clock.advance(std::chrono::seconds(1));
            restart();

            // A bad history leaves the pin alone; bad pins leave the picture and the text; a bad
            // image leaves the pin and the text.
            EXPECT_EQ(load(true).size(), readable) << "the entries that still read";
            save({{text("pin", true)}, std::vector<ClipItem>{text("later")}});
            // A list gets the ending on its own name. An image keeps its name and lies in an image
            // folder that carries the ending.
            const QString aside =
                atImage ? "images" + suffix() + "/" + picture.idText() + ".enc" : name + suffix();
            EXPECT_EQ(stateOf(file(aside).toStdString()), before) << "set aside as it was, never removed";
            restart();
            EXPECT_EQ(load(true).size(), 2u) << "saving went on";
        }
    }
}

TEST_F(ClipboardStoreTest, UnreadableOldFormatFilesAreSetAsideNotDeleted) {
    copyFolder(legacyFixture, dir);
    // Cut off in the middle of a value, so the list cannot be parsed.
    writeBytes(file("history.json"), "[{\"id\": tru");
    const QString picture = "images/" + legacyImage.toString(QUuid::WithoutBraces) + ".png";
    writeBytes(file(picture), "not a picture");
    const auto loaded = load(true);
    // The pinned picture is missing because its file does not decode, and the unreadable history
    // yields nothing, so a single pin remains.
    EXPECT_EQ(ids(loaded), std::vector<QUuid>{legacyPin});
    EXPECT_FALSE(QFileInfo::exists(file("history.json")));
    EXPECT_EQ(fileBytes(file("history.json" + suffix())), QByteArray("[{\"id\": tru"));
    EXPECT_EQ(fileBytes(file("images" + suffix() + "/" + QFileInfo(picture).fileName())),
              QByteArray("not a picture"));
    EXPECT_FALSE(QFileInfo::exists(file("pins.json"))) << "what was read is migrated and goes";
}

TEST_F(ClipboardStoreTest, TemporaryFilesOfWritesKilledInAnEarlierRunAreRemovedAtStart) {
    save({{text("pin", true)}, std::vector<ClipItem>{image(2, 1)}});
    // A day old, so clearly from before this process started. That is how leftovers are told from
    // the store's own writes under way.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    const QStringList leftovers{file(".history.enc.Ab12Cd"), file("images/.0000.enc.x9Y8z7")};
    for (const QString& leftover : leftovers) {
        // The content is written before the time is set, since writing would renew the
        // modification time.
        writeBytes(leftover, "half a write");
        QFile each(leftover);
        ASSERT_TRUE(each.open(QIODevice::ReadWrite));
        each.setFileTime(old, QFileDevice::FileModificationTime);
    }
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    restart();
    EXPECT_EQ(load(true).size(), 2u);
    for (const QString& leftover : leftovers)
        EXPECT_FALSE(QFileInfo::exists(leftover)) << leftover.toStdString();
    // The folder had been opened to others just before the restart; starting the store takes that
    // back.
    EXPECT_EQ(mode(dir), 0700);
}

// A keyring that comes up after the program: once it is there, the history is sealed after all.
TEST_F(ClipboardStoreTest, AKeychainThatComesUpLateIsUsed) {
    secrets.failing = true;
    QSignalSpy returned(store.get(), &ClipboardStore::keychainReturned);
    EXPECT_TRUE(load(true).empty());
    save({{text("pin", true)}, std::vector<ClipItem>{text("copied meanwhile")}});
    EXPECT_TRUE(store->memoryOnly());
    EXPECT_FALSE(QFileInfo::exists(dir));

    // The fault is lifted before the keychain announces itself, so a store that asks at once gets
    // an answer.
    secrets.failing = false;
    secrets.appear();
    EXPECT_TRUE(waitUntil([&] { return returned.count() == 1; }));
    // The signal tells the owner that saving is worth another try, and the test plays the owner
    // here.
    save({{text("pin", true)}, std::vector<ClipItem>{text("copied meanwhile")}});
    EXPECT_FALSE(store->memoryOnly());
    restart();
    EXPECT_EQ(load(true).size(), 2u);

    // The restart replaced the store, so the new one needs a spy of its own.
    QSignalSpy again(store.get(), &ClipboardStore::keychainReturned);
    secrets.appear();
    // A signal sent by mistake has time to arrive before the count is checked; without this a
    // count of zero would prove little.
    EXPECT_TRUE(store->flush(10));
    QCoreApplication::processEvents();
    EXPECT_EQ(again.count(), 0) << "nothing to redo while the keychain works";
}

namespace {

// A picture that does not compress, so that sealing and writing it takes a while.
ClipItem noise(int seed) {
    // 400 by 300 pixels with three random bytes each are 360,000 bytes, so every save has a real
    // amount of data to write. The alpha is forced to opaque, and the seed decides both the
    // picture and its date.
    QImage picture(400, 300, QImage::Format_ARGB32);
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, random.generate() | 0xff000000u);
    ClipItem item;
    item.content = picture;
    item.date = fromReferenceSeconds(800000002 + seed);
    return item;
}

// Temporary files begin with a dot, which is why hidden files are asked for. A folder that does
// not exist lists nothing and gives false.
bool holdsTemporaryFile(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QLatin1Char('.'))) return true;
    return false;
}

} // namespace

// Killed in the middle of saving pictures, again and again: the history always opens, and the next start
// (a process younger than what the killed ones left) removes their temporary files.
TEST_F(ClipboardStoreTest, KilledDuringImageSavesTheHistoryOpensAndTheNextStartRemovesLeftovers) {
    // The key is made here, before any fork. Each child gets a copy of the fake keychain with that
    // key in it, so parent and children can open one another's files.
    save({{text("pin", true)}, std::vector<ClipItem>{text("first")}});
    for (int round = 0; round < 10; ++round) {
        // A fork carries over only the calling thread. The parent's store would have no worker in
        // the child, so the child makes a store of its own.
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // Saves ever new pictures until it is killed.
            ClipboardStore store(dir, secrets, clock);
            for (int n = 0;; ++n) {
                // The round and the counter together give a new seed each time, and with it a new
                // picture that must be sealed. The text stays in every snapshot, so any complete
                // history still holds it.
                store.save(
                    {{text("pin", true)}, std::vector<ClipItem>{noise(round * 1000 + n), text("first")}});
                // Waits for each save before the next one is handed over, so the pictures are
                // written one after the other.
                store.flush(60);
            }
        }
        // Killed once a write is under way; a round that missed one still kills a saving process.
        waitUntil([&] { return holdsTemporaryFile(file("images")) || holdsTemporaryFile(dir); }, 20);
        ::kill(writer, SIGKILL);
        int status = 0;
        // Returns only once the child is dead, so no two writers work on the folder at the same
        // time.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    }

    // The next start comes a moment later, as it does after a crash: the process clock counts in ticks of
    // 10 ms, so what a write killed in the same tick left cannot be told from a write of the new process.
    for (const QString& folder : {dir, file("images")})
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(QLatin1Char('.'))) {
                QFile leftover(QDir(folder).filePath(name));
                ASSERT_TRUE(leftover.open(QIODevice::ReadWrite));
                leftover.setFileTime(QDateTime::currentDateTime().addSecs(-1),
                                     QFileDevice::FileModificationTime);
            }
    // A separate process, because age is measured against the start of the process: this one,
    // forked last, is younger than all the leftovers.
    const pid_t next = ::fork();
    ASSERT_GE(next, 0);
    if (next == 0) {
        ClipboardStore store(dir, secrets, clock);
        std::optional<std::vector<ClipItem>> loaded;
        store.load(true, [&](std::vector<ClipItem> entries) { loaded = std::move(entries); });
        // At least the pin and the first text. Whether a picture is there too depends on where the
        // last kill struck.
        const bool opened = waitUntil([&] { return loaded.has_value(); }) && loaded->size() >= 2;
        // Looked at only after the load was delivered. The child leaves through _exit with 0 for
        // success, 1 for a history that did not open and 2 for leftovers. That way it neither runs
        // the rest of the test nor cleans up the copied fixture, whose folder the parent still
        // uses.
        const bool clean = !holdsTemporaryFile(file("images")) && !holdsTemporaryFile(dir);
        ::_exit(opened ? (clean ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    // The exit status means something only after a normal exit, so a child that died from a signal
    // fails here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the history did not open";
    EXPECT_NE(WEXITSTATUS(status), 2) << "temporary files of the killed writes remain";
    EXPECT_FALSE(holdsTemporaryFile(file("images")) || holdsTemporaryFile(dir));
    // The parent's own store dates from before the kills, so a fresh one reads what they left on
    // disk.
    restart();
    EXPECT_GE(load(true).size(), 2u);
}
