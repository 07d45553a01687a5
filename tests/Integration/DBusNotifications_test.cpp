// Notifications against python3-dbusmock's notification daemon on the session bus of the desktop.

#include "DesktopSupport.h"
#include "Platform/Linux/DBusNotifications.h"
#include "Support/Notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

const QString kService = QStringLiteral("org.freedesktop.Notifications");

// Reads the Notify calls the mock has logged, one JSON object per call.
const char* kReadCalls = R"(
import dbus, json
bus = dbus.SessionBus()
mock = dbus.Interface(bus.get_object('org.freedesktop.Notifications', '/org/freedesktop/Notifications'),
                      'org.freedesktop.DBus.Mock')
calls = []
for _, args in mock.GetMethodCalls('Notify'):
    hints = {str(k): str(v) for k, v in args[6].items()}
    calls.append({'app': str(args[0]), 'replaces': int(args[1]), 'title': str(args[3]), 'body': str(args[4]),
                  'hints': hints})
print(json.dumps(calls))
)";

// Owns one mock notification daemon. Destroying the object ends the process, which is how a test
// takes the service off the bus.
class NotificationDaemon {
public:
    // Returns before the name is on the bus, so a test that needs the service calls
    // waitUntilOnBus() next.
    NotificationDaemon() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                        QStringLiteral("notification_daemon")});
    }
    bool waitUntilOnBus() {
        return desktop::waitUntil(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); },
            10s);
    }
    // Static because it asks whoever holds the name on the bus, not this object's process. A
    // failed script gives an empty array, the same as no calls, so callers compare the size they
    // expect.
    static QJsonArray notifyCalls() {
        const auto result =
            desktop::run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), kReadCalls});
        return result.ok() ? QJsonDocument::fromJson(result.out).array() : QJsonArray();
    }

private:
    desktop::ChildProcess process_;
};

// Follows one service object through the whole life of a daemon: absent, started, used for a first
// post, a repeat and a separate one, then gone. The permission moves from notAsked to allowed to
// denied along the way.
TEST(DBusNotificationsTest, PostsTitleBodyAndSoundAndReplacesByIdentifier) {
    KUVO_REQUIRE_DESKTOP();
    DBusNotifications service;
    Notifier notifier(service);
    EXPECT_EQ(notifier.permission(), Notifier::Permission::notAsked);
    // Held by pointer so that the daemon can be ended in the middle of the test while the service
    // and the notifier live on.
    auto daemon = std::make_unique<NotificationDaemon>();
    ASSERT_TRUE(daemon->waitUntilOnBus());
    // Started after the service was made: followed by its watcher, not asked for on every post.
    ASSERT_TRUE(desktop::waitUntil([&] { return service.isAvailable(); }));

    // The spy is made before the post, so the signal cannot slip by before anyone counts it.
    QSignalSpy delivered(&service, &DBusNotifications::delivered);
    notifier.post(QStringLiteral("Timer"), QStringLiteral("Time is up"),
                  QStringLiteral("vezazezudod.timer.a"));
    EXPECT_EQ(notifier.permission(), Notifier::Permission::allowed);
    // The repeat can name the service's id only once its answer has arrived.
    ASSERT_TRUE(delivered.wait(5000));
    notifier.post(QStringLiteral("Timer"), QStringLiteral("Again"), QStringLiteral("vezazezudod.timer.a"));
    notifier.post(QStringLiteral("Other"), QStringLiteral("Separate"), QStringLiteral("vezazezudod.timer.b"));
    // Polled, because the calls reach the mock's log only after the posts have returned.
    ASSERT_TRUE(desktop::waitUntil([] { return NotificationDaemon::notifyCalls().size() == 3; }));

    const QJsonArray calls = NotificationDaemon::notifyCalls();
    const QJsonObject first = calls.at(0).toObject();
    EXPECT_EQ(first.value("title").toString(), QStringLiteral("Timer"));
    EXPECT_EQ(first.value("body").toString(), QStringLiteral("Time is up"));
    EXPECT_EQ(first.value("app").toString(), QStringLiteral("Kuvo Control"));
    // In a Notify call, replacing 0 asks for a new notification.
    EXPECT_EQ(first.value("replaces").toInt(), 0);
    EXPECT_EQ(first.value("hints").toObject().value("sound-name").toString(),
              QString::fromUtf8(Notifier::defaultSound));
    // The mock numbers from 1: the repeat names the first one, the other identifier stands apart.
    EXPECT_EQ(calls.at(1).toObject().value("replaces").toInt(), 1);
    EXPECT_EQ(calls.at(1).toObject().value("body").toString(), QStringLiteral("Again"));
    EXPECT_EQ(calls.at(2).toObject().value("replaces").toInt(), 0);

    // Ending the process drops its bus name; the service has to notice that by itself, as nothing
    // is posted in between.
    daemon.reset();
    EXPECT_TRUE(desktop::waitUntil([&] { return !service.isAvailable(); }));
    EXPECT_EQ(notifier.permission(), Notifier::Permission::denied);
}

// Two identifiers are opened and one is closed from outside. Posting both again must start a new
// notification for the closed one and still replace the open one.
TEST(DBusNotificationsTest, AClosedNotificationIsForgottenSoItsIdentifierStartsAfresh) {
    KUVO_REQUIRE_DESKTOP();
    NotificationDaemon daemon;
    ASSERT_TRUE(daemon.waitUntilOnBus());
    DBusNotifications service;
    ASSERT_TRUE(desktop::waitUntil([&] { return service.isAvailable(); }));
    QSignalSpy delivered(&service, &DBusNotifications::delivered);
    // Posts and waits until one more answer has been counted. Waiting each time keeps the posts
    // from overlapping, so the mock's ids follow the order of the calls, which the close command
    // and the checks below rely on.
    auto post = [&](const QString& identifier, const QString& body) {
        const qsizetype before = delivered.size();
        service.post({QStringLiteral("Kuvo"), body, identifier, QString()});
        return desktop::waitUntil([&] { return delivered.size() > before; });
    };
    const QString awake = QStringLiteral("vezazezudod.keepawake.1");
    const QString timer = QStringLiteral("vezazezudod.timer.1");
    // These two must stay first and in this order: the close command names id 1, and the last
    // check expects id 2.
    ASSERT_TRUE(post(awake, QStringLiteral("On")));   // id 1
    ASSERT_TRUE(post(timer, QStringLiteral("Done"))); // id 2

    // The user dismisses the first; the service says so on the bus.
    const QStringList close{QStringLiteral("call"),
                            QStringLiteral("--session"),
                            QStringLiteral("--dest"),
                            kService,
                            QStringLiteral("--object-path"),
                            QStringLiteral("/org/freedesktop/Notifications"),
                            QStringLiteral("--method"),
                            QStringLiteral("org.freedesktop.Notifications.CloseNotification"),
                            QStringLiteral("1")};
    // run() keeps this process's event loop going, so signals from the bus can be handled while
    // gdbus works.
    ASSERT_TRUE(desktop::run(QStringLiteral("gdbus"), close).ok());
    // The service's answer to a later post comes after its closing signal, so by then we have read it.
    ASSERT_TRUE(post(QStringLiteral("vezazezudod.probe"), QStringLiteral("Probe")));
    ASSERT_TRUE(post(awake, QStringLiteral("Again")));
    ASSERT_TRUE(post(timer, QStringLiteral("Again")));

    const QJsonArray calls = NotificationDaemon::notifyCalls();
    // On, Done, Probe, Again, Again: the repeats are at index 3 and 4. The close request is not a
    // Notify call and does not count.
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls.at(3).toObject().value("replaces").toInt(), 0) << "the closed one is not named again";
    EXPECT_EQ(calls.at(4).toObject().value("replaces").toInt(), 2) << "the open one is still replaced";
}

// The daemon is already there, but the service object has not heard so yet. A post made in that
// gap must be kept and sent later, not dropped.
TEST(DBusNotificationsTest, APostBeforeTheBusHasAnsweredGoesOutOnceItHas) {
    KUVO_REQUIRE_DESKTOP();
    NotificationDaemon daemon;
    ASSERT_TRUE(daemon.waitUntilOnBus());
    DBusNotifications service;
    Notifier notifier(service);
    // At once, as a countdown ending right after start-up does.
    ASSERT_FALSE(service.isKnown());
    notifier.post(QStringLiteral("Timer"), QStringLiteral("Early"), QStringLiteral("vezazezudod.timer.c"));
    // Waiting runs the event loop, which lets the bus's answer in and the held post out.
    ASSERT_TRUE(desktop::waitUntil([] { return NotificationDaemon::notifyCalls().size() == 1; }));
    EXPECT_EQ(NotificationDaemon::notifyCalls().at(0).toObject().value("body").toString(),
              QStringLiteral("Early"));
}

// Runs without a daemon of its own. The first answer about availability must be a no, and a post
// after it must leave the permission denied.
TEST(DBusNotificationsTest, WithoutAServiceNothingIsPostedAndPermissionIsDenied) {
    KUVO_REQUIRE_DESKTOP();
    // A daemon left from elsewhere would turn the first answer into a yes, so the test needs a bus
    // where nobody holds the name.
    KUVO_REQUIRE(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(),
                 "a notification service already runs on this bus");
    DBusNotifications service;
    QSignalSpy answered(&service, &DBusNotifications::availabilityChanged);
    Notifier notifier(service);
    // Until this signal the service does not know whether anyone is there, and the checks below
    // would be judging an open question.
    ASSERT_TRUE(answered.wait(5000)) << "the bus's first answer";
    // The first signal's first argument, the availability it announced.
    EXPECT_FALSE(answered.at(0).at(0).toBool());
    EXPECT_FALSE(service.isAvailable());
    notifier.post(QStringLiteral("Timer"), QStringLiteral("Lost"), QStringLiteral("x"));
    EXPECT_EQ(notifier.permission(), Notifier::Permission::denied);
}

} // namespace
} // namespace kuvo
