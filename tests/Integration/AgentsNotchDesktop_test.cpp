// A real permission request answered from the open notch: the program's own executable runs as the agent
// tool's hook in an xterm, waits for its answer, and the test reads the card off the screen and clicks
// it as a person would.

#include "Features/Notch/Agents/AgentHookInstaller.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

constexpr double kAgentsPanelX = 587.2;
const QRect kAgentsContent(static_cast<int>(kAgentsPanelX) + 54, 36, 638, 150);

void agentsXdo(const QStringList& arguments) {
    desktop::run(QStringLiteral("xdotool"), arguments);
}
void agentsClick(QPoint at) {
    agentsXdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    agentsXdo({QStringLiteral("click"), QStringLiteral("1")});
}

// The screen's pixels in a rectangle, read from the root window.
struct Screen {
    QRect area;
    std::vector<QColor> pixels;

    static Screen grab(XConnection& x, QRect area) {
        Screen screen{area, {}};
        xcb_connection_t* c = x.get();
        const XReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), static_cast<int16_t>(area.x()),
                          static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()), ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
            return screen;
        const uint8_t* data = xcb_get_image_data(image.get());
        for (int i = 0; i < area.width() * area.height(); ++i)
            screen.pixels.emplace_back(data[4 * i + 2], data[4 * i + 1], data[4 * i]);
        return screen;
    }
    // The bounding box of the pixels near `colour`, in screen coordinates.
    std::optional<QRect> find(const QColor& colour, int tolerance = 24) const {
        QRect box;
        for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
            const QColor& p = pixels[i];
            if (std::abs(p.red() - colour.red()) > tolerance ||
                std::abs(p.green() - colour.green()) > tolerance ||
                std::abs(p.blue() - colour.blue()) > tolerance)
                continue;
            const QRect at(area.x() + i % area.width(), area.y() + i / area.width(), 1, 1);
            box = box.isNull() ? at : box.united(at);
        }
        if (box.isNull()) return std::nullopt;
        return box;
    }
};

const QColor kAccent(0x34, 0x99, 0xFF);
const QColor kOrange(255, 159, 10);

struct AgentsNotchDesktop : ::testing::Test {
    QTemporaryDir root;
    QProcessEnvironment environment;
    QString home;
    std::unique_ptr<desktop::AppProcess> app;
    XConnection x;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        if (desktop::run(QStringLiteral("which"), {QStringLiteral("xterm")}).exitCode != 0)
            GTEST_SKIP() << "xterm is not installed (scripts/packages.txt)";
        agentsXdo({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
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

    // A hook for "ls -la" waiting in its own xterm; its output and exit status land in files.
    struct Hook {
        std::unique_ptr<desktop::ChildProcess> terminal;
        QString out;
        QString status;
        QString title;
    };
    Hook startHook(const QString& name) {
        Hook hook{std::make_unique<desktop::ChildProcess>(), root.filePath(name + QStringLiteral(".out")),
                  root.filePath(name + QStringLiteral(".status")), QStringLiteral("kuvo-hook-") + name};
        const QString input =
            QStringLiteral(
                R"({"hook_event_name":"PermissionRequest","session_id":"s1","cwd":"%1","tool_name":"Bash","tool_input":{"command":"ls -la"}})")
                .arg(home + QStringLiteral("/shop"));
        QProcessEnvironment env = environment;
        env.insert(QStringLiteral("HOOK_INPUT"), input);
        hook.terminal->setProcessEnvironment(env);
        hook.terminal->start(
            QStringLiteral("xterm"),
            {QStringLiteral("-T"), hook.title, QStringLiteral("-e"), QStringLiteral("sh"),
             QStringLiteral("-c"),
             QStringLiteral("printf %s \"$HOOK_INPUT\" | '%1' --agent-hook > '%2'; echo $? > '%3'")
                 .arg(desktop::AppProcess::executable(), hook.out, hook.status)});
        return hook;
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool finished(const Hook& hook) {
        return QFile::exists(hook.status) && !read(hook.status).isEmpty();
    }

    // Hovers the notch open and waits for the agents tab's pending dot; answers its centre. The pointer
    // keeps moving a little, as a hand does: a window brought to the front may switch the desktop, after
    // which the notch opens only for a pointer that moves.
    std::optional<QPoint> openWithPendingDot() {
        std::optional<QRect> dot;
        int step = 0;
        desktop::waitUntil(
            [&] {
                agentsXdo({QStringLiteral("mousemove"), QString::number(958 + 2 * (++step % 2)),
                           QStringLiteral("10")});
                dot = Screen::grab(x, QRect(1050, 4, 250, 20)).find(kOrange, 30);
                return dot.has_value();
            },
            15s);
        if (!dot) return std::nullopt;
        // The dot sits 3 in from the button's top right corner; the button is 32 wide.
        return QPoint(dot->right() + 3 - 16, 19);
    }
    std::optional<QRect> allowButton() { return Screen::grab(x, kAgentsContent).find(kAccent, 30); }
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
    agentsClick(*agentsTab);
    std::optional<QRect> allow;
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 10s))
        << "no Allow offered";
    // The buttons' first 0.6 s are the card's unit test's, on a fake clock: a click here "at once" may
    // reach a busy program after them.
    EXPECT_TRUE(stillWaiting(first)) << "let the card arm";
    agentsClick(allow->center());
    ASSERT_TRUE(desktop::waitUntil([&] { return finished(first); }, 10s));
    EXPECT_EQ(read(first.status).trimmed(), "0");
    EXPECT_EQ(read(first.out), "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},"
                               "\"hookEventName\":\"PermissionRequest\"}}\n");

    // The next request: "Deny", 6 to the left of "Allow".
    const Hook second = startHook(QStringLiteral("deny"));
    agentsXdo({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("600")});
    const auto reopened = openWithPendingDot();
    ASSERT_TRUE(reopened);
    agentsClick(*reopened);
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 10s));
    EXPECT_TRUE(stillWaiting(second)) << "let the card arm";
    // "Deny" sits 6 to the left of "Allow".
    agentsClick(QPoint(allow->left() - 6 - 15, allow->center().y()));
    ASSERT_TRUE(desktop::waitUntil([&] { return finished(second); }, 10s));
    EXPECT_EQ(read(second.status).trimmed(), "0");
    EXPECT_EQ(read(second.out),
              "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"deny\",\"message\":\"Negado "
              "no notch do Kuvo Control.\"},\"hookEventName\":\"PermissionRequest\"}}\n");

    // "In the terminal" hands it back: the hook prints nothing.
    const Hook third = startHook(QStringLiteral("ask"));
    agentsXdo({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("600")});
    const auto last = openWithPendingDot();
    ASSERT_TRUE(last);
    agentsClick(*last);
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 10s));
    EXPECT_TRUE(stillWaiting(third));
    agentsClick(QPoint(kAgentsContent.left() + 6 + 15, allow->center().y()));
    ASSERT_TRUE(desktop::waitUntil([&] { return finished(third); }, 10s));
    EXPECT_EQ(read(third.status).trimmed(), "0");
    EXPECT_TRUE(read(third.out).isEmpty());

    // The session row under a waiting card brings the session's terminal to the front.
    const Hook fourth = startHook(QStringLiteral("reveal"));
    agentsXdo({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("600")});
    const auto shown = openWithPendingDot();
    ASSERT_TRUE(shown);
    agentsClick(*shown);
    ASSERT_TRUE(desktop::waitUntil([&] { return (allow = allowButton()).has_value(); }, 10s));
    const auto terminal =
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                 QStringLiteral("^") + fourth.title + QLatin1Char('$')});
    const QByteArray terminalWindow = terminal.out.trimmed().split('\n').value(0);
    ASSERT_FALSE(terminalWindow.isEmpty());
    // The card ends 6 under its buttons; the row follows 8 further down, 24 high.
    agentsClick(QPoint(kAgentsContent.left() + 100, allow->bottom() + 6 + 8 + 12));
    EXPECT_TRUE(desktop::waitUntil([&] {
        return desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).out.trimmed() ==
               terminalWindow;
    })) << "the session's terminal did not come to the front";
}

} // namespace
} // namespace kuvo
