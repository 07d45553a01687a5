// The real program started with the same hostile thing in every store it reads at start (settings, saved
// layouts, the clipboard's pins, the agent tool's settings) and at the hook's heartbeat: it keeps answering,
// keeps everything it could not read (in place, or set aside as it was), and ends on SIGTERM.

#include "Fakes/HostileFiles.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DBusSingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Whether something in `folder` (or the folder's child of that name) is still exactly what was there.
bool keptIn(const QString& folder, const PathState& state) {
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (stateOf(QDir(folder).filePath(name).toStdString()) == state) return true;
    return false;
}

// The most memory the process has held, in bytes.
qint64 peakMemory(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

class HostileStores : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileStores, TheProgramAnswersKeepsWhatItCouldNotReadAndEndsOnSigterm) {
    KUVO_REQUIRE_DESKTOP();
    const HostileFile hostile = hostileFiles()[GetParam()];
    // The program runs as its user: as root it reads a file of mode 000 like any other.
    if (hostile.denied && ::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    environment.insert(QStringLiteral("VEZAZEZUDOD_LANG"), QStringLiteral("en"));
    const QString home = environment.value(QStringLiteral("HOME"));
    const QString data = environment.value(QStringLiteral("XDG_DATA_HOME"));
    const QString heartbeat = data + QStringLiteral("/Kuvo/Control/Agents/app-alive");
    const QStringList stores{desktop::settingsPath(environment),
                             data + QStringLiteral("/Kuvo Control/layouts.json"),
                             data + QStringLiteral("/Kuvo Control/Clipboard/pins.enc"),
                             home + QStringLiteral("/.claude/settings.json"), heartbeat};
    std::map<QString, PathState> before;
    for (const QString& store : stores) {
        QDir().mkpath(QFileInfo(store).absolutePath());
        hostile.make(store.toStdString(), R"({"didFinishOnboarding": true, "a": [1, 2, 3]})");
        before[store] = stateOf(store.toStdString());
    }

    desktop::AppProcess app({}, environment);
    app.allowWarning(desktop::menuStallWarning());
    app.allowWarning(QRegularExpression(QStringLiteral(
        "no se pudo leer|ajustes ilegibles|disposiciones|sem chave|histórico|ilegível|postas? de lado")));
    // Under the sanitizers the start takes a few seconds.
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 30s)) << "no tray item";
    const QDBusMessage reopened = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QString::fromLatin1(DBusSingleInstance::serviceName),
                                       QString::fromLatin1(DBusSingleInstance::objectPath),
                                       QString::fromLatin1(DBusSingleInstance::interfaceName),
                                       QStringLiteral("Reopen")),
        QDBus::Block, 10000);
    EXPECT_EQ(reopened.type(), QDBusMessage::ReplyMessage) << reopened.errorMessage().toStdString();
    // Far above what the program needs under the sanitizers; reading the 100 MB file or /dev/zero goes past.
    EXPECT_LT(peakMemory(app.pid()), qint64(1) << 30);

    // The hook asks for the heartbeat on every tool call and must not wait on what is there.
    desktop::ChildProcess hook;
    hook.setProcessEnvironment(environment);
    hook.start(desktop::AppProcess::executable(), {QStringLiteral("--agent-hook")});
    hook.write(R"({"hook_event_name":"Stop","session_id":"s"})");
    hook.closeWriteChannel();
    EXPECT_TRUE(hook.waitForFinished(10000)) << "the hook waits on its heartbeat";

    EXPECT_EQ(app.terminate(10s), 0);
    for (const QString& store : stores)
        EXPECT_TRUE(keptIn(QFileInfo(store).absolutePath(), before[store])) << store.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStores, ::testing::Range<std::size_t>(0, hostileFiles().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = hostileFiles()[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
} // namespace kuvo
