/*
 * Runs DBusSingleInstance over a real session bus, with separate connections inside one process
 * playing the separate copies of the program. Claims, reopen requests and releases travel from one
 * instance through the bus to the other. Both ends share one thread, so its event loop has to keep
 * running for an answer to arrive, and the helpers here wait that way. The fixture needs the
 * service name to be free at the start. The last test uses an address without a bus and expects an
 * answer to each call all the same.
 */
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DBusSingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QXmlStreamReader>
#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

const QString kName = QString::fromLatin1(DBusSingleInstance::serviceName);
const QString kPath = QString::fromLatin1(DBusSingleInstance::objectPath);

// Lets the event loop run until `done` holds or `bound` has passed.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = 5s) {
    const QDeadlineTimer deadline(bound);
    // The condition is checked before the deadline, so one that already holds succeeds even with a
    // bound of zero.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // Runs the loop in slices of about 10 ms, which lets bus messages and timers through
        // between two checks of the condition.
        QEventLoop loop;
        QTimer::singleShot(10ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A connection of its own to the session bus, as a separate process would have; closed on destruction.
class BusConnection {
public:
    // Qt hands back the existing connection when a name is reused, so a fresh UUID is what makes
    // this one separate.
    BusConnection()
        : name_(QStringLiteral("kuvo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
          connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {}
    // A copy would disconnect the same named connection a second time, under the feet of the other
    // object.
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;
    ~BusConnection() { close(); }

    // Must not be called after close(), which empties the optional.
    QDBusConnection& get() { return *connection_; }
    // As when the process ends: the bus drops everything the connection held.
    void close() {
        // Qt keeps a connection open while handles to it exist, so this handle goes before the
        // name is disconnected. Calling close() again from the destructor does nothing more.
        connection_.reset();
        QDBusConnection::disconnectFromBus(name_);
    }

private:
    // Declared before the connection because the connection's initializer uses it.
    QString name_;
    std::optional<QDBusConnection> connection_;
};

// Keeps an error answer apart from silence: an error is a Reply with ok false, while no answer in
// time is an empty optional from callAndWait().
struct Reply {
    bool ok = false;
    QDBusMessage message;
};

std::optional<Reply> callAndWait(QDBusConnection& connection, const QDBusMessage& call) {
    std::optional<Reply> reply;
    // The call is asynchronous because the called object lives in this same thread; a blocking
    // call would keep it from answering. The watcher is local, so a late answer cannot reach the
    // captured variable after the return.
    QDBusPendingCallWatcher watcher(connection.asyncCall(call));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&](QDBusPendingCallWatcher* done) {
        reply = Reply{!done->isError(), done->reply()};
    });
    waitFor([&] { return reply.has_value(); });
    return reply;
}

// The methods, signals and properties an interface shows in an introspection document, as "kind name".
QStringList membersOf(const QString& xml, const QString& interface) {
    QStringList members;
    QXmlStreamReader reader(xml);
    bool inside = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"interface") {
            // Set again at each interface element, so members of the standard interfaces in the
            // same document are passed over. For the wanted one, a method element named Reopen
            // becomes "method Reopen".
            inside = reader.attributes().value(QLatin1String("name")) == interface;
        } else if (reader.isEndElement() && reader.name() == u"interface") {
            inside = false;
        } else if (inside && reader.isStartElement() &&
                   (reader.name() == u"method" || reader.name() == u"signal" ||
                    reader.name() == u"property")) {
            members << reader.name().toString() + u' ' +
                           reader.attributes().value(QLatin1String("name")).toString();
            // Jumps to the member's end tag, past its arguments and annotations.
            reader.skipCurrentElement();
        }
    }
    return members;
}

// The first copy lives on one connection and the second on another, so the bus sees two clients.
// The connections are declared before the instances and therefore outlive them.
class SingleInstanceOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "needs a session bus");
        ASSERT_TRUE(busA.get().isConnected());
        ASSERT_TRUE(busB.get().isConnected());
        // If a real copy owned the name, the claims below would fail for a reason outside the
        // test.
        KUVO_REQUIRE(!busA.get().interface()->isServiceRegistered(kName),
                     "a running copy already holds the name on this bus");
        first = std::make_unique<DBusSingleInstance>(busA.get());
        second = std::make_unique<DBusSingleInstance>(busB.get());
    }

    BusConnection busA;
    BusConnection busB;
    std::unique_ptr<DBusSingleInstance> first;
    std::unique_ptr<DBusSingleInstance> second;
};

TEST_F(SingleInstanceOnBus, FirstClaimsAndTheSecondSeesItButCannotClaim) {
    EXPECT_TRUE(first->isAvailable());
    EXPECT_FALSE(first->otherCopyRunning());
    ASSERT_TRUE(first->claim());
    EXPECT_TRUE(first->claim()) << "claiming again while owner";
    EXPECT_FALSE(first->otherCopyRunning()) << "its own name is no other copy";

    EXPECT_TRUE(second->otherCopyRunning());
    EXPECT_FALSE(second->claim());
    EXPECT_EQ(busB.get().objectRegisteredAt(kPath), nullptr) << "a failed claim leaves nothing exported";
    // The owner has to be the first connection's unique bus name, which shows that the second
    // claim did not take the name over.
    EXPECT_EQ(busA.get().interface()->serviceOwner(kName).value(), busA.get().baseService());

    // The loser is not queued for the name: it does not inherit it when the first goes.
    first.reset();
    EXPECT_FALSE(busA.get().interface()->isServiceRegistered(kName));
}

TEST_F(SingleInstanceOnBus, ReopenReachesTheRunningCopyAndIsAnswered) {
    ASSERT_TRUE(first->claim());
    int requests = 0;
    QObject::connect(first.get(), &SingleInstance::reopenRequested, [&] { ++requests; });

    int answers = 0;
    std::optional<bool> delivered;
    second->reopenOtherCopy([&](bool ok) {
        ++answers;
        delivered = ok;
    });
    EXPECT_EQ(answers, 0) << "answered inside the call";

    ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
    EXPECT_TRUE(*delivered);
    EXPECT_EQ(answers, 1);
    // Waited for separately, because the caller's answer may arrive before the running copy's
    // signal has been seen.
    EXPECT_TRUE(waitFor([&] { return requests == 1; }));
}

TEST_F(SingleInstanceOnBus, OnlyReopenIsExported) {
    ASSERT_TRUE(first->claim());
    const auto introspection = callAndWait(
        busB.get(),
        QDBusMessage::createMethodCall(kName, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                       QStringLiteral("Introspect")));
    ASSERT_TRUE(introspection && introspection->ok);
    const QString xml = introspection->message.arguments().value(0).toString();
    EXPECT_EQ(membersOf(xml, QString::fromLatin1(DBusSingleInstance::interfaceName)),
              QStringList{u"method Reopen"_qs});

    // Slots every QObject has must stay out of reach.
    for (const auto* method : {"deleteLater", "destroyed"}) {
        const auto reply =
            callAndWait(busB.get(), QDBusMessage::createMethodCall(
                                        kName, kPath, QString::fromLatin1(DBusSingleInstance::interfaceName),
                                        QString::fromLatin1(method)));
        // An answer has to come, and it has to be an error; a call that merely timed out stops the
        // test here.
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok) << method;
    }
}

TEST_F(SingleInstanceOnBus, ReopenFailsWhenNobodyAnswers) {
    // Nobody holds the name; then a holder that exports no object.
    for (const bool nameHeld : {false, true}) {
        SCOPED_TRACE(nameHeld ? "held without the object" : "free");
        if (nameHeld) {
            // Registered directly on the connection instead of through claim(), so the name has an
            // owner but no object at the path. The free case has to come first, since the name
            // stays held once this has run.
            ASSERT_TRUE(busA.get().registerService(kName));
        }
        int answers = 0;
        std::optional<bool> delivered;
        second->reopenOtherCopy([&](bool ok) {
            ++answers;
            delivered = ok;
        });
        ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
        EXPECT_FALSE(*delivered);
        EXPECT_EQ(answers, 1);
    }
}

TEST_F(SingleInstanceOnBus, WaitEndsWhenTheRunningCopyGoesAndTheNameCanBeClaimed) {
    ASSERT_TRUE(first->claim());
    // Fires while the wait below is in progress, so the wait has to keep the event loop running;
    // otherwise the first copy could not go.
    QTimer::singleShot(50ms, [&] { first.reset(); });

    constexpr auto bound = 20s;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(second->waitUntilReleased(bound));
    // Woken by the release, not by running out of time (far below the bound, as timers may fire early).
    EXPECT_LT(elapsed.elapsed(), std::chrono::milliseconds(bound).count() / 2);
    EXPECT_FALSE(second->otherCopyRunning());
    EXPECT_TRUE(second->claim());
}

TEST_F(SingleInstanceOnBus, WaitEndsWhenTheHolderConnectionCloses) {
    BusConnection holder;
    ASSERT_TRUE(holder.get().registerService(kName));
    // The name is not released explicitly here; the bus drops it along with the connection, as it
    // does when a process dies.
    QTimer::singleShot(50ms, [&] { holder.close(); });

    constexpr auto bound = 20s;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(second->waitUntilReleased(bound));
    EXPECT_LT(elapsed.elapsed(), std::chrono::milliseconds(bound).count() / 2);
}

TEST_F(SingleInstanceOnBus, WaitAnswersAtOnceWhenFreeAndFalseWhenNeverReleased) {
    // A free name has to give true even when there is no time to wait.
    EXPECT_TRUE(second->waitUntilReleased(0ms));
    EXPECT_TRUE(second->waitUntilReleased(200ms));

    ASSERT_TRUE(first->claim());
    EXPECT_FALSE(second->waitUntilReleased(200ms));
    EXPECT_FALSE(second->waitUntilReleased(0ms));
    EXPECT_TRUE(first->waitUntilReleased(200ms)) << "its own name does not keep it waiting";
}

TEST_F(SingleInstanceOnBus, WaitGoesOnWhileAThirdCopyHoldsTheFreedName) {
    ASSERT_TRUE(first->claim());
    BusConnection busC;
    auto third = std::make_unique<DBusSingleInstance>(busC.get());
    bool thirdClaimed = false;
    // The first copy goes and the third claims within one callback, so by the time the waiting
    // copy hears of the release the name is taken again. It has to look at the present owner
    // instead of trusting the notice.
    QTimer::singleShot(50ms, [&] {
        first.reset();
        thirdClaimed = third->claim();
    });
    QTimer::singleShot(150ms, [&] { third.reset(); });
    EXPECT_TRUE(second->waitUntilReleased(20s));
    EXPECT_TRUE(thirdClaimed);
    // The third copy is reset at about 150 ms, so a null pointer here shows that the wait
    // outlasted it.
    EXPECT_EQ(third, nullptr) << "returned while the third copy still held the name";
    EXPECT_TRUE(second->claim());
}

// No session bus at all: everything answers without blocking and nothing is claimed.
TEST(SingleInstanceWithoutBus, AnswersWithoutABus) {
    const QString connectionName =
        QStringLiteral("kuvo-test-nobus-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block destroys the instance, and the connection handle it was given, before
        // the name is disconnected at the end.
        DBusSingleInstance instance(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/kuvo-no-bus"), connectionName));
        EXPECT_FALSE(instance.isAvailable());
        EXPECT_FALSE(instance.otherCopyRunning());
        // Without a bus there is no holder to wait for, so this counts as released, although the
        // claim after it still fails.
        EXPECT_TRUE(instance.waitUntilReleased(5s));
        EXPECT_FALSE(instance.claim());

        int answers = 0;
        std::optional<bool> delivered;
        instance.reopenOtherCopy([&](bool ok) {
            ++answers;
            delivered = ok;
        });
        // Even a failure known at once has to be reported later through the event loop, so callers
        // can rely on the callback not running inside their call.
        EXPECT_EQ(answers, 0) << "answered inside the call";
        ASSERT_TRUE(waitFor([&] { return delivered.has_value(); }));
        EXPECT_FALSE(*delivered);
        EXPECT_EQ(answers, 1);
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

} // namespace
} // namespace kuvo
