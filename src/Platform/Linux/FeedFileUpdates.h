#pragma once

#include "Platform/Linux/NetworkFeedReader.h"
#include "Platform/SerialWorkQueue.h"
#include "Platform/Updates.h"

#include <QObject>
#include <chrono>

namespace kuvo {

// Reads the update feed from a local file (a path or a file: address) or over http or https, never on
// the main thread's time: a file through the bounded reader on a worker (a FIFO or a device there is
// refused, not waited on), a web feed asynchronously with a deadline. Either is capped in size.
class FeedFileUpdates : public QObject, public Updates {
    Q_OBJECT
public:
    static constexpr qint64 largestFeed = 4 * 1024 * 1024;
    static constexpr std::chrono::milliseconds networkTimeout{30000};

    explicit FeedFileUpdates(std::chrono::milliseconds timeout = networkTimeout, QObject* parent = nullptr);

    void fetch(const QString& feedAddress, std::function<void(std::optional<QByteArray>)> done) override;
    // Only web pages (https: and http:) are opened: a feed is outside input, and another scheme could
    // start a program or open a local file.
    bool openPage(const QString& address) override;
    static bool isWebPage(const QUrl& url);

private:
    SerialWorkQueue files_;
    NetworkFeedReader network_;
};

} // namespace kuvo
