#pragma once

#include "Features/Clipboard/ClipItem.h"
#include "Platform/SecretStore.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kuvo {

class Clock;
struct StoredItem;

// The single owner of the history files: sealed lists and images, the legacy plain layout it still reads
// and migrates, and files set aside because they do not open. All file and keychain work runs in order on
// one worker thread; results and the set-aside notice come back on the thread that owns the store.
// Without a key nothing is written: the history stays in memory and `memoryOnly` says so.
class ClipboardStore : public QObject {
    Q_OBJECT
public:
    struct Snapshot {
        std::vector<ClipItem> pins;
        std::optional<std::vector<ClipItem>> history; // nothing when the history is not persisted
    };

    static SecretItem keyItem();
    static QString defaultDirectory();

    ClipboardStore(QString directory, SecretStore& secrets, const Clock& clock, QObject* parent = nullptr);
    ~ClipboardStore() override; // finishes the queued work first

    const QString& directory() const { return directory_; }

    // The module's side of the store; virtual so the hand-off can be tested against a fake.
    virtual void save(Snapshot snapshot);
    virtual void load(bool persist, std::function<void(std::vector<ClipItem>)> completion);
    // Reads what is on disk, lets `build` combine it with what is in memory, and writes the result; for a
    // quit that comes before the load has finished.
    virtual void saveOver(bool persist, std::function<Snapshot(std::vector<ClipItem> loaded)> build);
    // Waits at most `timeout` seconds for the work queued so far; true when it all finished in time.
    virtual bool flush(double timeout);
    virtual QStringList unreadableFiles() const;
    void deleteUnreadable();
    virtual void setOnSetAside(std::function<void()> handler) { onSetAside_ = std::move(handler); }
    bool memoryOnly() const { return memoryOnly_; }

Q_SIGNALS:
    void memoryOnlyChanged(bool memoryOnly);

private:
    // Worker-thread work.
    void write(const Snapshot& snapshot);
    std::vector<ClipItem> readAll(bool persist);
    std::optional<QByteArray> key(bool create);
    bool writeSealed(const QByteArray& data, const QString& path, const QByteArray& key) const;
    std::vector<StoredItem> encode(const std::vector<ClipItem>& entries, const QByteArray& key,
                                   QSet<QString>& kept) const;
    std::optional<std::vector<ClipItem>> readSealed(const QString& name, bool pinned,
                                                    const QByteArray& key) const;
    std::vector<ClipItem> readLegacy(const QString& name, bool pinned) const;
    bool verify(const QString& name, const std::vector<StoredItem>& written, const QByteArray& key) const;
    void setAside(const QString& name, const QSet<QString>& keepingImages);
    void removeImages(const QString& extension, const QSet<QString>& kept) const;
    bool hasLegacy() const;
    void removeLegacy() const;
    void reportMemoryOnly(bool memoryOnly);
    QString path(const QString& name) const;
    QString imagePath(const QString& name) const;

    void enqueue(std::function<void()> task);
    void run();

    const QString directory_;
    SecretStore& secrets_;
    const Clock& clock_;
    std::function<void()> onSetAside_;
    std::atomic<bool> memoryOnly_{false};
    // Touched only on the worker thread.
    std::optional<QByteArray> cachedKey_;
    bool keychainFailed_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace kuvo
