#include "Platform/Linux/FeedFileUpdates.h"

#include "Base/BoundedFile.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace kuvo {

FeedFileUpdates::FeedFileUpdates(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), files_(*this), network_(largestFeed, timeout, this) {}

void FeedFileUpdates::fetch(const QString& feedAddress, std::function<void(std::optional<QByteArray>)> done) {
    const QUrl url = QUrl::fromUserInput(feedAddress);
    if (isWebPage(url)) {
        network_.read(url, std::move(done));
        return;
    }
    if (!url.isLocalFile()) {
        // Answered later, as every read is.
        files_.run([] {}, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    files_.run(
        [path = QFile::encodeName(url.toLocalFile()).toStdString()] {
            return BoundedFile::read(path, largestFeed);
        },
        [done = std::move(done)](const BoundedFile::Result& read) {
            if (!read.ok()) {
                done(std::nullopt);
                return;
            }
            done(QByteArray::fromStdString(read.bytes));
        });
}

bool FeedFileUpdates::isWebPage(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool FeedFileUpdates::openPage(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebPage(url)) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace kuvo
