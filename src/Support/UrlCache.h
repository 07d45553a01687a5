#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <functional>

namespace kuvo {

// The program's shared download cache: responses are fetched on a thread of their own and kept on disk
// in the cache folder's "fsCachedData", bounded, so the cache cleaner has something real to measure and
// empty. A body the cleaner removed is simply fetched again.
class UrlCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 diskCapacity = 16 * 1024 * 1024;

    // `folder` is the program's cache folder.
    explicit UrlCache(QString folder, QObject* parent = nullptr);
    ~UrlCache() override;

    // The program's cache. The composition root (or a test) sets what it returns; none before that.
    static UrlCache* shared();
    static void setShared(UrlCache* cache);

    // Fetches `url`, from the disk when it holds a copy. `done` gets the body on the main thread (empty on
    // failure, or past `limit` bytes); nothing when the cache is gone by then.
    void fetch(const QUrl& url, qint64 limit, std::function<void(QByteArray)> done);

    const QString& bodiesFolder() const { return bodies_; }

private:
    const QString bodies_;
    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_, owns the network access
};

} // namespace kuvo
