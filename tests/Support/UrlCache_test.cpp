// The shared download cache against a real HTTP server on the loopback: a body fetched once is kept on
// disk where the cache cleaner measures and empties it, and read from there while the server is away.

#include "Support/CacheCleaner.h"
#include "Support/UrlCache.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace kuvo {
namespace {

// Answers every request with `body`, cacheable for a day, and counts the requests.
class ArtworkServer {
public:
    explicit ArtworkServer(QByteArray body) : body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    ++requests;
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=86400\r\n"
                        "Content-Length: " +
                        QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const char* path) const {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path)));
    }
    void stop() { server_.close(); }
    int requests = 0;

private:
    QTcpServer server_;
    QByteArray body_;
};

std::optional<QByteArray> fetched(UrlCache& cache, const QUrl& url) {
    std::optional<QByteArray> result;
    cache.fetch(url, 1 << 20, [&result](const QByteArray& body) { result = body; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000)) return std::nullopt;
    return result;
}

TEST(UrlCacheTest, ABodyIsKeptOnDiskForTheCleanerAndReadFromThereWhileTheServerIsAway) {
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/cache/com.kelvorand.kuvo.control");
    const QByteArray body(40000, 'k');
    ArtworkServer server(body);
    UrlCache cache(folder);
    const QUrl cover = server.url("/cover.png");

    EXPECT_EQ(fetched(cache, cover), body);
    EXPECT_EQ(server.requests, 1);
    // Kept where the cleaner looks, in an owner-only folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return CacheCleaner::directorySize(folder) >= body.size(); }, 10000));
    EXPECT_EQ(QFileInfo(cache.bodiesFolder()).permissions() & 0x0077, 0);

    server.stop();
    EXPECT_EQ(fetched(cache, cover), body) << "from the disk";

    const CacheCleaner::Cleaning cleaned = CacheCleaner::clean(folder, false);
    EXPECT_GE(cleaned.freed, body.size());
    EXPECT_LT(cleaned.after, body.size());
    // Gone with the server away too: fetched again next time, nothing stale.
    EXPECT_EQ(fetched(cache, cover), QByteArray());
}

} // namespace
} // namespace kuvo
