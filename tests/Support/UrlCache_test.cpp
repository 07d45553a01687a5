// The shared download cache against a real HTTP server on the loopback: a body fetched once is kept in
// memory and on disk where the cache cleaner measures and empties it, and kept again after each clean.

#include "Support/CacheCleaner.h"
#include "Support/UrlCache.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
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

// Every folder the disk store made, and the body files kept below `bodies`.
QStringList below(const QString& bodies, QDir::Filters filter) {
    QStringList found;
    QDirIterator it(bodies, filter | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

TEST(UrlCacheTest, ABodyIsKeptInMemoryAndOnDiskAndKeptAgainAfterEveryClean) {
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/cache/com.kelvorand.kuvo.control");
    const QByteArray body(40000, 'k');
    auto server = std::make_unique<ArtworkServer>(body);
    UrlCache cache(folder);
    const QUrl cover = server->url("/cover.png");

    EXPECT_EQ(fetched(cache, cover), body);
    EXPECT_EQ(server->requests, 1);
    // Kept where the cleaner looks, in owner-only folders.
    EXPECT_TRUE(QTest::qWaitFor([&] { return CacheCleaner::directorySize(folder) >= body.size(); }, 10000));
    const QStringList made = below(cache.bodiesFolder(), QDir::Dirs) << cache.bodiesFolder() << folder;
    for (const QString& folderMade : made)
        EXPECT_EQ(QFileInfo(folderMade).permissions() & 0x0077, 0) << folderMade.toStdString();

    // With the disk copy gone behind its back and the server away, memory still has it.
    for (const QString& file : below(cache.bodiesFolder(), QDir::Files))
        QFile::remove(file);
    server->stop();
    EXPECT_EQ(fetched(cache, cover), body) << "from memory";

    // The cleaner empties memory and disk through the store: gone with the server away too, nothing stale.
    const CacheCleaner::Cleaning cleaned = CacheCleaner::clean(folder, false, cache.emptier());
    EXPECT_EQ(cleaned.after, 0);
    EXPECT_EQ(fetched(cache, cover), QByteArray());

    // The store still works after a clean, and after a second one: a fetch is on disk again.
    for (int clean = 0; clean < 2; ++clean) {
        server = std::make_unique<ArtworkServer>(body);
        const QUrl again = server->url("/cover.png");
        EXPECT_EQ(fetched(cache, again), body);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return CacheCleaner::directorySize(folder) >= body.size(); }, 10000))
            << "nothing kept on disk after clean " << clean;
        server->stop();
        EXPECT_EQ(fetched(cache, again), body);
        EXPECT_GE(CacheCleaner::clean(folder, false, cache.emptier()).freed, body.size());
    }
}

// The cleaner's work may outlive the cache at quit: the emptier then does nothing and never waits.
TEST(UrlCacheTest, AnEmptierOutlivingTheCacheDoesNothing) {
    QTemporaryDir home;
    std::function<void()> empty;
    {
        UrlCache cache(home.path());
        empty = cache.emptier();
    }
    empty();
}

} // namespace
} // namespace kuvo
