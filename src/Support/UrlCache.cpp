#include "Support/UrlCache.h"

#include "Support/CacheCleaner.h"

#include <QCache>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <future>
#include <mutex>

namespace kuvo {

namespace {

UrlCache* sharedCache = nullptr;

constexpr QFileDevice::Permissions ownerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

// The network access, the disk store and the memory of recent bodies; used on the cache's thread only.
class UrlCache::Store : public QObject {
public:
    Store(QString folder, QString bodies) : folder_(std::move(folder)), bodies_(std::move(bodies)) {}

    void start() {
        network_ = new QNetworkAccessManager(this);
        disk_ = new QNetworkDiskCache(network_);
        // The folder first: a new size makes the store expire entries, and it warns without one.
        prepare();
        disk_->setMaximumCacheSize(diskCapacity);
        network_->setCache(disk_);
    }

    void fetch(const QUrl& url, qint64 limit, std::function<void(QByteArray)> handBack) {
        if (const QByteArray* kept = memory_.object(url.toString())) {
            handBack(kept->size() <= limit ? *kept : QByteArray());
            return;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(10000);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        QNetworkReply* reply = network_->get(request);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
            if (received > limit) reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, url, handBack = std::move(handBack)] {
            reply->deleteLater();
            QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
            // Kept in memory only what the disk store kept too: what the response allows to be cached.
            if (!body.isEmpty() && disk_->metaData(url).isValid())
                memory_.insert(url.toString(), std::make_unique<QByteArray>(body).release(), body.size());
            handBack(std::move(body));
        });
    }

    void empty() {
        memory_.clear();
        disk_->clear();
        // What the store does not know of (an interrupted write's leftovers) goes too; its folders stay.
        // Never through a link put in the folder's place.
        if (!QFileInfo(bodies_).isSymLink()) {
            QDirIterator files(bodies_, QDir::Files | QDir::Hidden | QDir::System,
                               QDirIterator::Subdirectories);
            while (files.hasNext())
                QFile::remove(files.next());
        }
        prepare();
    }

private:
    // Owner-only, as every folder of ours; the store's own folders are made again should they be gone.
    void prepare() {
        for (const QString& path : {folder_, bodies_}) {
            QDir().mkpath(path);
            QFile::setPermissions(path, ownerOnly);
        }
        disk_->setCacheDirectory(bodies_);
        QDirIterator folders(bodies_, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            QFile::setPermissions(folders.next(), ownerOnly);
    }

    const QString folder_;
    const QString bodies_;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkDiskCache* disk_ = nullptr;
    QCache<QString, QByteArray> memory_{memoryCapacity};
};

// How an emptier outliving the cache finds out: the store is forgotten before the thread ends.
struct UrlCache::Link {
    std::mutex mutex;
    Store* store = nullptr;
};

UrlCache::UrlCache(QString folder, QObject* parent)
    : QObject(parent), bodies_(folder + QLatin1Char('/') + QLatin1String(CacheCleaner::downloadsFolderName)),
      link_(std::make_shared<Link>()) {
    store_ = new Store(std::move(folder), bodies_);
    store_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, store_, &QObject::deleteLater);
    link_->store = store_;
    thread_.setObjectName(QStringLiteral("kuvo.urlcache"));
    thread_.start(QThread::LowPriority);
    // The folders are made on the cache's thread: the main thread never waits on the disk.
    QMetaObject::invokeMethod(store_, [store = store_] { store->start(); });
}

UrlCache::~UrlCache() {
    if (sharedCache == this) sharedCache = nullptr;
    {
        const std::lock_guard lock(link_->mutex);
        link_->store = nullptr;
    }
    thread_.quit();
    thread_.wait();
}

UrlCache* UrlCache::shared() {
    return sharedCache;
}

void UrlCache::setShared(UrlCache* cache) {
    sharedCache = cache;
}

void UrlCache::fetch(const QUrl& url, qint64 limit, std::function<void(QByteArray)> done) {
    QMetaObject::invokeMethod(store_, [this, store = store_, url, limit, done = std::move(done)]() mutable {
        // `this` is only the context of the hand-back: a cache destroyed meanwhile drops it.
        store->fetch(url, limit, [this, done = std::move(done)](QByteArray body) {
            QMetaObject::invokeMethod(
                this, [done, body = std::move(body)] { done(body); }, Qt::QueuedConnection);
        });
    });
}

std::function<void()> UrlCache::emptier() const {
    return [link = link_] {
        auto emptied = std::make_shared<std::promise<void>>();
        std::future<void> finished = emptied->get_future();
        {
            const std::lock_guard lock(link->mutex);
            if (!link->store) return;
            // A store gone before it ran this drops the call, and with it the promise: the wait ends too.
            QMetaObject::invokeMethod(link->store, [store = link->store, emptied] {
                store->empty();
                emptied->set_value();
            });
        }
        finished.wait();
    };
}

} // namespace kuvo
