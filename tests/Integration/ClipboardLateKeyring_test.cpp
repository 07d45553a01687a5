// The real program started before the Secret Service: what is copied meanwhile lives in memory, and once a
// keyring comes up on the bus it is sealed to disk after all.
//
// The program gets a session bus of its own with nobody on it; the keyring daemon is started there later,
// with a home and a runtime folder of its own, beside the desktop's.

#include "Features/Clipboard/ClipboardSeal.h"
#include "Features/Clipboard/ClipboardStore.h"
#include "Features/Clipboard/StoredItem.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/LibsecretStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ClipboardLateKeyring, CopiesMadeBeforeTheKeyringCameUpAreSealedOnceItDoes) {
    KUVO_REQUIRE_DESKTOP();
    desktop::PrivateSessionBus bus;
    ASSERT_TRUE(bus.ready());
    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    ASSERT_TRUE(
        desktop::writeSettings(environment, R"({"didFinishOnboarding": true, "clipboard.persist": true})"));
    const QString clipboard =
        environment.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Kuvo Control/Clipboard");

    desktop::AppProcess app({}, environment);
    app.allowWarning(QRegularExpression(QStringLiteral("Keychain|sem chave no Keychain")));
    // Under the sanitizers the start takes a few seconds.
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 30s)) << "no tray item";
    const QByteArray canary = "copied before the keyring 5d21";
    ASSERT_TRUE(desktop::run(QStringLiteral("xclip"),
                             {QStringLiteral("-selection"), QStringLiteral("clipboard")}, 10s, canary)
                    .ok());
    ASSERT_TRUE(app.waitForLog(QRegularExpression(QStringLiteral("histórico mantido só em memória")), 30s))
        << "the copy was not kept in memory for want of a keyring";
    EXPECT_FALSE(QFileInfo::exists(clipboard + QStringLiteral("/history.enc")));

    // The keyring comes up: a login keyring of its own, made and unlocked with the password on its input.
    QProcessEnvironment keyring = environment;
    const QString runtime = QDir(bus.folder()).filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    keyring.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    desktop::ChildProcess daemon;
    daemon.setProcessEnvironment(keyring);
    daemon.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    daemon.write("kuvo-test");
    daemon.closeWriteChannel();
    ASSERT_TRUE(desktop::waitUntil(
        [&] { return QFileInfo::exists(clipboard + QStringLiteral("/history.enc")); }, 30s))
        << "nothing was sealed once the keyring came up";
    EXPECT_EQ(app.terminate(10s), 0);

    // The key from that keyring opens the history, which holds the copy.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8()); // this process has not used a bus yet
    LibsecretStore secrets;
    const auto key = secrets.read(ClipboardStore::keyItem());
    ASSERT_TRUE(std::holds_alternative<std::optional<QByteArray>>(key));
    const QByteArray bytes = std::get<std::optional<QByteArray>>(key).value_or(QByteArray());
    const auto plain = ClipboardSeal::open(fileBytes(clipboard + QStringLiteral("/history.enc")),
                                           QStringLiteral("history.enc"), bytes);
    ASSERT_TRUE(plain);
    const auto records = StoredItem::decode(*plain);
    ASSERT_TRUE(records);
    bool found = false;
    for (const StoredItem& record : *records)
        found = found || record.text == QString::fromUtf8(canary);
    EXPECT_TRUE(found) << plain->toStdString();
}

} // namespace
} // namespace kuvo
