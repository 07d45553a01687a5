#include "Platform/Linux/NetworkFeedReader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kuvo {

NetworkFeedReader::NetworkFeedReader(qint64 limit, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), limit_(limit), timeout_(timeout) {}

void NetworkFeedReader::read(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) {
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QNetworkReply* reply = network_->get(request);
    // The transfer timeout only counts silence: a server that trickles is ended by the deadline.
    QTimer::singleShot(timeout_, reply, &QNetworkReply::abort);
    const qint64 limit = limit_;
    const auto tooLarge = [reply, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return (length.isValid() && length.toLongLong() > limit) || reply->bytesAvailable() > limit;
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        if (tooLarge()) reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
        if (received > limit) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, tooLarge, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError || tooLarge()) {
            done(std::nullopt);
            return;
        }
        done(reply->readAll());
    });
}

} // namespace kuvo
