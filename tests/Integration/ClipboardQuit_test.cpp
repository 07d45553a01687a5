// The real program quit while the Secret Service never answers, with the clipboard history persisted: the
// quit must not wait on the keychain past its budget, and nothing may reach the disk in the clear.
//
// gnome-keyring owns the Secret Service on the desktop's session bus, so the program gets a session bus of
// its own where a silent fixture owns the name.

#include "Features/Clipboard/ClipboardStore.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/LibsecretStore.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Owns org.freedesktop.secrets, says which calls reach it, and answers none. Goes with the test.
const char* kSilentSecretService = R"(
import sys, dbus, dbus.lowlevel
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
if bus.request_name('org.freedesktop.secrets', dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != 1:
    sys.exit(1)
def swallow(connection, message):
    if message.get_type() != dbus.lowlevel.MESSAGE_TYPE_METHOD_CALL:
        return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED
    print('call', message.get_interface(), message.get_member(), flush=True)
    return dbus.lowlevel.HANDLER_RESULT_HANDLED
bus.add_message_filter(swallow)
print('ready', flush=True)
GLib.MainLoop().run()
)";

// A process of this test, stopped with it (and killed should the test die); its standard output is what
// it has said so far.
class Child {
public:
    Child(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
    }
    // Waits until its output holds `text`; the event loop runs meanwhile.
    bool waitToSay(const QByteArray& text, std::chrono::milliseconds bound = 10s) {
        return desktop::waitUntil(
                   [&] {
                       said_ += process_.readAllStandardOutput();
                       return said_.contains(text) || process_.state() == QProcess::NotRunning;
                   },
                   bound) &&
               said_.contains(text);
    }

private:
    desktop::ChildProcess process_;
    QByteArray said_;
};

// Every regular file below `folder`, by path relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(QDir(folder).relativeFilePath(it.next()));
    result.sort();
    return result;
}

// A session bus of this test's own, with a Secret Service on it that never answers.
class SilentSecretService {
public:
    SilentSecretService() {
        if (!bus_.ready()) return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        service_ = std::make_unique<Child>(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-c"), QString::fromUtf8(kSilentSecretService)}, environment);
        ready_ = service_->waitToSay("ready");
    }

    // The bus is up and the service owns its name on it.
    bool ready() const { return ready_; }
    const QString& busAddress() const { return bus_.address(); }
    // Waits until a call has reached the service (and will never be answered).
    bool waitForACall(std::chrono::milliseconds bound) {
        return service_ && service_->waitToSay("call", bound);
    }

private:
    desktop::PrivateSessionBus bus_;
    std::unique_ptr<Child> service_;
    bool ready_ = false;
};

// The backend itself: a call the service never answers ends as soon as the calls are cancelled, and every
// later call fails at once.
TEST(LibsecretStore, CancellingEndsACallTheServiceNeverAnswers) {
    KUVO_REQUIRE_DESKTOP();
    SilentSecretService silent;
    ASSERT_TRUE(silent.ready());
    // This process has not used the session bus yet, so libsecret's connection goes to this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", silent.busAddress().toUtf8());

    LibsecretStore secrets;
    auto pending = std::async(std::launch::async, [&] { return secrets.read(ClipboardStore::keyItem()); });
    ASSERT_TRUE(silent.waitForACall(10s));
    EXPECT_EQ(pending.wait_for(0s), std::future_status::timeout)
        << "answered by a service that never answers";
    secrets.cancelAll();
    ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
    const auto result = pending.get();
    ASSERT_TRUE(std::holds_alternative<SecretFailure>(result));
    EXPECT_EQ(std::get<SecretFailure>(result).status, SecretStore::cancelled);

    const auto later = secrets.write(ClipboardStore::keyItem(), QByteArray(32, 'k'));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->status, SecretStore::cancelled);
}

TEST(ClipboardQuit, ASecretServiceThatNeverAnswersHoldsUpNeitherTheQuitNorWritesInTheClear) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());

    SilentSecretService silent;
    ASSERT_TRUE(silent.ready()) << "the silent Secret Service did not take its name";
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), silent.busAddress());

    // History persisted, and a legacy history to migrate: the store's load asks the keychain for a key.
    const QString home = environment.value(QStringLiteral("HOME"));
    const QString settings = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                             QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json");
    const QString clipboard =
        environment.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Kuvo Control/Clipboard");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()) && QDir().mkpath(clipboard));
    QFile settingsFile(settings);
    ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write(R"({"didFinishOnboarding": true, "clipboard.persist": true})");
    settingsFile.close();
    const QByteArray canary = "canary 7f3c91 copied text";
    const QByteArray legacy =
        R"([{"id":"11111111-1111-4111-8111-111111111111","date":700000300.5,"kind":"text","text":")" +
        canary + R"(","pinned":true,"truncated":false}])";
    QFile legacyPins(clipboard + QStringLiteral("/pins.json"));
    ASSERT_TRUE(legacyPins.open(QIODevice::WriteOnly));
    legacyPins.write(legacy);
    legacyPins.close();
    const QStringList before = filesBelow(home);

    desktop::AppProcess app({}, environment);
    // Under the sanitizers the start takes a few seconds.
    ASSERT_TRUE(silent.waitForACall(60s)) << "the program never asked the Secret Service";
    ASSERT_TRUE(app.isRunning());

    // The store gives the keychain a moment at quit; the rest is slack for a loaded machine under the
    // sanitizers. A quit that waited on the keychain would take its call's whole timeout, 25 s.
    QElapsedTimer quitting;
    quitting.start();
    EXPECT_EQ(app.terminate(20s), 0) << "the quit waited on the keychain";
    RecordProperty("quit_ms", static_cast<int>(quitting.elapsed()));
    EXPECT_LT(quitting.elapsed(), 2000 + 8000) << "the quit waited on the keychain";
    EXPECT_FALSE(app.log().toUtf8().contains(canary)) << "the copied text in the log";

    // Nothing new on disk, and the copied text nowhere but in the legacy file the user already had.
    const QStringList after = filesBelow(home);
    for (const QString& name : after)
        EXPECT_TRUE(before.contains(name) || name.startsWith(QStringLiteral(".config/")))
            << name.toStdString();
    for (const QString& name : after) {
        QFile file(QDir(home).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        if (name.endsWith(QStringLiteral("Clipboard/pins.json")))
            EXPECT_EQ(bytes, legacy) << "the legacy file stays as it was";
        else
            EXPECT_FALSE(bytes.contains(canary)) << name.toStdString();
    }
    EXPECT_EQ(filesBelow(clipboard), QStringList{QStringLiteral("pins.json")});
}

} // namespace
} // namespace kuvo
