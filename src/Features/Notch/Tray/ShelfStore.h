#pragma once

#include "Features/Notch/Tray/ShelfEntry.h"
#include "Features/Notch/Tray/ShelfRetention.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kuvo {

class Defaults;

// The tray's files, newest first, at most 20: kept as references (absolute paths) under "shelf.entries",
// never copied, moved or deleted. Files that went away and entries older than the retention are dropped
// when the store is made, when the tray tab appears and when the retention changes. Main thread only.
class ShelfStore : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t maxEntries = 20;
    static constexpr const char* entriesKey = "shelf.entries";
    static constexpr const char* retentionKey = "shelf.retentionDays";

    // Reads the stored list from `defaults` and prunes it; the retention lives in `standard`.
    ShelfStore(Defaults& defaults, std::function<bool(const QString&)> fileExists, Defaults& standard,
               std::chrono::system_clock::time_point now, QObject* parent = nullptr);

    // The store the tray tab shows. Its owner (the notch module, or the picture renderer) sets it.
    static ShelfStore* shared();
    static void setShared(ShelfStore* store);

    const std::vector<ShelfEntry>& entries() const { return entries_; }
    QList<QUrl> urls() const;

    // The files go to the front in the order given, each path once; the oldest beyond 20 go.
    void add(const QList<QUrl>& urls, std::chrono::system_clock::time_point now);
    // Saves the list also when nothing was removed.
    void remove(const QUrl& url);
    // Publishes and saves; emptying the tray is set({}).
    void set(std::vector<ShelfEntry> entries);
    void prune(std::chrono::system_clock::time_point now);

    // One day when the stored value is absent or not 0, 1, 3 or 7.
    ShelfRetention retention() const;
    void setRetention(qint64 raw, std::chrono::system_clock::time_point now);

    // The stored form: a compact JSON array, slashes escaped, dates as reference seconds.
    static std::string encode(const std::vector<ShelfEntry>& entries);
    // None for anything but such an array; entries whose path is not absolute or holds a NUL are dropped.
    static std::optional<std::vector<ShelfEntry>> decode(std::string_view text);
    // A path the tray may keep: a local file URL with an absolute path.
    static std::optional<QString> pathOf(const QUrl& url);

Q_SIGNALS:
    void entriesChanged();
    void retentionChanged();

private:
    Defaults& defaults_;
    Defaults& standard_;
    std::function<bool(const QString&)> fileExists_;
    std::vector<ShelfEntry> entries_;
};

} // namespace kuvo
