#include "Platform/Linux/FeedFileUpdates.h"

#include <QDesktopServices>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace kuvo {

namespace {
constexpr qint64 kLargestFeed = 4 * 1024 * 1024;
} // namespace

void FeedFileUpdates::fetch(const QString& feedAddress, std::function<void(std::optional<QByteArray>)> done) {
    const QUrl url = QUrl::fromUserInput(feedAddress);
    std::optional<QByteArray> bytes;
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly) && file.size() <= kLargestFeed) bytes = file.readAll();
    }
    // Answered later, as a network read would be.
    QTimer::singleShot(0, [done = std::move(done), bytes] { done(bytes); });
}

bool FeedFileUpdates::openPage(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace kuvo
