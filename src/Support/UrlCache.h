#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <functional>
#include <memory>

namespace kuvo {

// The program's shared download cache: responses are fetched on a thread of their own and kept in memory
// and on disk in the cache folder's "fsCachedData", both bounded, so the cache cleaner has something real
// to measure and empty. A body the cleaner removed is simply fetched (and kept) again.
class UrlCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 memoryCapacity = 4 * 1024 * 1024;
    static constexpr qint64 diskCapacity = 16 * 1024 * 1024;

    // `folder` is the program's cache folder.
    explicit UrlCache(QString folder, QObject* parent = nullptr);
    ~UrlCache() override;

    // The program's cache. The composition root (or a test) sets what it returns; none before that.
    static UrlCache* shared();
    static void setShared(UrlCache* cache);

    // Fetches `url`, from memory or the disk when they hold a copy. `done` gets the body on the main thread
    // (empty on failure, or past `limit` bytes); nothing when the cache is gone by then.
    void fetch(const QUrl& url, qint64 limit, std::function<void(QByteArray)> done);

    // Empties the cache through its own store, which keeps working afterwards: every response goes, from
    // memory and disk, and with them any stray file among the bodies. The function waits until that is
    // done, so call it off the main thread; it may outlive the cache, and then does nothing.
    std::function<void()> emptier() const;

    const QString& bodiesFolder() const { return bodies_; }

private:
    class Store;
    struct Link;

    const QString bodies_;
    QThread thread_;
    Store* store_ = nullptr; // lives on thread_
    std::shared_ptr<Link> link_;
};

} // namespace kuvo
