// The real program's window switcher on the virtual desktop, driven by XTest keys as a person types them:
// Super+Tab sessions over three xmessage windows pick, search, close and minimise, and the window manager's
// active window (_NET_ACTIVE_WINDOW) and window states are read back with xprop. While a session is open
// no other program receives a key, and a program killed mid-session leaves the keyboard free.

#include "Integration/DesktopSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

QString switcherXprop(const QStringList& arguments) {
    return QString::fromUtf8(desktop::run(QStringLiteral("xprop"), arguments).out);
}

// What the window manager says is active.
std::optional<std::uint32_t> netActiveWindow() {
    const QString line = switcherXprop({QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    bool ok = false;
    const std::uint32_t id = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)"))
                                 .match(line)
                                 .captured(1)
                                 .toUInt(&ok, 16);
    return ok && id != 0 ? std::optional(id) : std::nullopt;
}

bool isMinimized(std::uint32_t window) {
    return switcherXprop({QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

class SwitcherDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        environment = desktop::isolatedEnvironment(root.path());
        // Previews stay off here: the grid's pictures have a test of their own.
        ASSERT_TRUE(desktop::writeSettings(
            environment, R"({"didFinishOnboarding": true, "switcher.showThumbnails": false})"));
    }

    // An xmessage window of its own title, activated.
    std::uint32_t startMessage(desktop::ChildProcess& process, const QString& title, int x) {
        process.start(QStringLiteral("xmessage"),
                      {QStringLiteral("-name"), title, QStringLiteral("-title"), title,
                       QStringLiteral("-geometry"), QStringLiteral("260x90+%1+60").arg(x), title});
        std::optional<std::uint32_t> window;
        EXPECT_TRUE(waitUntil([&] { return (window = desktop::findWindowByClass(title)).has_value(); }, 10s));
        if (!window) return 0;
        // The client window the window manager names is what _NET_ACTIVE_WINDOW reports.
        EXPECT_TRUE(desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                      QString::number(*window)})
                        .ok());
        EXPECT_TRUE(waitUntil([&] { return netActiveWindow() == window; }, 10s));
        return *window;
    }

    bool panelShown(const desktop::AppProcess& app) {
        const auto window = desktop::shownPopup(app.pid());
        return window && desktop::windowTitle(*window) == QLatin1String("Window switcher");
    }

    // Super goes down and Tab is pressed until the panel shows: the program binds its keys after its tray
    // icon is up, so an early press may find no grab yet.
    ::testing::AssertionResult openHolding(const desktop::AppProcess& app) {
        if (!desktop::xdotool({QStringLiteral("keydown"), QStringLiteral("super")}).ok())
            return ::testing::AssertionFailure() << "xdotool failed";
        for (int attempt = 0; attempt < 10; ++attempt) {
            desktop::xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
            if (waitUntil([&] { return panelShown(app); }, 2s)) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "Super+Tab showed no switcher";
    }
    bool keys(const QStringList& names) {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
        return desktop::xdotool(arguments + names).ok();
    }
    static bool ended(const QProcess& process) {
        return waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10s);
    }
    bool releaseSuper() { return desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("super")}).ok(); }

    QTemporaryDir root;
    QProcessEnvironment environment;
};

TEST_F(SwitcherDesktop, SessionsPickSearchCloseAndMinimiseRealWindows) {
    desktop::ChildProcess alphaProcess, bravoProcess, charlieProcess;
    const std::uint32_t alpha = startMessage(alphaProcess, QStringLiteral("kuvo-alpha"), 20);
    const std::uint32_t bravo = startMessage(bravoProcess, QStringLiteral("kuvo-bravo"), 320);
    const std::uint32_t charlie = startMessage(charlieProcess, QStringLiteral("kuvo-charlie"), 620);
    ASSERT_TRUE(alpha && bravo && charlie);
    desktop::AppProcess app({}, environment);
    ASSERT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app.pid()).has_value(); }, 30s));

    // Front to back: charlie, bravo, alpha. A tap switches to the one before.
    ASSERT_TRUE(openHolding(app));
    ASSERT_TRUE(releaseSuper());
    EXPECT_TRUE(waitUntil([&] { return netActiveWindow() == bravo; }));
    EXPECT_TRUE(waitUntil([&] { return !panelShown(app); }));

    // bravo, charlie, alpha: Tab twice picks the third.
    ASSERT_TRUE(openHolding(app));
    ASSERT_TRUE(keys({QStringLiteral("Tab")}));
    ASSERT_TRUE(releaseSuper());
    EXPECT_TRUE(waitUntil([&] { return netActiveWindow() == alpha; }));

    // alpha, bravo, charlie: Super+Shift+Tab picks the last, even as a quick tap.
    ASSERT_TRUE(keys({QStringLiteral("super+shift+Tab")}));
    EXPECT_TRUE(waitUntil([&] { return netActiveWindow() == charlie; }));

    // Escape activates nothing, and the later release of Super does nothing either.
    ASSERT_TRUE(openHolding(app));
    ASSERT_TRUE(keys({QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !panelShown(app); }));
    ASSERT_TRUE(releaseSuper());
    ASSERT_TRUE(keys({QStringLiteral("super")})); // a full press and release, to flush what may be queued
    EXPECT_EQ(netActiveWindow(), charlie);

    // Typing part of a title narrows to it; the release activates it.
    ASSERT_TRUE(openHolding(app));
    ASSERT_TRUE(keys({QStringLiteral("b"), QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("v")}));
    ASSERT_TRUE(releaseSuper());
    EXPECT_TRUE(waitUntil([&] { return netActiveWindow() == bravo; }));

    // bravo, charlie, alpha: W closes the selected one (charlie), M minimises the next selected (alpha).
    ASSERT_TRUE(openHolding(app));
    ASSERT_TRUE(keys({QStringLiteral("w")}));
    EXPECT_TRUE(ended(charlieProcess)) << "xmessage leaves when its window is closed";
    ASSERT_TRUE(keys({QStringLiteral("m")}));
    EXPECT_TRUE(waitUntil([&] { return isMinimized(alpha); }));
    ASSERT_TRUE(releaseSuper());
    EXPECT_TRUE(waitUntil([&] { return !panelShown(app); }));
    EXPECT_TRUE(waitUntil([&] { return netActiveWindow() == bravo; }));

    // The minimised window is listed last and comes back when chosen.
    ASSERT_TRUE(keys({QStringLiteral("super+shift+Tab")}));
    EXPECT_TRUE(waitUntil([&] { return netActiveWindow() == alpha && !isMinimized(alpha); }));

    // A session that W empties ends without activating anything.
    ASSERT_TRUE(openHolding(app));
    ASSERT_TRUE(keys({QStringLiteral("w"), QStringLiteral("w")}));
    EXPECT_TRUE(waitUntil([&] { return !panelShown(app); }));
    EXPECT_TRUE(ended(alphaProcess));
    EXPECT_TRUE(ended(bravoProcess));
    ASSERT_TRUE(releaseSuper());
    EXPECT_TRUE(app.isRunning());
}

TEST_F(SwitcherDesktop, NoOtherProgramSeesTheKeysOfASessionNorAfterACrash) {
    desktop::ChildProcess editor;
    editor.start(QStringLiteral(KUVO_BINARY_DIR "/tests/clipboard_fixture"),
                 {QStringLiteral("--label"), QStringLiteral("kuvo-typing")});
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window = desktop::findWindowByClass(QStringLiteral("clipboard_fixture"));
            return window && desktop::windowTitle(*window).startsWith(QStringLiteral("kuvo-typing|"));
        },
        10s));
    ASSERT_TRUE(desktop::xdotool(
                    {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window)})
                    .ok());
    const auto typed = [&] {
        return desktop::windowTitle(*window).mid(QStringLiteral("kuvo-typing|").size());
    };

    desktop::AppProcess app({}, environment);
    ASSERT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app.pid()).has_value(); }, 30s));
    ASSERT_TRUE(openHolding(app));
    ASSERT_TRUE(
        keys({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("BackSpace"), QStringLiteral("z")}));
    ASSERT_TRUE(keys({QStringLiteral("Escape")}));
    // The keyboard is let go before the panel hides: a key typed before that is the session's.
    ASSERT_TRUE(waitUntil([&] { return !panelShown(app); }));
    ASSERT_TRUE(releaseSuper());
    ASSERT_TRUE(keys({QStringLiteral("k")}));
    EXPECT_TRUE(waitUntil([&] { return typed() == QLatin1String("k"); })) << typed().toStdString();

    // Killed mid-session: the X server drops its grab, and typing reaches the editor again.
    ASSERT_TRUE(openHolding(app));
    ASSERT_EQ(::kill(static_cast<pid_t>(app.pid()), SIGKILL), 0);
    EXPECT_TRUE(app.waitForExit(10s) == std::nullopt || !app.isRunning());
    ASSERT_TRUE(releaseSuper());
    ASSERT_TRUE(desktop::xdotool(
                    {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window)})
                    .ok());
    ASSERT_TRUE(keys({QStringLiteral("o")}));
    EXPECT_TRUE(waitUntil([&] { return typed() == QLatin1String("ko"); })) << typed().toStdString();
}

} // namespace
} // namespace kuvo
