#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace kuvo {

// Reads a document over http or https without ever blocking the thread it lives on: the transfer runs in
// the network stack's own thread and is ended once it passes `limit` bytes or lasts longer than `timeout`.
class NetworkFeedReader : public QObject {
    Q_OBJECT
public:
    NetworkFeedReader(qint64 limit, std::chrono::milliseconds timeout, QObject* parent = nullptr);

    // Calls `done` on this object's thread with the body of a successful answer, or none when there was
    // no answer in time, an error status, a refused redirect (https never goes to http) or too much of it.
    // Nothing is called once the reader is gone.
    void read(const QUrl& url, std::function<void(std::optional<QByteArray>)> done);

private:
    const qint64 limit_;
    const std::chrono::milliseconds timeout_;
    QNetworkAccessManager* network_ = nullptr; // made at the first read
};

} // namespace kuvo
