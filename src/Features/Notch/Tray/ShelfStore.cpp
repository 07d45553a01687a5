/*
 * Keeps the tray's list of files, latest additions first, in memory and in the settings. The
 * constructor decodes the stored list and prunes it. After that add, remove and prune each work on
 * a new vector and pass it to set, which replaces entries_, signals the change and stores it. The
 * entries are kept in defaults_, the retention in standard_.
 */
#include "Features/Notch/Tray/ShelfStore.h"

#include "Base/BoundedFile.h"
#include "Support/Defaults.h"
#include "Support/ReferenceDate.h"
#include "Support/SlashEscapedJson.h"

#include <QDir>
#include <algorithm>

namespace kuvo {

namespace {
// Not owned: whoever sets it has to keep the store alive, or set null before destroying it.
ShelfStore* sharedShelfStore = nullptr;
} // namespace

ShelfStore::ShelfStore(Defaults& defaults, std::function<bool(const QString&)> fileExists, Defaults& standard,
                       std::chrono::system_clock::time_point now, QObject* parent)
    : QObject(parent), defaults_(defaults), standard_(standard), fileExists_(std::move(fileExists)) {
    // A missing or undecodable value leaves the list empty. prune then finds nothing to change, so
    // the stored text stays until the next call of set.
    const auto stored = defaults_.object(QString::fromUtf8(entriesKey));
    if (stored && stored->is_string()) {
        if (auto decoded = decode(stored->get_ref<const std::string&>())) entries_ = std::move(*decoded);
    }
    prune(now);
}

ShelfStore* ShelfStore::shared() {
    return sharedShelfStore;
}

void ShelfStore::setShared(ShelfStore* store) {
    sharedShelfStore = store;
}

QList<QUrl> ShelfStore::urls() const {
    QList<QUrl> result;
    for (const ShelfEntry& entry : entries_)
        result << QUrl::fromLocalFile(entry.path);
    return result;
}

std::optional<QString> ShelfStore::pathOf(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    const QString path = url.toLocalFile();
    // A NUL would end the path early in system calls, which would then reach another file than the
    // one listed.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0))) return std::nullopt;
    return path;
}

void ShelfStore::add(const QList<QUrl>& urls, std::chrono::system_clock::time_point now) {
    std::vector<ShelfEntry> list = entries_;
    // Walking backwards while inserting at the front keeps the given order: adding A and B to [X]
    // gives [B, X], then [A, B, X]. Erasing first means that a file added again moves to the front
    // with a new time and is never listed twice.
    for (auto url = urls.crbegin(); url != urls.crend(); ++url) {
        const auto path = pathOf(*url);
        if (!path) continue;
        std::erase_if(list, [&](const ShelfEntry& entry) { return entry.path == *path; });
        list.insert(list.begin(), ShelfEntry{*path, now});
    }
    // Cuts from the end, where the earliest additions are.
    if (list.size() > maxEntries) list.resize(maxEntries);
    set(std::move(list));
}

void ShelfStore::remove(const QUrl& url) {
    std::vector<ShelfEntry> list = entries_;
    // A URL that matches nothing leaves the list equal, yet it still goes through set and is
    // signalled and stored.
    if (const auto path = pathOf(url))
        std::erase_if(list, [&](const ShelfEntry& entry) { return entry.path == *path; });
    set(std::move(list));
}

void ShelfStore::set(std::vector<ShelfEntry> entries) {
    entries_ = std::move(entries);
    // Emitted after the replacement, so listeners read the new list. The member is encoded only
    // afterwards, so a change a listener makes meanwhile is stored as well.
    Q_EMIT entriesChanged();
    defaults_.set(QString::fromUtf8(entriesKey), encode(entries_));
}

void ShelfStore::prune(std::chrono::system_clock::time_point now) {
    const auto limit = ShelfRetentions::length(retention());
    std::vector<ShelfEntry> kept;
    for (const ShelfEntry& entry : entries_) {
        if (!fileExists_(entry.path)) continue;
        // With one day, an entry 86399 seconds old stays and one of exactly 86400 goes. A time in
        // the future gives a negative age and stays. Without a limit only missing files are
        // dropped.
        if (limit && !(now - entry.added < *limit)) continue;
        kept.push_back(entry);
    }
    // An unchanged list causes neither a signal nor a write.
    if (kept != entries_) set(std::move(kept));
}

ShelfRetention ShelfStore::retention() const {
    const auto raw = standard_.integer(QString::fromUtf8(retentionKey));
    if (!raw) return ShelfRetention::oneDay;
    return ShelfRetentions::fromRawValue(*raw).value_or(ShelfRetention::oneDay);
}

void ShelfStore::setRetention(qint64 raw, std::chrono::system_clock::time_point now) {
    Q_EMIT retentionChanged();
    // An unknown number, such as 2, is stored as one day, matching what retention() makes of it.
    const ShelfRetention retention = ShelfRetentions::fromRawValue(raw).value_or(ShelfRetention::oneDay);
    standard_.set(QString::fromUtf8(retentionKey), ShelfRetentions::rawValue(retention));
    // A shorter retention takes effect at once, not at the next start.
    prune(now);
}

std::string ShelfStore::encode(const std::vector<ShelfEntry>& entries) {
    // The ordered type writes "path" before "added", as listed; the plain json type would sort the
    // keys.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ShelfEntry& entry : entries)
        list.push_back({{"path", entry.path.toStdString()}, {"added", ReferenceDate::seconds(entry.added)}});
    return SlashEscapedJson::dump(list);
}

std::optional<std::vector<ShelfEntry>> ShelfStore::decode(std::string_view text) {
    if (BoundedFile::nestedDeeperThan(text)) return std::nullopt;
    // The last argument turns exceptions off; malformed text gives a discarded value instead.
    const auto list = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) return std::nullopt;
    std::vector<ShelfEntry> entries;
    for (const auto& item : list) {
        // An item of the wrong shape rejects the whole list, while an unusable path further down
        // costs only its own entry.
        if (!item.is_object()) return std::nullopt;
        const auto path = item.find("path");
        const auto added = item.find("added");
        if (path == item.end() || added == item.end() || !path->is_string() || !added->is_number())
            return std::nullopt;
        const std::string& text = path->get_ref<const std::string&>();
        const QString decoded = QString::fromStdString(text);
        // A path the tray could not have stored: relative, or cut short by a NUL.
        if (text.find('\0') != std::string::npos || !QDir::isAbsolutePath(decoded)) continue;
        entries.push_back(ShelfEntry{decoded, ReferenceDate::toTime(added->get<double>())});
    }
    return entries;
}

} // namespace kuvo
