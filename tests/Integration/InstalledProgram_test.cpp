// The program installed as a user installs it (cmake --install into a prefix), started from the prefix on
// the virtual desktop: it loads its library from the prefix's private folder, shows its tray icon and
// opens its settings window, also once the whole prefix has moved elsewhere. The prefix lies in the build
// folder, not under /tmp (which the agent bridge refuses to run a hook from), and its name holds a space,
// which the launcher must quote.

#include "Integration/AgentsDesktopSupport.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Linux/XConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

const QString id = QStringLiteral("com.kelvorand.kuvo.control");

// Whether process `pid` has the file at `path` mapped: the library it actually loaded.
bool maps(qint64 pid, const QString& path) {
    QFile file(QStringLiteral("/proc/%1/maps").arg(pid));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) &&
           QString::fromUtf8(file.readAll()).contains(QLatin1Char(' ') + path + QLatin1Char('\n'));
}

// The centre, in screen pixels, of the word `word` as Tesseract reads it in the right half of `window`.
std::optional<QPoint> wordOnScreen(std::uint32_t window, const QString& word, const QString& folder) {
    const auto geometry = desktop::xdotool(
        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    QRect area;
    for (const QString& line : QString::fromUtf8(geometry.out).split(u'\n')) {
        const QString value = line.section(u'=', 1);
        if (line.startsWith(QLatin1String("X="))) area.moveLeft(value.toInt());
        if (line.startsWith(QLatin1String("Y="))) area.moveTop(value.toInt());
        if (line.startsWith(QLatin1String("WIDTH="))) area.setWidth(value.toInt());
        if (line.startsWith(QLatin1String("HEIGHT="))) area.setHeight(value.toInt());
    }
    // The right-hand column, where a row's button sits: less to read.
    area.setLeft(area.left() + area.width() / 2);
    const QString screen = folder + QStringLiteral("/screen.png");
    const QString scaled = folder + QStringLiteral("/scaled.png");
    if (area.isEmpty() ||
        !desktop::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), screen})
             .ok())
        return std::nullopt;
    // Twice the size: Tesseract reads a small button's word far better so.
    constexpr int scale = 2;
    const QImage shot = QImage(screen).copy(area);
    if (shot.isNull() ||
        !shot.scaled(shot.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(scaled))
        return std::nullopt;
    // One thread: on a busy machine Tesseract's thread pool can stall far past its usual few seconds.
    const auto read = desktop::run(QStringLiteral("env"),
                                   {QStringLiteral("OMP_THREAD_LIMIT=1"), QStringLiteral("tesseract"), scaled,
                                    QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("eng"),
                                    QStringLiteral("tsv")},
                                   60s);
    // level page block paragraph line word left top width height confidence text
    for (const QString& line : QString::fromUtf8(read.out).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 12 && fields[11].trimmed() == word)
            return area.topLeft() + QPoint((fields[6].toInt() + fields[8].toInt() / 2) / scale,
                                           (fields[7].toInt() + fields[9].toInt() / 2) / scale);
    }
    return std::nullopt;
}

// The command of the agent tool's permission hook in its settings file, empty when there is none.
QString permissionHookCommand(const QString& settingsFile) {
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto settings = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!settings.is_object() || !settings.contains("hooks")) return {};
    const auto& groups = settings["hooks"].value("PermissionRequest", nlohmann::json::array());
    for (const auto& group : groups)
        for (const auto& hook : group.value("hooks", nlohmann::json::array()))
            if (hook.value("command", std::string()).size())
                return QString::fromStdString(hook["command"].get<std::string>());
    return {};
}

struct InstalledProgram : ::testing::Test {
    QTemporaryDir root{QStringLiteral(KUVO_BINARY_DIR "/installed program-XXXXXX")};
    QString prefix;
    QTemporaryDir home;
    QProcessEnvironment environment;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(root.isValid());
        prefix = root.filePath(QStringLiteral("prefix"));
        // The build is there already: installing copies it, with the RUNPATH and the launcher for the prefix.
        const auto installed = desktop::run(QStringLiteral("cmake"),
                                            {QStringLiteral("--install"), QStringLiteral(KUVO_BINARY_DIR),
                                             QStringLiteral("--prefix"), prefix},
                                            120s);
        ASSERT_TRUE(installed.ok()) << installed.out.toStdString() << installed.err.toStdString();
        environment = desktop::isolatedEnvironment(home.path());
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
    }

    // Starts the program at `bin` and checks it runs on the library under `libraryFolder`, shows its tray
    // icon and, started a second time, opens its settings window.
    void startsAndOpensSettings(const QString& bin, const QString& libraryFolder) {
        desktop::AppProcess first({}, environment, bin);
        first.allowWarning(desktop::menuStallWarning());
        ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(first.pid()); }, 30s))
            << "no tray item\n"
            << first.log().toStdString();
        EXPECT_TRUE(maps(first.pid(), libraryFolder + QStringLiteral("/libkuvo_app.so")))
            << "not the installed library";
        desktop::AppProcess second({}, environment, bin);
        EXPECT_EQ(second.waitForExit(20s), 0);
        std::optional<std::uint32_t> window;
        EXPECT_TRUE(desktop::waitUntil(
            [&] {
                return (window = desktop::managedWindow(first.pid(), QStringLiteral("Kuvo Control")))
                    .has_value();
            },
            20s))
            << "no settings window";
        // Docks pair the window with the launcher by its class: the launcher's StartupWMClass names it.
        if (window) {
            const auto launcher = DesktopEntry::load(QFileInfo(bin).dir().filePath(
                QStringLiteral("../share/applications/") + id + QStringLiteral(".desktop")));
            ASSERT_TRUE(launcher);
            const auto classes =
                desktop::run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), QString::number(*window), QStringLiteral("WM_CLASS")});
            EXPECT_TRUE(classes.out.trimmed().endsWith(
                ", \"" + launcher->value(QStringLiteral("StartupWMClass")).value_or(QString()).toUtf8() +
                '"'))
                << classes.out.toStdString();
        }
        EXPECT_EQ(first.terminate(), 0);
    }
};

TEST_F(InstalledProgram, PutsEveryFileWhereTheDesktopLooks) {
    const QDir tree(prefix);
    EXPECT_TRUE(QFileInfo(tree.filePath(QStringLiteral("bin/VezaZezudod"))).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(tree.filePath(QStringLiteral("lib/kuvo-control/libkuvo_app.so"))));
    EXPECT_TRUE(QFileInfo::exists(tree.filePath(QStringLiteral("share/metainfo/") + id + ".metainfo.xml")));
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString icon =
            tree.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(side) + id + ".png");
        EXPECT_EQ(QImage(icon).size(), QSize(side, side)) << icon.toStdString();
    }
    EXPECT_TRUE(
        QFile(tree.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") + id + ".svg")).size() > 0);

    // The launcher starts the installed executable by its path, quoted for the space in it.
    const QString launcher = tree.filePath(QStringLiteral("share/applications/") + id + ".desktop");
    const auto entry = DesktopEntry::load(launcher);
    ASSERT_TRUE(entry) << launcher.toStdString();
    EXPECT_EQ(entry->icon(), id);
    EXPECT_EQ(DesktopEntry::commandLine(entry->value(QStringLiteral("Exec")).value_or(QString())),
              QStringList{tree.filePath(QStringLiteral("bin/VezaZezudod"))});
    const auto valid = desktop::run(QStringLiteral("desktop-file-validate"), {launcher});
    EXPECT_TRUE(valid.ok() && valid.out.isEmpty()) << valid.out.toStdString();
}

TEST_F(InstalledProgram, StartsFromThePrefixAndFromTheSamePrefixMovedElsewhere) {
    startsAndOpensSettings(prefix + QStringLiteral("/bin/VezaZezudod"),
                           prefix + QStringLiteral("/lib/kuvo-control"));
    if (HasFatalFailure()) return;

    const QString moved = root.filePath(QStringLiteral("moved elsewhere/usr"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).path()));
    ASSERT_TRUE(QDir().rename(prefix, moved));
    startsAndOpensSettings(moved + QStringLiteral("/bin/VezaZezudod"),
                           moved + QStringLiteral("/lib/kuvo-control"));
}

TEST_F(InstalledProgram, AnExecutableCopiedAloneSaysWhereItLookedAndWhatToDo) {
    const QString alone = root.filePath(QStringLiteral("alone/bin/VezaZezudod"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(alone).path()));
    ASSERT_TRUE(QFile::copy(prefix + QStringLiteral("/bin/VezaZezudod"), alone));
    const auto started = desktop::run(alone, {}, 30s);
    EXPECT_TRUE(started.finished);
    EXPECT_EQ(started.exitCode, 1);
    const QString said = QString::fromUtf8(started.err);
    EXPECT_TRUE(said.contains(QStringLiteral("libkuvo_app.so"))) << said.toStdString();
    EXPECT_TRUE(said.contains(root.filePath(QStringLiteral("alone/lib/kuvo-control")))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("cmake --install"))) << said.toStdString();
}

TEST_F(InstalledProgram, ConnectNamesTheInstalledProgramWhoseHookTheCardAnswers) {
    KUVO_REQUIRE(desktop::run(QStringLiteral("which"), {QStringLiteral("xterm")}).ok(), "needs xterm");
    KUVO_REQUIRE(desktop::run(QStringLiteral("which"), {QStringLiteral("tesseract")}).ok(),
                 "needs tesseract");
    agentsdesktop::xdo({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
    const QString home = environment.value(QStringLiteral("HOME"));
    QDir().mkpath(home + QStringLiteral("/shop"));
    // The settings window opens on the notch page, where "Connect" is; in English, which Tesseract reads.
    environment.insert(QStringLiteral("VEZAZEZUDOD_LANG"), QStringLiteral("en"));
    ASSERT_TRUE(desktop::writeSettings(
        environment,
        R"({"didFinishOnboarding": true, "notch.showBattery": false, "kuvo.settings.lastPane": "notch"})"));
    const QString installed = prefix + QStringLiteral("/bin/VezaZezudod");
    desktop::AppProcess app({}, environment, installed);
    app.allowWarning(desktop::menuStallWarning());
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 30s)) << "no tray item";
    desktop::AppProcess reopen({}, environment, installed);
    EXPECT_EQ(reopen.waitForExit(20s), 0);
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(desktop::waitUntil(
        [&] {
            return (window = desktop::managedWindow(app.pid(), QStringLiteral("Kuvo Control"))).has_value();
        },
        20s));

    // Down the page, as a person scrolls, until the button shows.
    const QString settingsFile = home + QStringLiteral("/.claude/settings.json");
    std::optional<QPoint> connect;
    for (int turn = 0; turn < 15 && !connect; ++turn) {
        connect = wordOnScreen(*window, QStringLiteral("Connect"), root.path());
        if (connect) break;
        desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(*window),
                          QStringLiteral("300"), QStringLiteral("300")});
        desktop::xdotool(
            {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("8"), QStringLiteral("5")});
    }
    ASSERT_TRUE(connect) << "no Connect button on the notch page";
    agentsdesktop::click(*connect);
    const QString canonical = QFileInfo(installed).canonicalFilePath();
    ASSERT_TRUE(desktop::waitUntil([&] { return permissionHookCommand(settingsFile) == canonical; }, 20s))
        << "the hook names " << permissionHookCommand(settingsFile).toStdString();
    desktop::run(QStringLiteral("wmctrl"),
                 {QStringLiteral("-i"), QStringLiteral("-c"), QStringLiteral("0x%1").arg(*window, 0, 16)});

    // The agent tool starts the hook the settings name; the running installed program answers it.
    XConnection x;
    const auto hook =
        agentsdesktop::startHook(permissionHookCommand(settingsFile), environment,
                                 home + QStringLiteral("/shop"), root.path(), QStringLiteral("installed"));
    const auto agentsTab = agentsdesktop::openWithPendingDot(x);
    ASSERT_TRUE(agentsTab) << "no pending dot\n" << app.log().toStdString();
    agentsdesktop::click(*agentsTab);
    std::optional<QRect> allow;
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = agentsdesktop::allowButton(x)).has_value(); }, 10s))
        << "no Allow offered";
    // The card ignores a click in its first moments.
    EXPECT_FALSE(desktop::waitUntil([&] { return agentsdesktop::finished(hook); }, 1s));
    agentsdesktop::click(allow->center());
    ASSERT_TRUE(desktop::waitUntil([&] { return agentsdesktop::finished(hook); }, 10s));
    EXPECT_EQ(agentsdesktop::read(hook.status).trimmed(), "0");
    EXPECT_EQ(agentsdesktop::read(hook.out), "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},"
                                             "\"hookEventName\":\"PermissionRequest\"}}\n");
    EXPECT_EQ(app.terminate(), 0);
}

} // namespace
} // namespace kuvo
