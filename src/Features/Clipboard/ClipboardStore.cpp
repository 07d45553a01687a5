#include "Features/Clipboard/ClipboardStore.h"

#include "Features/Clipboard/ClipboardFiles.h"
#include "Features/Clipboard/ClipboardSeal.h"
#include "Features/Clipboard/StoredItem.h"
#include "Platform/Clock.h"
#include "Support/Paths.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <future>

Q_LOGGING_CATEGORY(lcClipboardStore, "com.kelvorand.kuvo.control.clipboard")

namespace kuvo {
namespace {

const QString pinsName = QStringLiteral("pins.enc");
const QString historyName = QStringLiteral("history.enc");
const QString legacyPinsName = QStringLiteral("pins.json");
const QString legacyHistoryName = QStringLiteral("history.json");
const QString imagesName = QStringLiteral("images");
const QString asideMark = QStringLiteral(".ilegivel-");

QString sealedImageName(const ClipItem& item) {
    return item.idText() + QStringLiteral(".enc");
}

QSet<QString> imageNames(const std::vector<ClipItem>& entries, QSet<QString> names = {}) {
    for (const ClipItem& item : entries)
        if (item.imageContent()) names.insert(sealedImageName(item));
    return names;
}

} // namespace

SecretItem ClipboardStore::keyItem() {
    return {QStringLiteral("com.kelvorand.kuvo.control.clipboard"), QStringLiteral("history-key"),
            QStringLiteral("Kuvo Control — histórico da área de transferência")};
}

QString ClipboardStore::defaultDirectory() {
    return Paths::dataHome() + QStringLiteral("/Kuvo Control/Clipboard");
}

ClipboardStore::ClipboardStore(QString directory, SecretStore& secrets, const Clock& clock, QObject* parent)
    : QObject(parent), directory_(std::move(directory)), secrets_(secrets), clock_(clock),
      worker_([this] { run(); }) {}

ClipboardStore::~ClipboardStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void ClipboardStore::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void ClipboardStore::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return; // stopping, and everything queued has run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

void ClipboardStore::save(Snapshot snapshot) {
    enqueue([this, snapshot = std::move(snapshot)] { write(snapshot); });
}

void ClipboardStore::load(bool persist, std::function<void(std::vector<ClipItem>)> completion) {
    enqueue([this, persist, completion = std::move(completion)] {
        auto entries = readAll(persist);
        QMetaObject::invokeMethod(
            this, [completion, entries = std::move(entries)]() mutable { completion(std::move(entries)); },
            Qt::QueuedConnection);
    });
}

void ClipboardStore::saveOver(bool persist, std::function<Snapshot(std::vector<ClipItem>)> build) {
    enqueue([this, persist, build = std::move(build)] { write(build(readAll(persist))); });
}

bool ClipboardStore::flush(double timeout) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    enqueue([done] { done->set_value(); });
    const auto bound = std::chrono::duration<double>(std::max(0.0, timeout));
    return finished.wait_for(bound) == std::future_status::ready;
}

QStringList ClipboardStore::unreadableFiles() const {
    const QDir folder(directory_);
    QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList result;
    for (const QString& name : names)
        if (name.contains(asideMark)) result.append(folder.filePath(name));
    return result;
}

void ClipboardStore::deleteUnreadable() {
    std::promise<void> done;
    enqueue([this, &done] {
        for (const QString& path : unreadableFiles()) {
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        done.set_value();
    });
    done.get_future().wait();
}

QString ClipboardStore::path(const QString& name) const {
    return directory_ + QLatin1Char('/') + name;
}
QString ClipboardStore::imagePath(const QString& name) const {
    return path(imagesName) + QLatin1Char('/') + name;
}

void ClipboardStore::reportMemoryOnly(bool memoryOnly) {
    if (memoryOnly_.exchange(memoryOnly) == memoryOnly) return;
    QMetaObject::invokeMethod(
        this, [this, memoryOnly] { Q_EMIT memoryOnlyChanged(memoryOnly); }, Qt::QueuedConnection);
}

std::optional<QByteArray> ClipboardStore::key(bool create) {
    if (cachedKey_) return cachedKey_;
    if (keychainFailed_) return std::nullopt;
    const SecretItem item = keyItem();
    auto fail = [this](const SecretFailure& failure) -> std::optional<QByteArray> {
        keychainFailed_ = true;
        qCCritical(lcClipboardStore) << "Keychain:" << failure.status << failure.message;
        return std::nullopt;
    };
    auto stored = secrets_.read(item);
    if (auto* failure = std::get_if<SecretFailure>(&stored)) return fail(*failure);
    const auto& bytes = std::get<std::optional<QByteArray>>(stored);
    if (bytes && bytes->size() == ClipboardSeal::keySize) return cachedKey_ = *bytes;
    if (!create) return std::nullopt;

    std::optional<QByteArray> fresh = ClipboardSeal::randomKey();
    if (!fresh) return fail({-1, QStringLiteral("sorteio aleatório falhou")});
    if (auto failure = secrets_.write(item, *fresh)) return fail(*failure);
    auto readBack = secrets_.read(item);
    if (auto* failure = std::get_if<SecretFailure>(&readBack)) return fail(*failure);
    const auto& back = std::get<std::optional<QByteArray>>(readBack);
    if (!back || *back != *fresh) return std::nullopt;
    return cachedKey_ = *fresh;
}

bool ClipboardStore::writeSealed(const QByteArray& data, const QString& filePath,
                                 const QByteArray& key) const {
    std::optional<QByteArray> sealed = ClipboardSeal::seal(data, QFileInfo(filePath).fileName(), key);
    return sealed && ClipboardFiles::writeAtomically(filePath, *sealed);
}

std::vector<StoredItem> ClipboardStore::encode(const std::vector<ClipItem>& entries, const QByteArray& key,
                                               QSet<QString>& kept) const {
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
                continue;
            }
        }
        kept.insert(name);
        records.push_back(StoredItem::imageRecord(item, name));
    }
    return records;
}

void ClipboardStore::write(const Snapshot& snapshot) {
    const std::optional<QByteArray> currentKey = key(true);
    if (!currentKey) {
        // Never in the clear: without a key the history lives in memory only, and not even a folder is made.
        qCCritical(lcClipboardStore) << "sem chave no Keychain: histórico mantido só em memória";
        reportMemoryOnly(true);
        return;
    }
    reportMemoryOnly(false);
    ClipboardFiles::makePrivateFolder(path(imagesName));
    ClipboardFiles::makePrivateFolder(directory_);

    const QSet<QString> keptBefore =
        imageNames(snapshot.pins, imageNames(snapshot.history.value_or(std::vector<ClipItem>{})));
    for (const QString& name : {pinsName, historyName}) {
        if (!ClipboardFiles::exists(path(name))) continue;
        std::optional<QByteArray> data = ClipboardFiles::read(path(name));
        if (!data || !ClipboardSeal::open(*data, name, *currentKey)) setAside(name, keptBefore);
    }

    QSet<QString> kept;
    const std::vector<StoredItem> pins = encode(snapshot.pins, *currentKey, kept);
    const bool pinsFailed = !writeSealed(StoredItem::encode(pins), path(pinsName), *currentKey);
    bool historyFailed = false;
    std::vector<StoredItem> history;
    if (snapshot.history) {
        history = encode(*snapshot.history, *currentKey, kept);
        historyFailed = !writeSealed(StoredItem::encode(history), path(historyName), *currentKey);
    } else {
        QFile::remove(path(historyName));
    }
    removeImages(QStringLiteral("enc"), kept);

    // Once what was read from the legacy files is sealed and reads back, they go: left in place, they would
    // bring back entries the user has since deleted.
    if (hasLegacy() && !pinsFailed && !historyFailed && verify(pinsName, pins, *currentKey) &&
        (!snapshot.history || verify(historyName, history, *currentKey)))
        removeLegacy();
}

bool ClipboardStore::verify(const QString& name, const std::vector<StoredItem>& written,
                            const QByteArray& key) const {
    std::optional<QByteArray> data = ClipboardFiles::read(path(name));
    std::optional<QByteArray> plain = data ? ClipboardSeal::open(*data, name, key) : std::nullopt;
    std::optional<std::vector<StoredItem>> records = plain ? StoredItem::decode(*plain) : std::nullopt;
    if (!records || records->size() != written.size()) return false;
    for (std::size_t index = 0; index < written.size(); ++index) {
        const StoredItem& record = (*records)[index];
        if (QUuid::fromString(record.id) != QUuid::fromString(written[index].id)) return false;
        if (!record.image) continue;
        std::optional<QByteArray> image = ClipboardFiles::read(imagePath(*record.image));
        std::optional<QByteArray> payload =
            image ? ClipboardSeal::open(*image, *record.image, key) : std::nullopt;
        if (!payload || payload->isEmpty()) return false;
    }
    return true;
}

std::optional<std::vector<ClipItem>> ClipboardStore::readSealed(const QString& name, bool pinned,
                                                                const QByteArray& key) const {
    std::optional<QByteArray> data = ClipboardFiles::read(path(name));
    std::optional<QByteArray> plain = data ? ClipboardSeal::open(*data, name, key) : std::nullopt;
    std::optional<std::vector<StoredItem>> records = plain ? StoredItem::decode(*plain) : std::nullopt;
    if (!records) return std::nullopt;
    // Only the header is read here; the pixels are decoded when the picture is first shown.
    auto loader = [this, &key](const QString& image) -> std::optional<ClipImage> {
        std::optional<QByteArray> sealed = ClipboardFiles::read(imagePath(image));
        std::optional<QByteArray> bytes = sealed ? ClipboardSeal::open(*sealed, image, key) : std::nullopt;
        if (!bytes) return std::nullopt;
        return ClipImage::fromEncoded(std::move(*bytes), "png"); // sealed images are always PNG
    };
    std::vector<ClipItem> entries;
    for (const StoredItem& record : *records)
        if (std::optional<ClipItem> item = record.item(pinned, loader)) entries.push_back(std::move(*item));
    return entries;
}

std::vector<ClipItem> ClipboardStore::readLegacy(const QString& name, bool pinned) const {
    std::optional<QByteArray> data = ClipboardFiles::read(path(name));
    std::optional<std::vector<StoredItem>> records = data ? StoredItem::decode(*data) : std::nullopt;
    if (!records) return {};
    auto loader = [this](const QString& image) -> std::optional<ClipImage> {
        std::optional<QByteArray> bytes = ClipboardFiles::read(imagePath(image));
        if (!bytes) return std::nullopt;
        return ClipImage::fromEncoded(std::move(*bytes));
    };
    std::vector<ClipItem> entries;
    for (const StoredItem& record : *records)
        if (std::optional<ClipItem> item = record.item(pinned, loader)) entries.push_back(std::move(*item));
    return entries;
}

std::vector<ClipItem> ClipboardStore::readAll(bool persist) {
    const bool sealedPresent =
        ClipboardFiles::exists(path(pinsName)) || ClipboardFiles::exists(path(historyName));
    const bool legacyPresent = hasLegacy();
    if (!sealedPresent && !legacyPresent) return {};

    const std::optional<QByteArray> currentKey = key(legacyPresent);
    if (!currentKey) {
        qCCritical(lcClipboardStore) << "sem chave no Keychain: lido só o formato antigo";
        if (keychainFailed_) reportMemoryOnly(true);
        std::vector<ClipItem> entries = readLegacy(legacyPinsName, true);
        if (persist)
            for (ClipItem& item : readLegacy(legacyHistoryName, false))
                entries.push_back(std::move(item));
        return entries;
    }

    std::vector<ClipItem> entries;
    if (sealedPresent) {
        QStringList unreadable;
        std::vector<std::pair<QString, bool>> lists{{pinsName, true}};
        if (persist) lists.emplace_back(historyName, false);
        for (const auto& [name, pinned] : lists) {
            if (!ClipboardFiles::exists(path(name))) continue;
            if (auto read = readSealed(name, pinned, *currentKey))
                entries.insert(entries.end(), read->begin(), read->end());
            else
                unreadable.append(name);
        }
        const QSet<QString> keeping = imageNames(entries);
        for (const QString& name : unreadable)
            setAside(name, keeping);
    }

    if (legacyPresent) {
        QSet<QUuid> ids;
        for (const ClipItem& item : entries)
            ids.insert(item.id);
        std::vector<ClipItem> legacy = readLegacy(legacyPinsName, true);
        if (persist)
            for (ClipItem& item : readLegacy(legacyHistoryName, false))
                legacy.push_back(std::move(item));
        for (ClipItem& item : legacy)
            if (!ids.contains(item.id)) entries.push_back(std::move(item));
        Snapshot migration;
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

void ClipboardStore::setAside(const QString& name, const QSet<QString>& keepingImages) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count();
    const QString suffix = asideMark + QString::number(seconds);
    ClipboardFiles::moveAside(path(name), path(name + suffix));

    QStringList orphans;
    for (const QString& image : QDir(path(imagesName)).entryList(QDir::Files | QDir::Hidden))
        if (image.endsWith(QLatin1String(".enc")) && !keepingImages.contains(image)) orphans.append(image);
    if (!orphans.isEmpty()) {
        // A fresh folder each time, so an earlier set-aside is never mixed into or replaced.
        QString folder = path(imagesName + suffix);
        for (int attempt = 1; !QDir().mkdir(folder); ++attempt) {
            if (attempt > 1000) return;
            folder = path(imagesName + suffix) + QStringLiteral("-%1").arg(attempt);
        }
        ClipboardFiles::makePrivateFolder(folder);
        for (const QString& image : orphans)
            ClipboardFiles::moveAside(imagePath(image), folder + QLatin1Char('/') + image);
    }
    qCCritical(lcClipboardStore) << "arquivo do histórico que não abre com a chave atual foi posto de lado";
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onSetAside_) onSetAside_();
        },
        Qt::QueuedConnection);
}

void ClipboardStore::removeImages(const QString& extension, const QSet<QString>& kept) const {
    const QString ending = QLatin1Char('.') + extension;
    for (const QString& image : QDir(path(imagesName)).entryList(QDir::Files | QDir::Hidden))
        if (image.endsWith(ending) && !kept.contains(image)) QFile::remove(imagePath(image));
}

bool ClipboardStore::hasLegacy() const {
    return ClipboardFiles::exists(path(legacyPinsName)) || ClipboardFiles::exists(path(legacyHistoryName));
}

void ClipboardStore::removeLegacy() const {
    QFile::remove(path(legacyPinsName));
    QFile::remove(path(legacyHistoryName));
    removeImages(QStringLiteral("png"), {});
}

} // namespace kuvo
