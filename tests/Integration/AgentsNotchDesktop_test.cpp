// A real permission request answered from the open notch: the program's own executable runs as the agent
// tool's hook in an xterm, waits for its answer, and the test reads the card off the screen and clicks
// it as a person would.

#include "Features/Notch/Agents/AgentHookInstaller.h"
#include "Integration/AgentsDesktopSupport.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/XConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

using namespace agentsdesktop;

struct AgentsNotchDesktop : ::testing::Test {
    QTemporaryDir root;
    QProcessEnvironment environment;
    QString home;
    std::unique_ptr<desktop::AppProcess> app;
    XConnection x;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        KUVO_REQUIRE(desktop::run(QStringLiteral("which"), {QStringLiteral("xterm")}).ok(),
                     "xterm is not installed (scripts/packages.txt)");
        xdo({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
        environment = desktop::isolatedEnvironment(root.path());
        home = environment.value(QStringLiteral("HOME"));
        const QString config = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                               QStringLiteral("/com.kelvorand.kuvo.control");
        QDir().mkpath(config);
        QFile settings(config + QStringLiteral("/com.kelvorand.kuvo.control.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"didFinishOnboarding": true, "notch.showBattery": false})");
        settings.close();
        // The agent tool's settings already name this executable as its hook.
        const std::string executable =
            QFileInfo(desktop::AppProcess::executable()).canonicalFilePath().toStdString();
        const auto installed = AgentHookInstaller::installing({}, executable, true);
        ASSERT_TRUE(std::holds_alternative<AgentHookInstaller::Settings>(installed));
        QDir().mkpath(home + QStringLiteral("/.claude"));
        QDir().mkpath(home + QStringLiteral("/shop"));
        std::ofstream((home + QStringLiteral("/.claude/settings.json")).toStdString())
            << std::get<AgentHookInstaller::Settings>(installed).dump();
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        app->allowWarning(desktop::menuStallWarning());
    }

    Hook startHook(const QString& name) {
        return agentsdesktop::startHook(desktop::AppProcess::executable(), environment,
                                        home + QStringLiteral("/shop"), root.path(), name);
    }
    std::optional<QPoint> openWithPendingDot() { return agentsdesktop::openWithPendingDot(x); }
    std::optional<QRect> allowButton() { return agentsdesktop::allowButton(x); }
    // A click that must change nothing within a second.
    bool stillWaiting(const Hook& hook) {
        return !desktop::waitUntil([&] { return finished(hook); }, 1s);
    }
};

TEST_F(AgentsNotchDesktop, AWaitingHookIsAnsweredFromTheCard) {
    ASSERT_TRUE(desktop::waitUntil(
        [] {
            return desktop::run(QStringLiteral("xwininfo"),
                                {QStringLiteral("-name"), QStringLiteral("Kuvo Control notch")})
                .out.contains("IsViewable");
        },
        15s))
        << app->log().toStdString();
    const Hook first = startHook(QStringLiteral("allow"));
    const auto agentsTab = openWithPendingDot();
    ASSERT_TRUE(agentsTab) << "no pending dot\n" << app->log().toStdString();
    click(*agentsTab);
    std::optional<QRect> allow;
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 30s))
        << "no Allow offered";
    // The buttons' first 0.6 s are the card's unit test's, on a fake clock: a click here "at once" may
    // reach a busy program after them.
    EXPECT_TRUE(stillWaiting(first)) << "let the card arm";
    click(allow->center());
    ASSERT_TRUE(desktop::waitUntil([&] { return finished(first); }, 10s));
    EXPECT_EQ(read(first.status).trimmed(), "0");
    EXPECT_EQ(read(first.out), "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},"
                               "\"hookEventName\":\"PermissionRequest\"}}\n");

    // The next request: "Deny", 6 to the left of "Allow".
    const Hook second = startHook(QStringLiteral("deny"));
    xdo({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("600")});
    const auto reopened = openWithPendingDot();
    ASSERT_TRUE(reopened);
    click(*reopened);
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 30s));
    EXPECT_TRUE(stillWaiting(second)) << "let the card arm";
    // "Deny" sits 6 to the left of "Allow".
    click(QPoint(allow->left() - 6 - 15, allow->center().y()));
    ASSERT_TRUE(desktop::waitUntil([&] { return finished(second); }, 10s));
    EXPECT_EQ(read(second.status).trimmed(), "0");
    EXPECT_EQ(read(second.out),
              "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"deny\",\"message\":\"Negado "
              "no notch do Kuvo Control.\"},\"hookEventName\":\"PermissionRequest\"}}\n");

    // "In the terminal" hands it back: the hook prints nothing.
    const Hook third = startHook(QStringLiteral("ask"));
    xdo({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("600")});
    const auto last = openWithPendingDot();
    ASSERT_TRUE(last);
    click(*last);
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 30s));
    EXPECT_TRUE(stillWaiting(third));
    click(QPoint(content.left() + 6 + 15, allow->center().y()));
    ASSERT_TRUE(desktop::waitUntil([&] { return finished(third); }, 10s));
    EXPECT_EQ(read(third.status).trimmed(), "0");
    EXPECT_TRUE(read(third.out).isEmpty());

    // The session row under a waiting card brings the session's terminal to the front.
    const Hook fourth = startHook(QStringLiteral("reveal"));
    xdo({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("600")});
    const auto shown = openWithPendingDot();
    ASSERT_TRUE(shown);
    click(*shown);
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 30s));
    const auto terminal =
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                 QStringLiteral("^") + fourth.title + QLatin1Char('$')});
    const QByteArray terminalWindow = terminal.out.trimmed().split('\n').value(0);
    ASSERT_FALSE(terminalWindow.isEmpty());
    // The card ends 6 under its buttons; the row follows 8 further down, 24 high.
    click(QPoint(content.left() + 100, allow->bottom() + 6 + 8 + 12));
    EXPECT_TRUE(desktop::waitUntil([&] {
        return desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).out.trimmed() ==
               terminalWindow;
    })) << "the session's terminal did not come to the front";
}

} // namespace
} // namespace kuvo
