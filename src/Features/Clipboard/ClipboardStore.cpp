/*
 * Keeps the clipboard history on disk as two sealed lists, pins and history, plus one sealed file
 * per image. A Worker reads, writes and asks the keychain in jobs that go through queue_; the jobs
 * share ownership of it, and what they noticed comes back as Notices, which announce turns into a
 * signal and callbacks. Writing needs a key, which is cached once obtained; without one the
 * entries stay in memory. Reading also migrates the older unsealed lists by passing them through
 * the same write. A list that does not open is moved aside before a new one takes its name.
 */
#include "Features/Clipboard/ClipboardStore.h"

#include "Base/AtomicFile.h"
#include "Features/Clipboard/ClipboardFiles.h"
#include "Features/Clipboard/ClipboardSeal.h"
#include "Features/Clipboard/StoredItem.h"
#include "Platform/Clock.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(lcClipboardStore, "com.kelvorand.kuvo.control.clipboard")

namespace kuvo {
namespace {

// The two .enc names are also the associated data their contents are sealed with, so changing one
// here would leave files already written unable to open.
const QString pinsName = QStringLiteral("pins.enc");
const QString historyName = QStringLiteral("history.enc");
const QString legacyPinsName = QStringLiteral("pins.json");
const QString legacyHistoryName = QStringLiteral("history.json");
const QString imagesName = QStringLiteral("images");
// Shared by asideSuffix, which puts it into new names, and unreadableIn, which finds files and
// folders by it; the two must agree, or set-aside data would be neither listed nor deleted.
const QString asideMark = QStringLiteral(".ilegivel-");
// How long deleting the set-aside files may hold the settings page when the queue is busy.
constexpr std::chrono::seconds deleteBound{5};

QString sealedImageName(const ClipItem& item) {
    return item.idText() + QStringLiteral(".enc");
}

QSet<QString> imageNames(const std::vector<ClipItem>& entries, QSet<QString> names = {}) {
    for (const ClipItem& item : entries)
        if (item.imageContent()) names.insert(sealedImageName(item));
    return names;
}

// Looks only at the top level of `directory`, because lists are renamed in place and images go
// into a marked folder beside them. A directory that does not exist gives an empty list.
QStringList unreadableIn(const QString& directory) {
    const QDir folder(directory);
    QStringList result;
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (name.contains(asideMark)) result.append(folder.filePath(name));
    return result;
}

} // namespace

// What a job saw that the owner's thread must hear of.
struct ClipboardStore::Notices {
    std::optional<bool> memoryOnly; // the new value, when it changed
    int setAsides = 0;
};

// The files and the keychain. Used only on the queue, except `memoryOnly` (read anywhere) and `close`.
class ClipboardStore::Worker {
public:
    Worker(QString directory, SecretStore& secrets, const Clock& clock)
        : directory_(std::move(directory)), secrets_(secrets), clock_(clock) {}

    void write(const Snapshot& snapshot);
    std::vector<ClipItem> readAll(bool persist);
    void deleteUnreadable() const;
    // True when the keychain had failed: it is asked again from now on.
    bool keychainReturned();
    Notices takeNotices() { return std::exchange(notices_, {}); }
    // From any thread: no keychain call starts after this, and one in progress is cancelled.
    void close();

    std::atomic<bool> memoryOnly{false};

private:
    std::optional<QByteArray> key(bool create);
    std::optional<QByteArray> askKeychain(bool create);
    bool closed() const;
    bool writeSealed(const QByteArray& data, const QString& path, const QByteArray& key) const;
    std::vector<StoredItem> encode(const std::vector<ClipItem>& entries, const QByteArray& key,
                                   QSet<QString>& kept) const;
    std::optional<std::vector<ClipItem>> readSealed(const QString& name, bool pinned, const QByteArray& key,
                                                    QStringList& unreadableImages) const;
    std::optional<std::vector<ClipItem>> readLegacy(const QString& name, bool pinned,
                                                    QStringList& unreadableImages) const;
    std::vector<ClipItem> readLegacyLists(bool persist, QStringList& unreadableImages) const;
    void tidy();
    bool verify(const QString& name, const std::vector<ClipItem>& given, const QByteArray& key) const;
    void setAside(const QString& name, const QSet<QString>& keepingImages);
    void setAsideImages(const QStringList& images, const QString& suffix) const;
    QString asideSuffix() const;
    void removeImages(const QString& extension, const QSet<QString>& kept) const;
    bool hasLegacy() const;
    void removeLegacy() const;
    void reportMemoryOnly(bool value);
    QString path(const QString& name) const { return directory_ + QLatin1Char('/') + name; }
    QString imagePath(const QString& name) const { return path(imagesName) + QLatin1Char('/') + name; }

    const QString directory_;
    SecretStore& secrets_;
    const Clock& clock_;
    // Set only by askKeychain, once the stored key has the right size or a new one has been read
    // back equal. Nothing clears it, so later jobs make no keychain call.
    std::optional<QByteArray> cachedKey_;
    bool keychainFailed_ = false;
    bool tidied_ = false;
    Notices notices_;

    // Guards closed_ and asking_, the fields that close touches from other threads. It is not held
    // during a keychain call, as close must be able to take it while one blocks.
    mutable std::mutex keychainMutex_;
    bool closed_ = false;
    bool asking_ = false; // a keychain call is in progress
};

SecretItem ClipboardStore::keyItem() {
    return {QStringLiteral("com.kelvorand.kuvo.control.clipboard"), QStringLiteral("history-key"),
            QStringLiteral("Kuvo Control — histórico da área de transferência")};
}

QString ClipboardStore::defaultDirectory() {
    return Paths::dataHome() + QStringLiteral("/Kuvo Control/Clipboard");
}

// The parameter has been moved from by the time the Worker is made, so the Worker gets the member
// instead; directory_ must therefore be initialised before worker_.
ClipboardStore::ClipboardStore(QString directory, SecretStore& secrets, const Clock& clock, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), secrets_(secrets),
      worker_(std::make_shared<Worker>(directory_, secrets, clock)), queue_(*this) {
    secrets_.setOnAppeared([this] { keychainAppeared(); });
}

ClipboardStore::~ClipboardStore() {
    // The callback captures `this`, so it is taken off before anything else.
    secrets_.setOnAppeared({});
    // A keychain that never answers must not hold up the end of the program.
    worker_->close();
    queue_.finish(closingBound);
}

void ClipboardStore::enqueue(std::function<void(Worker&)> work) {
    queue_.run(
        [worker = worker_, work = std::move(work)] {
            work(*worker);
            return worker->takeNotices();
        },
        [this](const Notices& notices) { announce(notices); });
}

void ClipboardStore::announce(const Notices& notices) {
    if (notices.memoryOnly) Q_EMIT memoryOnlyChanged(*notices.memoryOnly);
    for (int count = 0; count < notices.setAsides; ++count)
        if (onSetAside_) onSetAside_();
}

// Goes through the queue because keychainFailed_ belongs to it. Nothing is saved here and
// memoryOnly keeps its value: the next write asks for the key again and changes the flag if it
// gets one. The signal is emitted only when an earlier call had failed.
void ClipboardStore::keychainAppeared() {
    queue_.run([worker = worker_] { return worker->keychainReturned(); },
               [this](bool returned) {
                   if (returned) Q_EMIT keychainReturned();
               });
}

void ClipboardStore::save(Snapshot snapshot) {
    enqueue([snapshot = std::move(snapshot)](Worker& worker) { worker.write(snapshot); });
}

void ClipboardStore::load(bool persist, std::function<void(std::vector<ClipItem>)> completion) {
    queue_.run(
        [worker = worker_, persist] {
            std::vector<ClipItem> entries = worker->readAll(persist);
            return std::pair(worker->takeNotices(), std::move(entries));
        },
        [this, completion = std::move(completion)](std::pair<Notices, std::vector<ClipItem>> outcome) {
            announce(outcome.first);
            completion(std::move(outcome.second));
        });
}

// Reading, building and writing happen in one job, so `build` receives what the files held just
// before they are written over. It runs inside that job, not in the caller.
void ClipboardStore::saveOver(bool persist, std::function<Snapshot(std::vector<ClipItem>)> build) {
    enqueue([persist, build = std::move(build)](Worker& worker) {
        worker.write(build(worker.readAll(persist)));
    });
}

bool ClipboardStore::flush(double timeout) {
    // 0.25 becomes 250 ms, -1 becomes 0 and 1e9 is cut to 86400 seconds, one day, which keeps the
    // conversion to whole milliseconds in range.
    const double seconds = timeout > 0 ? std::min(timeout, 86400.0) : 0.0; // NaN too waits not at all
    return queue_.finish(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)));
}

// Waits in two stages. Jobs first get keychainQuitBound with the keychain still usable; if that is
// not enough, close cancels a call in progress and refuses new ones, and the queue gets
// closingBound more. A job can still seal files after that if the key is already cached.
bool ClipboardStore::finishForQuit() {
    if (queue_.finish(keychainQuitBound)) return true;
    worker_->close();
    return queue_.finish(closingBound);
}

bool ClipboardStore::memoryOnly() const {
    return worker_->memoryOnly;
}

QStringList ClipboardStore::unreadableFiles() const {
    return unreadableIn(directory_);
}

void ClipboardStore::deleteUnreadable() {
    // Shared with the job, since the wait below may give up after 5 seconds while the job is still
    // queued and will set the promise later.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    queue_.run([worker = worker_, done] {
        worker->deleteUnreadable();
        done->set_value();
    });
    finished.wait_for(deleteBound);
}

void ClipboardStore::Worker::close() {
    const std::lock_guard lock(keychainMutex_);
    closed_ = true;
    // With the lock held, key can neither start a call nor mark one as finished between this test
    // and the cancel.
    if (asking_) secrets_.cancelAll();
}

bool ClipboardStore::Worker::closed() const {
    const std::lock_guard lock(keychainMutex_);
    return closed_;
}

void ClipboardStore::Worker::deleteUnreadable() const {
    for (const QString& path : unreadableIn(directory_)) {
        // A link to a folder is removed as a link; recursing into it would delete the contents of
        // the folder it points to.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

bool ClipboardStore::Worker::keychainReturned() {
    if (!keychainFailed_) return false;
    keychainFailed_ = false;
    qCInfo(lcClipboardStore) << "Keychain disponível: o histórico volta a ser gravado";
    return true;
}

// Once, before the first read or write: the folders are owner-only, and the temporary files of writes
// that were killed half-way go.
void ClipboardStore::Worker::tidy() {
    if (tidied_) return;
    tidied_ = true;
    for (const QString& folder : {directory_, path(imagesName)}) {
        if (!QFileInfo(folder).isDir()) continue;
        ClipboardFiles::makePrivateFolder(folder);
        AtomicFile::removeLeftovers(QFile::encodeName(folder).toStdString());
    }
    // The application's data folder above the store's own is ours too.
    if (directory_ == defaultDirectory()) {
        // For the default directory this is the "Kuvo Control" folder. A directory given by a
        // caller may sit in a folder that is not the application's, so its parent is left as it
        // is.
        const QString data = QFileInfo(directory_).absolutePath();
        if (QFileInfo(data).isDir()) ClipboardFiles::makePrivateFolder(data);
    }
}

void ClipboardStore::Worker::reportMemoryOnly(bool value) {
    if (memoryOnly.exchange(value) != value) notices_.memoryOnly = value;
}

std::optional<QByteArray> ClipboardStore::Worker::key(bool create) {
    if (cachedKey_) return cachedKey_;
    if (keychainFailed_) return std::nullopt;
    {
        // Testing closed_ and setting asking_ under one lock leaves close two cases: it comes
        // first and no call starts, or it finds asking_ set and cancels the call.
        const std::lock_guard lock(keychainMutex_);
        if (closed_) return std::nullopt;
        asking_ = true;
    }
    std::optional<QByteArray> result = askKeychain(create);
    const std::lock_guard lock(keychainMutex_);
    asking_ = false;
    return result;
}

std::optional<QByteArray> ClipboardStore::Worker::askKeychain(bool create) {
    const SecretItem item = keyItem();
    // A failure that passes here also blocks further calls through keychainFailed_. A missing key,
    // or a mismatch on reading back, returns nothing without setting it, so the next job that
    // needs the key asks again.
    auto fail = [this](const SecretFailure& failure) -> std::optional<QByteArray> {
        keychainFailed_ = true;
        if (closed())
            qCInfo(lcClipboardStore) << "Keychain: chamada cancelada no encerramento";
        else
            qCCritical(lcClipboardStore) << "Keychain:" << failure.status << failure.message;
        return std::nullopt;
    };
    auto stored = secrets_.read(item);
    if (auto* failure = std::get_if<SecretFailure>(&stored)) return fail(*failure);
    const auto& bytes = std::get<std::optional<QByteArray>>(stored);
    if (bytes && bytes->size() == ClipboardSeal::keySize) return cachedKey_ = *bytes;
    // Reached when no key is stored or its size is not 32 bytes. A caller that passes false gets
    // nothing, and the keychain is left as it was.
    if (!create) return std::nullopt;

    std::optional<QByteArray> fresh = ClipboardSeal::randomKey();
    if (!fresh) return fail({-1, QStringLiteral("sorteio aleatório falhou")});
    if (auto failure = secrets_.write(item, *fresh)) return fail(*failure);
    // The new key is used only after it has been read back equal; data sealed under a key that was
    // not really stored could not be opened in the next run.
    auto readBack = secrets_.read(item);
    if (auto* failure = std::get_if<SecretFailure>(&readBack)) return fail(*failure);
    const auto& back = std::get<std::optional<QByteArray>>(readBack);
    if (!back || *back != *fresh) return std::nullopt;
    return cachedKey_ = *fresh;
}

bool ClipboardStore::Worker::writeSealed(const QByteArray& data, const QString& filePath,
                                         const QByteArray& key) const {
    // The name sealed in is the last part of the path given, even when that path is a link,
    // because readers pass that same name. A file renamed aside therefore opens only with its
    // earlier name.
    std::optional<QByteArray> sealed = ClipboardSeal::seal(data, QFileInfo(filePath).fileName(), key);
    // A file the user replaced by a link keeps it: the file it leads to gets the new content.
    return sealed && AtomicFile::write(QFile::encodeName(filePath).toStdString(),
                                       std::string_view(sealed->constData(), std::size_t(sealed->size())),
                                       {.throughLinks = true});
}

std::vector<StoredItem> ClipboardStore::Worker::encode(const std::vector<ClipItem>& entries,
                                                       const QByteArray& key, QSet<QString>& kept) const {
    std::vector<StoredItem> records;
    for (const ClipItem& item : entries) {
        const ClipImage* image = item.imageContent();
        if (!image) {
            records.push_back(StoredItem::from(item));
            continue;
        }
        const QString name = sealedImageName(item);
        // An image is sealed once per id and never rewritten.
        if (!ClipboardFiles::exists(imagePath(name))) {
            std::optional<QByteArray> data = image->png(); // a loaded PNG is taken as it is
            if (!data || !writeSealed(*data, imagePath(name), key)) {
                // It stays in memory; a pin must not vanish from disk without a trace.
                if (item.pinned)
                    qCCritical(lcClipboardStore) << "imagem fixada não gravada; fica só em memória:" << name;
                // Left out of both `records` and `kept`, so the list does not name a missing file,
                // and verify later sees fewer records than entries and the legacy files stay.
                continue;
            }
        }
        kept.insert(name);
        records.push_back(StoredItem::imageRecord(item, name));
    }
    return records;
}

void ClipboardStore::Worker::write(const Snapshot& snapshot) {
    tidy();
    const std::optional<QByteArray> currentKey = key(true);
    if (!currentKey) {
        // Never in the clear: without a key the history lives in memory only, and not even a folder is made.
        if (!closed())
            qCCritical(lcClipboardStore) << "sem chave no Keychain: histórico mantido só em memória";
        reportMemoryOnly(true);
        return;
    }
    reportMemoryOnly(false);
    ClipboardFiles::makePrivateFolder(path(imagesName));
    ClipboardFiles::makePrivateFolder(directory_);

    const QSet<QString> keptBefore =
        imageNames(snapshot.pins, imageNames(snapshot.history.value_or(std::vector<ClipItem>{})));
    // Each list on disk must open with the current key before it is written over. One that does
    // not, for instance after the key was replaced, is moved aside with the images this snapshot
    // does not use.
    for (const QString& name : {pinsName, historyName}) {
        if (!ClipboardFiles::exists(path(name))) continue;
        std::optional<QByteArray> data = ClipboardFiles::read(path(name));
        if (!data || !ClipboardSeal::open(*data, name, *currentKey)) setAside(name, keptBefore);
    }

    QSet<QString> kept;
    // encode seals new images before the list that names them is written, so stopping in between
    // leaves an unused image for a later sweep rather than a list pointing at a missing one.
    const std::vector<StoredItem> pins = encode(snapshot.pins, *currentKey, kept);
    const bool pinsFailed = !writeSealed(StoredItem::encode(pins), path(pinsName), *currentKey);
    bool historyFailed = false;
    if (snapshot.history) {
        const std::vector<StoredItem> history = encode(*snapshot.history, *currentKey, kept);
        historyFailed = !writeSealed(StoredItem::encode(history), path(historyName), *currentKey);
    } else {
        // A snapshot without a history means none is to be kept on disk, so the old file goes; an
        // empty history, by contrast, is written as an empty list.
        QFile::remove(path(historyName));
    }
    removeImages(QStringLiteral("enc"), kept);

    // Once every entry read from the legacy files is sealed and reads back, they go: left in place, they
    // would bring back entries the user has since deleted. An entry that could not be sealed (an image
    // whose write failed) keeps them all, since they hold its only copy on disk.
    if (hasLegacy() && !pinsFailed && !historyFailed && verify(pinsName, snapshot.pins, *currentKey) &&
        (!snapshot.history || verify(historyName, *snapshot.history, *currentKey)))
        removeLegacy();
}

// Reads back from disk what write has just stored and compares it with the snapshot by count,
// order and id; image files must also open and not be empty. With 3 entries given and one image
// that could not be sealed, the list holds 2 records, 2 differs from 3, and the answer is false.
bool ClipboardStore::Worker::verify(const QString& name, const std::vector<ClipItem>& given,
                                    const QByteArray& key) const {
    std::optional<QByteArray> data = ClipboardFiles::read(path(name));
    std::optional<QByteArray> plain = data ? ClipboardSeal::open(*data, name, key) : std::nullopt;
    std::optional<std::vector<StoredItem>> records = plain ? StoredItem::decode(*plain) : std::nullopt;
    if (!records || records->size() != given.size()) return false;
    for (std::size_t index = 0; index < given.size(); ++index) {
        const StoredItem& record = (*records)[index];
        if (QUuid::fromString(record.id) != given[index].id) return false;
        if (!record.image) continue;
        std::optional<QByteArray> image = ClipboardFiles::read(imagePath(*record.image));
        std::optional<QByteArray> payload =
            image ? ClipboardSeal::open(*image, *record.image, key) : std::nullopt;
        if (!payload || payload->isEmpty()) return false;
    }
    return true;
}

// Nothing is returned when the list itself does not open or decode, which makes readAll set it
// aside. A record that gives no item is dropped and the rest are returned.
std::optional<std::vector<ClipItem>> ClipboardStore::Worker::readSealed(const QString& name, bool pinned,
                                                                        const QByteArray& key,
                                                                        QStringList& unreadableImages) const {
    std::optional<QByteArray> data = ClipboardFiles::read(path(name));
    std::optional<QByteArray> plain = data ? ClipboardSeal::open(*data, name, key) : std::nullopt;
    std::optional<std::vector<StoredItem>> records = plain ? StoredItem::decode(*plain) : std::nullopt;
    if (!records) return std::nullopt;
    // Only the header is read here; the pixels are decoded when the picture is first shown.
    auto loader = [this, &key, &unreadableImages](const QString& image) -> std::optional<ClipImage> {
        std::optional<QByteArray> sealed = ClipboardFiles::read(imagePath(image));
        std::optional<QByteArray> bytes = sealed ? ClipboardSeal::open(*sealed, image, key) : std::nullopt;
        std::optional<ClipImage> loaded =
            bytes ? ClipImage::fromEncoded(std::move(*bytes), "png") : std::nullopt; // sealed: always PNG
        // Only a file that exists is noted: a missing one leaves nothing to move aside.
        if ((!loaded || loaded->isNull()) && ClipboardFiles::exists(imagePath(image)))
            unreadableImages.append(image);
        return loaded;
    };
    std::vector<ClipItem> entries;
    for (const StoredItem& record : *records)
        if (std::optional<ClipItem> item = record.item(pinned, loader)) entries.push_back(std::move(*item));
    return entries;
}

std::optional<std::vector<ClipItem>> ClipboardStore::Worker::readLegacy(const QString& name, bool pinned,
                                                                        QStringList& unreadableImages) const {
    // A missing legacy list counts as empty, so that nothing is returned only for one that exists
    // and cannot be read or decoded; readAll moves just the latter aside.
    if (!ClipboardFiles::exists(path(name))) return std::vector<ClipItem>();
    std::optional<QByteArray> data = ClipboardFiles::read(path(name));
    std::optional<std::vector<StoredItem>> records = data ? StoredItem::decode(*data) : std::nullopt;
    if (!records) return std::nullopt;
    auto loader = [this, &unreadableImages](const QString& image) -> std::optional<ClipImage> {
        std::optional<QByteArray> bytes = ClipboardFiles::read(imagePath(image));
        std::optional<ClipImage> loaded = bytes ? ClipImage::fromEncoded(std::move(*bytes)) : std::nullopt;
        if ((!loaded || loaded->isNull()) && ClipboardFiles::exists(imagePath(image)))
            unreadableImages.append(image);
        return loaded;
    };
    std::vector<ClipItem> entries;
    for (const StoredItem& record : *records)
        if (std::optional<ClipItem> item = record.item(pinned, loader)) entries.push_back(std::move(*item));
    return entries;
}

// The fallback without a key: it changes no file, and a list that cannot be read counts as empty,
// so the legacy files are still there for a later migration.
std::vector<ClipItem> ClipboardStore::Worker::readLegacyLists(bool persist,
                                                              QStringList& unreadableImages) const {
    std::vector<ClipItem> entries =
        readLegacy(legacyPinsName, true, unreadableImages).value_or(std::vector<ClipItem>());
    if (persist)
        for (ClipItem& item :
             readLegacy(legacyHistoryName, false, unreadableImages).value_or(std::vector<ClipItem>()))
            entries.push_back(std::move(item));
    return entries;
}

std::vector<ClipItem> ClipboardStore::Worker::readAll(bool persist) {
    tidy();
    const bool sealedPresent =
        ClipboardFiles::exists(path(pinsName)) || ClipboardFiles::exists(path(historyName));
    const bool legacyPresent = hasLegacy();
    if (!sealedPresent && !legacyPresent) return {};

    // A new key is allowed only when there are legacy lists to migrate. With sealed files alone it
    // could open none of them, so they are left untouched and an empty list is returned.
    const std::optional<QByteArray> currentKey = key(legacyPresent);
    if (!currentKey) {
        if (!closed()) qCCritical(lcClipboardStore) << "sem chave no Keychain: lido só o formato antigo";
        if (keychainFailed_) reportMemoryOnly(true);
        QStringList ignored; // nothing is written, so nothing needs to be set aside
        return readLegacyLists(persist, ignored);
    }

    std::vector<ClipItem> entries;
    QStringList unreadableImages;
    if (sealedPresent) {
        QStringList unreadable;
        std::vector<std::pair<QString, bool>> lists{{pinsName, true}};
        if (persist) lists.emplace_back(historyName, false);
        for (const auto& [name, pinned] : lists) {
            if (!ClipboardFiles::exists(path(name))) continue;
            if (auto read = readSealed(name, pinned, *currentKey, unreadableImages))
                entries.insert(entries.end(), read->begin(), read->end());
            else
                unreadable.append(name);
        }
        // Collected after the lists are read: if the pins do not open but the history does, the
        // images of the history stay in place while the other sealed ones move.
        const QSet<QString> keeping = imageNames(entries);
        for (const QString& name : unreadable)
            setAside(name, keeping);
    }

    if (legacyPresent) {
        // Both formats can be present when an earlier migration could not be verified. The sealed
        // copy wins: with A and B sealed and B and C in a legacy list, the result is A, B, C.
        QSet<QUuid> ids;
        for (const ClipItem& item : entries)
            ids.insert(item.id);
        for (const auto& [name, pinned] :
             {std::pair(legacyPinsName, true), std::pair(legacyHistoryName, false)}) {
            if (!pinned && !persist) continue;
            std::optional<std::vector<ClipItem>> legacy = readLegacy(name, pinned, unreadableImages);
            if (!legacy) {
                // The migration below removes the old files: one that does not read goes aside first.
                ClipboardFiles::moveAside(path(name), path(name + asideSuffix()));
                qCCritical(lcClipboardStore) << "lista antiga ilegível posta de lado";
                ++notices_.setAsides;
                continue;
            }
            for (ClipItem& item : *legacy)
                if (!ids.contains(item.id)) entries.push_back(std::move(item));
        }
    }
    // Pictures that do not open stay on disk, aside, rather than go with the next save.
    if (!unreadableImages.isEmpty()) {
        unreadableImages.removeDuplicates();
        setAsideImages(unreadableImages, asideSuffix());
        qCCritical(lcClipboardStore) << "imagens do histórico que não abrem foram postas de lado";
        ++notices_.setAsides;
    }

    if (legacyPresent) {
        Snapshot migration;
        // An empty history that is present makes write store the list; leaving it unset makes
        // write remove the sealed history file.
        if (persist) migration.history.emplace();
        for (const ClipItem& item : entries) {
            if (item.pinned)
                migration.pins.push_back(item);
            else if (persist)
                migration.history->push_back(item);
        }
        write(migration);
    }
    return entries;
}

QString ClipboardStore::Worker::asideSuffix() const {
    // At 1700000000 seconds, pins.enc becomes pins.enc.ilegivel-1700000000 and the image folder is
    // images.ilegivel-1700000000.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
    return asideMark + QString::number(seconds);
}

// Into a fresh folder each time, so an earlier set-aside is never mixed into or replaced.
void ClipboardStore::Worker::setAsideImages(const QStringList& images, const QString& suffix) const {
    QString folder = path(imagesName + suffix);
    // mkdir fails when the folder exists, so the names tried are the plain one, then -1, -2 and so
    // on up to -1000. If none can be made, the images stay where they are.
    for (int attempt = 1; !QDir().mkdir(folder); ++attempt) {
        if (attempt > 1000) return;
        folder = path(imagesName + suffix) + QStringLiteral("-%1").arg(attempt);
    }
    ClipboardFiles::makePrivateFolder(folder);
    for (const QString& image : images)
        ClipboardFiles::moveAside(imagePath(image), folder + QLatin1Char('/') + image);
}

void ClipboardStore::Worker::setAside(const QString& name, const QSet<QString>& keepingImages) {
    const QString suffix = asideSuffix();
    ClipboardFiles::moveAside(path(name), path(name + suffix));

    // With a.enc and b.enc on disk and only a.enc in `keepingImages`, b.enc moves. Left in place,
    // it would be deleted by removeImages in the next write whose lists do not name it.
    QStringList orphans;
    for (const QString& image : QDir(path(imagesName)).entryList(QDir::Files | QDir::Hidden))
        if (image.endsWith(QLatin1String(".enc")) && !keepingImages.contains(image)) orphans.append(image);
    if (!orphans.isEmpty()) setAsideImages(orphans, suffix);
    qCCritical(lcClipboardStore) << "arquivo do histórico que não abre com a chave atual foi posto de lado";
    ++notices_.setAsides;
}

void ClipboardStore::Worker::removeImages(const QString& extension, const QSet<QString>& kept) const {
    // The dot is part of the test, and other extensions are left alone: with "enc" given and a.enc
    // kept, b.enc is deleted and c.png stays.
    const QString ending = QLatin1Char('.') + extension;
    for (const QString& image : QDir(path(imagesName)).entryList(QDir::Files | QDir::Hidden))
        if (image.endsWith(ending) && !kept.contains(image)) QFile::remove(imagePath(image));
}

bool ClipboardStore::Worker::hasLegacy() const {
    return ClipboardFiles::exists(path(legacyPinsName)) || ClipboardFiles::exists(path(legacyHistoryName));
}

// Called by write only after verify has accepted the sealed lists. With nothing kept, each .png in
// the images folder goes; sealed images end in .enc and are not touched.
void ClipboardStore::Worker::removeLegacy() const {
    QFile::remove(path(legacyPinsName));
    QFile::remove(path(legacyHistoryName));
    removeImages(QStringLiteral("png"), {});
}

} // namespace kuvo
