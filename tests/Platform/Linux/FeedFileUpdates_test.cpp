// The update check against real feeds: files (a FIFO among them) read through the bounded reader, and
// web feeds from a server on the loopback that answers, closes, hangs or is gone. Whatever cannot be
// read, or read as an appcast, is reported as a failure and changes nothing; the main thread never waits.

#include "Platform/Linux/FeedFileUpdates.h"

#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Support/Defaults.h"
#include "Support/UpdaterController.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Outcome = UpdaterController::CheckOutcome;

// The version sits in an attribute of the enclosure, near the end of the text, so a feed cut short
// loses it.
QByteArray appcast(const char* version) {
    return QByteArray(R"(<?xml version="1.0"?><rss version="2.0"><channel><item><title>x</title>)") +
           "<link>https://example.invalid/notes</link><enclosure url=\"https://example.invalid/k.tar\" "
           "shortVersionString=\"" +
           version + "\"/></item></channel></rss>";
}

// Serves `body` to every request, or misbehaves as it is told.
class FeedServer {
public:
    // A hanging server accepts the connection and then stays silent, which differs from a closed
    // one: the client gets no sign that it should stop waiting.
    enum class Mode { answer, close, hang };

    FeedServer() {
        // No port is named, so the system picks a free one and url reads it back.
        server_.listen(QHostAddress::LocalHost);
        // The mode is looked up for each new connection and the body for each request, so a test
        // can change either between two checks on the same server.
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (mode == Mode::close) socket->disconnectFromHost();
                if (mode != Mode::answer) continue;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // disconnectFromHost lets the data already written go out before the socket
                    // closes, which matters for the 10 MB body.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const char* scheme) const {
        return QStringLiteral("%1://127.0.0.1:%2/appcast.xml")
            .arg(QLatin1String(scheme))
            .arg(server_.serverPort());
    }
    // After this the server has no port to report, so the address must be taken from url
    // beforehand.
    void stop() { server_.close(); }

    QByteArray body;
    Mode mode = Mode::answer;

private:
    QTcpServer server_;
};

enum class Source { file, http, https };

struct Feed {
    const char* name;
    Source source;
    // Turns the feed that announced 9.1 into this case's feed.
    std::function<void(const QString& file, FeedServer& server)> become;
    Outcome expected;
    // Read only when the check succeeds. After a failure the version must stay what it was before,
    // whatever stands here.
    std::optional<QString> waiting; // the version waiting afterwards, when the check succeeds
};

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Puts the same bytes in the file and in the server's body, so one helper serves both kinds of
// feed. The bytes are captured by value because the returned function runs long after this call.
auto answer(QByteArray bytes) {
    return [bytes](const QString& file, FeedServer& server) {
        write(file, bytes);
        server.body = bytes;
    };
}

auto misbehave(FeedServer::Mode mode) {
    return [mode](const QString&, FeedServer& server) { server.mode = mode; };
}

TEST(FeedFileUpdatesTest, OnlyAnAppcastReadInTimeAndWithinItsSizeChangesWhatIsKnown) {
    using M = FeedServer::Mode;
    // The feed is well formed and announces a newer version, with 10 << 20 = 10,485,760 characters
    // of title, so its size is the one reason left to refuse it. The truncated feed further down
    // ends inside the link, before any version.
    const QByteArray tenMegabytes =
        appcast("9.3").replace("<title>x</title>", "<title>" + QByteArray(10 << 20, 'x') + "</title>");
    const Feed feeds[] = {
        {"valid, older", Source::file, answer(appcast("0.5")), Outcome::upToDate, std::nullopt},
        {"valid, newer", Source::file, answer(appcast("9.2")), Outcome::newer, "9.2"},
        {"garbage", Source::file, answer("this is not a feed"), Outcome::failed, {}},
        {"empty", Source::file, answer(""), Outcome::failed, {}},
        {"truncated XML", Source::file, answer(appcast("9.2").left(90)), Outcome::failed, {}},
        {"10 MB", Source::file, answer(tenMegabytes), Outcome::failed, {}},
        {"FIFO",
         Source::file,
         [](const QString& file, FeedServer&) {
             // The regular file has to go first, as mkfifo fails on a path that exists. Nobody
             // ever writes to the FIFO, so a plain blocking open would never return.
             QFile::remove(file);
             ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
         },
         Outcome::failed,
         {}},
        {"web, newer", Source::http, answer(appcast("9.2")), Outcome::newer, "9.2"},
        {"web, garbage", Source::http, answer("this is not a feed"), Outcome::failed, {}},
        {"web, 10 MB", Source::http, answer(tenMegabytes), Outcome::failed, {}},
        {"web, closed at once", Source::http, misbehave(M::close), Outcome::failed, {}},
        {"web, never answers", Source::http, misbehave(M::hang), Outcome::failed, {}},
        {"web, unreachable",
         Source::http,
         [](const QString&, FeedServer& server) { server.stop(); },
         Outcome::failed,
         {}},
        {"https, never answers", Source::https, misbehave(M::hang), Outcome::failed, {}},
    };
    for (const Feed& feed : feeds) {
        SCOPED_TRACE(feed.name);
        // Folder, server, clock and settings are made anew for each feed, so no case inherits a
        // version or a check time from the one before.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("appcast.xml"));
        FeedServer server;
        FakeClock clock;
        FakeScheduler scheduler{&clock};
        Defaults defaults;
        // 1500 ms lies well below the ten seconds that check waits, so a feed that hangs is
        // reported as failed before the test itself gives up.
        FeedFileUpdates updates(1500ms);
        const QString address = feed.source == Source::file   ? file
                                : feed.source == Source::http ? server.url("http")
                                                              : server.url("https");
        UpdaterController updater(updates, clock, scheduler, defaults, address, QStringLiteral("1.0"));
        QSignalSpy finished(&updater, &UpdaterController::checkFinished);
        const auto check = [&] {
            // Clearing first makes the signal at the front of the list belong to this check and
            // not to the earlier one.
            finished.clear();
            updater.checkNow();
            EXPECT_EQ(finished.count(), 0) << "answered before the event loop ran";
            return finished.wait(10000);
        };

        // A version waits from an earlier check (the server speaks no TLS: nothing waits for https).
        if (feed.source != Source::https) {
            answer(appcast("9.1"))(file, server);
            ASSERT_TRUE(check());
            ASSERT_EQ(updater.availableVersion(), QStringLiteral("9.1"));
        }
        const auto checked = updater.lastCheck();
        const auto waiting = updater.availableVersion();
        // Time must move between the checks. On a fake clock that stood still, a failed check that
        // was wrongly stored would carry the same time and go unnoticed.
        clock.advance(1h);

        // The feed changes only after the address, the check time and the waiting version have
        // been taken, so what follows is measured against a known state.
        feed.become(file, server);
        ASSERT_TRUE(check()) << "no answer";
        EXPECT_EQ(finished.front().front().value<Outcome>(), feed.expected);
        if (feed.expected == Outcome::failed) {
            EXPECT_EQ(updater.lastCheck(), checked) << "a failed check was stored";
            EXPECT_EQ(updater.availableVersion(), waiting);
            EXPECT_EQ(updater.outcomeText(Outcome::failed),
                      QStringLiteral("Couldn't read the update feed. Try again later."));
        } else {
            EXPECT_NE(updater.lastCheck(), checked);
            // An up-to-date answer also withdraws the version that was waiting: with 1.0 running,
            // a feed that now announces 0.5 turns 9.1 into nothing, while 9.2 replaces it.
            EXPECT_EQ(updater.availableVersion(), feed.waiting);
        }
    }
}

TEST(FeedFileUpdatesTest, OnlyWebPagesAreOpened) {
    FeedFileUpdates updates;
    for (const char* address : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "ssh://host/x",
                                "mailto:a@example.invalid", "", "https://", "data:text/html,<b>x</b>"})
        EXPECT_FALSE(updates.openPage(QString::fromLatin1(address))) << address;
    EXPECT_TRUE(FeedFileUpdates::isWebPage(QUrl(QStringLiteral("https://example.invalid/notes"))));
    EXPECT_TRUE(FeedFileUpdates::isWebPage(QUrl(QStringLiteral("http://example.invalid/notes"))));
}

} // namespace
} // namespace kuvo
