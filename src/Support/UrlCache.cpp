#include "Support/UrlCache.h"

#include "Support/CacheCleaner.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace kuvo {

namespace {

UrlCache* sharedCache = nullptr;

// Owner-only, as every folder of ours.
void makePrivate(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

UrlCache::UrlCache(QString folder, QObject* parent)
    : QObject(parent), bodies_(folder + QLatin1Char('/') + QLatin1String(CacheCleaner::downloadsFolderName)) {
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("kuvo.urlcache"));
    thread_.start(QThread::LowPriority);
    // The folders are made on the worker: the main thread never waits on the disk.
    QMetaObject::invokeMethod(worker_, [worker = worker_, folder = std::move(folder), bodies = bodies_] {
        makePrivate(folder);
        makePrivate(bodies);
        auto* network = new QNetworkAccessManager(worker);
        network->setObjectName(QStringLiteral("network"));
        auto* disk = new QNetworkDiskCache(network);
        disk->setCacheDirectory(bodies);
        disk->setMaximumCacheSize(diskCapacity);
        network->setCache(disk);
    });
}

UrlCache::~UrlCache() {
    if (sharedCache == this) sharedCache = nullptr;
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
    QMetaObject::invokeMethod(
        worker_, [this, worker = worker_, url, limit, done = std::move(done)]() mutable {
            auto* network = worker->findChild<QNetworkAccessManager*>(QStringLiteral("network"));
            QNetworkRequest request(url);
            request.setTransferTimeout(10000);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
            QNetworkReply* reply = network->get(request);
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [reply, limit](qint64 received, qint64) {
                                 if (received > limit) reply->abort();
                             });
            // `this` is only the context of the hand-back: a cache destroyed meanwhile drops it.
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done = std::move(done)] {
                reply->deleteLater();
                QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
                QMetaObject::invokeMethod(
                    this, [done, body = std::move(body)] { done(body); }, Qt::QueuedConnection);
            });
        });
}

} // namespace kuvo
