// Retries after the sound server refused or dropped the connection, against a socket that takes each
// connection and closes it at once, so that every attempt is seen and fails.

#include "Fakes/FakeScheduler.h"
#include "Platform/Linux/PulseAudioSystem.h"

#include <QDir>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

// A listening Unix socket that counts and closes every connection made to it.
class RefusingServer {
public:
    RefusingServer() : path_(dir_.filePath(QStringLiteral("native")).toStdString()) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0)
            ADD_FAILURE() << "no socket to listen on";
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client >= 0) ::close(client), ++attempts;
        });
    }
    ~RefusingServer() {
        notifier_.reset();
        ::close(fd_);
    }
    std::string address() const { return "unix:" + path_; }

    int attempts = 0;

private:
    // libpulse reads a space in a server address as a separator between servers, and the default
    // folder name (the application's) has spaces.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/kuvo-pulse-XXXXXX")};
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

TEST(PulseAudioSystemRetry, DelaysDoubleFromHalfASecondUpToEightSeconds) {
    RefusingServer server;
    FakeScheduler scheduler;
    PulseAudioSystem audio(scheduler, server.address());
    int changes = 0;
    QObject::connect(&audio, &AudioSystem::devicesChanged, [&] { ++changes; });
    // The first attempt is made at once; its failure schedules the first retry.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.attempts == 1 && scheduler.pendingCount() == 1; }, 10000));

    int attempts = 1;
    for (const auto delay : {500ms, 1000ms, 2000ms, 4000ms, 8000ms, 8000ms}) {
        scheduler.advance(delay - 1ms);
        EXPECT_EQ(server.attempts, attempts) << "retried before " << delay.count() << " ms";
        ASSERT_EQ(scheduler.pendingCount(), 1u);
        scheduler.advance(1ms);
        ++attempts;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return server.attempts == attempts && scheduler.pendingCount() == 1; }, 10000))
            << "no retry after " << delay.count() << " ms";
    }
    EXPECT_TRUE(audio.devices().empty());
    EXPECT_EQ(audio.defaultDevice(false), std::nullopt);
    EXPECT_EQ(changes, 0); // nothing was ever there to lose
}

TEST(PulseAudioSystemRetry, GoingAwayCancelsThePendingRetry) {
    RefusingServer server;
    FakeScheduler scheduler;
    {
        PulseAudioSystem audio(scheduler, server.address());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return server.attempts == 1 && scheduler.pendingCount() == 1; }, 10000));
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(10s);
    EXPECT_EQ(server.attempts, 1);
}
