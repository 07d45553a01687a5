// The real program started with the same hostile thing in every store it reads at start (settings, saved
// layouts, the clipboard's pins and history, the agent tool's settings) and at the hook's heartbeat: it keeps
// answering, keeps everything it could not read (in place, or set aside as it was), costs little memory
// beyond the same program on clean stores, and ends on SIGTERM.

#include "Fakes/HostileFiles.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DBusSingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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

// What is asked of the program with any store hostile: it answers within 2 s and ends within 2 s of
// SIGTERM, and the hostile stores cost it at most 200 MB.
constexpr auto askedBound = 2s;
constexpr qint64 memoryGrowthBound = qint64(200) << 20;
// The asked bound is checked times this. ASan and UBSan slow the program two to three times, and the test
// machine may be a busy two-core box, which can halve that again. A program held by a store never answers
// nor ends at all, so the factor hides no hang; the measured times are recorded beside the result.
#if defined(__SANITIZE_ADDRESS__)
constexpr int slack = 5;
#else
constexpr int slack = 2;
#endif
constexpr auto checkedBound = askedBound * slack;

// One run of the program: how long a D-Bus call took to answer once the tray item was there, the most
// memory it held by then, how long it took to end on SIGTERM, and its exit code.
struct ProgramRun {
    std::chrono::milliseconds answer{};
    qint64 peak = -1;
    std::chrono::milliseconds exit{};
    std::optional<int> code;
};

// How the program is started: as itself, or as root of a user namespace of its own. Root reads a file of
// mode 000 like any other, but has no power in such a namespace over files of users it does not map.
struct Launcher {
    QString program = desktop::AppProcess::executable();
    QStringList arguments;

    static Launcher inUserNamespace() {
        return {
            QStandardPaths::findExecutable(QStringLiteral("unshare")),
            {QStringLiteral("--user"), QStringLiteral("--map-root-user"), desktop::AppProcess::executable()}};
    }
};

// Starts the program on `environment`, measures it and ends it; `meanwhile` runs before the SIGTERM.
ProgramRun measuredRun(const Launcher& launcher, const QProcessEnvironment& environment,
                       const std::function<void()>& meanwhile = {}) {
    ProgramRun run;
    desktop::AppProcess app(launcher.arguments, environment, launcher.program);
    app.allowWarning(desktop::menuStallWarning());
    app.allowWarning(QRegularExpression(QStringLiteral(
        "no se pudo leer|ajustes ilegibles|disposiciones|sem chave|histórico|ilegível|postas? de lado")));
    // Under the sanitizers the start takes a few seconds.
    if (!desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 30s)) {
        ADD_FAILURE() << "no tray item";
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    const QDBusMessage reopened = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QString::fromLatin1(DBusSingleInstance::serviceName),
                                       QString::fromLatin1(DBusSingleInstance::objectPath),
                                       QString::fromLatin1(DBusSingleInstance::interfaceName),
                                       QStringLiteral("Reopen")),
        QDBus::Block, int(std::chrono::milliseconds(checkedBound).count()));
    run.answer = std::chrono::milliseconds(clock.elapsed());
    EXPECT_EQ(reopened.type(), QDBusMessage::ReplyMessage) << reopened.errorMessage().toStdString();
    run.peak = peakMemory(app.pid());
    if (meanwhile) meanwhile();
    clock.restart();
    run.code = app.terminate(checkedBound);
    run.exit = std::chrono::milliseconds(clock.elapsed());
    return run;
}

class HostileStores : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileStores, TheProgramAnswersKeepsWhatItCouldNotReadAndEndsOnSigterm) {
    KUVO_REQUIRE_DESKTOP();
    const HostileFile hostile = hostileFiles()[GetParam()];
    const bool namespaced = hostile.denied && ::geteuid() == 0;
    const Launcher launcher = namespaced ? Launcher::inUserNamespace() : Launcher{};
    if (namespaced && !desktop::run(launcher.program,
                                    {launcher.arguments[0], launcher.arguments[1], QStringLiteral("true")})
                           .ok())
        GTEST_SKIP() << "root reads a file of mode 000, and no user namespace can be made";
    // The same program on clean stores first: what the hostile ones cost is the difference, the sanitizers'
    // own memory cancelling out.
    QTemporaryDir cleanRoot;
    QProcessEnvironment clean = desktop::isolatedEnvironment(cleanRoot.path());
    clean.insert(QStringLiteral("VEZAZEZUDOD_LANG"), QStringLiteral("en"));
    const ProgramRun reference = measuredRun(launcher, clean);
    ASSERT_EQ(reference.code, 0);

    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    environment.insert(QStringLiteral("VEZAZEZUDOD_LANG"), QStringLiteral("en"));
    const QString home = environment.value(QStringLiteral("HOME"));
    const QString data = environment.value(QStringLiteral("XDG_DATA_HOME"));
    const QString heartbeat = data + QStringLiteral("/Kuvo/Control/Agents/app-alive");
    const QStringList stores{desktop::settingsPath(environment),
                             data + QStringLiteral("/Kuvo Control/layouts.json"),
                             data + QStringLiteral("/Kuvo Control/Clipboard/pins.enc"),
                             data + QStringLiteral("/Kuvo Control/Clipboard/history.enc"),
                             home + QStringLiteral("/.claude/settings.json"),
                             heartbeat};
    std::map<QString, PathState> before;
    for (const QString& store : stores) {
        QDir().mkpath(QFileInfo(store).absolutePath());
        hostile.make(store.toStdString(), R"({"didFinishOnboarding": true, "a": [1, 2, 3]})");
        if (namespaced) (void)!::lchown(QFile::encodeName(store).constData(), 65534, 65534);
        before[store] = stateOf(store.toStdString());
    }

    const ProgramRun hostileRun = measuredRun(launcher, environment, [&] {
        // The hook asks for the heartbeat on every tool call and must not wait on what is there.
        desktop::ChildProcess hook;
        hook.setProcessEnvironment(environment);
        hook.start(launcher.program, launcher.arguments + QStringList{QStringLiteral("--agent-hook")});
        hook.write(R"({"hook_event_name":"Stop","session_id":"s"})");
        hook.closeWriteChannel();
        EXPECT_TRUE(hook.waitForFinished(int(std::chrono::milliseconds(checkedBound).count())))
            << "the hook waits on its heartbeat";
    });
    RecordProperty("answer_ms", int(hostileRun.answer.count()));
    RecordProperty("clean_answer_ms", int(reference.answer.count()));
    RecordProperty("sigterm_ms", int(hostileRun.exit.count()));
    RecordProperty("clean_sigterm_ms", int(reference.exit.count()));
    RecordProperty("memory_growth_kb", int((hostileRun.peak - reference.peak) / 1024));
    EXPECT_LT(hostileRun.answer, checkedBound);
    EXPECT_EQ(hostileRun.code, 0);
    EXPECT_LT(hostileRun.exit, checkedBound);
    ASSERT_GT(hostileRun.peak, 0);
    ASSERT_GT(reference.peak, 0);
    // Reading the 100 MB file or /dev/zero goes far past.
    EXPECT_LE(hostileRun.peak - reference.peak, memoryGrowthBound)
        << "clean " << reference.peak / 1048576 << " MB, hostile " << hostileRun.peak / 1048576 << " MB";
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
