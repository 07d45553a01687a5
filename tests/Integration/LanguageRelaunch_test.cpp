// The real program's language changed as a person does it, on the home page of the settings window with
// the keyboard: the program quits cleanly, and a new copy comes back in the chosen language with the
// settings window open, the choice in the settings file.

#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DBusSingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The process holding the program's bus name; 0 when none does.
qint64 runningCopy() {
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(
        QString::fromLatin1(DBusSingleInstance::serviceName));
    return pid.isValid() ? pid.value() : 0;
}

bool alive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray fields = stat.readAll();
    // A zombie waits for a parent that is not this test: gone as far as anyone can tell.
    return !fields.mid(fields.lastIndexOf(')') + 2, 1).startsWith('Z');
}

// The relaunched copy is nobody's child here: it is ended by hand, however the test ends.
struct Relaunched {
    qint64 pid = 0;
    ~Relaunched() {
        if (pid <= 0 || !alive(pid)) return;
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        if (!desktop::waitUntil([&] { return !alive(pid); }, 10s)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
};

QJsonObject stored(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool reopen() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QString::fromLatin1(DBusSingleInstance::serviceName),
                                       QString::fromLatin1(DBusSingleInstance::objectPath),
                                       QString::fromLatin1(DBusSingleInstance::interfaceName),
                                       QStringLiteral("Reopen")),
        QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

TEST(LanguageRelaunch, ChoosingSpanishOnTheHomePageBringsTheProgramBackInSpanishWithItsSettingsOpen) {
    KUVO_REQUIRE_DESKTOP();
    KUVO_REQUIRE(runningCopy() == 0, "another copy holds the program's bus name");
    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    for (const char* name : {"VEZAZEZUDOD_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
    const QString settings = desktop::settingsPath(environment);
    // Both copies write here: the new one inherits the old one's standard error.
    const QString log = root.filePath(QStringLiteral("program.log"));
    Relaunched relaunched;

    {
        desktop::AppProcess app({QStringLiteral("-c"), QStringLiteral("exec \"$0\" 2>>\"$1\""),
                                 desktop::AppProcess::executable(), log},
                                environment, QStringLiteral("/bin/sh"));
        ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 30s))
            << "no tray item";
        ASSERT_TRUE(reopen());
        std::optional<std::uint32_t> window;
        ASSERT_TRUE(desktop::waitUntil(
            [&] {
                return (window = desktop::managedWindow(app.pid(), QStringLiteral("Kuvo Control")))
                    .has_value();
            },
            15s));
        EXPECT_EQ(desktop::windowTitle(*window), QStringLiteral("Kuvo Control — Home"));

        // The keyboard's way there: the page takes the focus first, then each module's switch, then the
        // language picker; space opens its menu, whose third entry is Spanish.
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                      QString::number(*window)})
                        .ok());
        for (int tab = 0; tab < 9; ++tab)
            ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("Tab")}).ok());
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("space")}).ok());
        ASSERT_TRUE(desktop::waitUntil([&] { return desktop::shownPopup(app.pid()).has_value(); }, 10s))
            << "the language menu did not open";
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"),
                                      QStringLiteral("Down"), QStringLiteral("Return")})
                        .ok());

        // The old copy ends by itself, cleanly.
        EXPECT_EQ(app.waitForExit(20s), 0);
    }

    // The new copy holds the name, speaks Spanish and shows its settings window; the file holds the choice.
    ASSERT_TRUE(desktop::waitUntil([&] { return (relaunched.pid = runningCopy()) != 0; }, 30s))
        << "no new copy";
    std::optional<std::uint32_t> window;
    EXPECT_TRUE(desktop::waitUntil(
        [&] {
            return (window = desktop::managedWindow(relaunched.pid, QStringLiteral("Kuvo Control")))
                .has_value();
        },
        30s))
        << "the new copy opened no settings window";
    if (window) {
        EXPECT_EQ(desktop::windowTitle(*window), QStringLiteral("Kuvo Control — Inicio"));
    }
    EXPECT_EQ(stored(settings).value(QStringLiteral("app.language")).toString(), QStringLiteral("es"));
    // Consumed by the new copy, which writes the file a moment later.
    EXPECT_TRUE(desktop::waitUntil(
        [&] { return !stored(settings).contains(QStringLiteral("app.reopenSettingsAfterRelaunch")); }, 10s));

    ::kill(static_cast<pid_t>(relaunched.pid), SIGTERM);
    EXPECT_TRUE(desktop::waitUntil([&] { return !alive(relaunched.pid); }, 15s));
    QFile said(log);
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    const QByteArray text = said.readAll();
    for (const char* marker : {"Sanitizer", "runtime error:", "double free", "corruption"})
        EXPECT_FALSE(text.contains(marker)) << text.toStdString();
}

} // namespace
} // namespace kuvo
