// The real program's first run shows the welcome panel hanging from the top centre of the screen, a later
// run does not, and after an update the what's-new window opens on its own a little after the start.

#include "Integration/DesktopSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct Placed {
    std::uint32_t id;
    QRect frame;
};

// The viewable windows of a process, managed or not, as the X server places them.
std::vector<Placed> windowsOf(qint64 pid) {
    std::vector<Placed> found;
    const auto listed = desktop::run(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)});
    for (const QString& id : QString::fromUtf8(listed.out).split(u'\n', Qt::SkipEmptyParts)) {
        const auto info = desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const QString text = QString::fromUtf8(info.out);
        if (!info.ok() || !text.contains(QStringLiteral("IsViewable"))) continue;
        const auto number = [&](const char* label) {
            const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
            return pattern.match(text).captured(1).toInt();
        };
        found.push_back({id.toUInt(), QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                                            number("Width"), number("Height"))});
    }
    return found;
}

std::optional<Placed> windowSized(qint64 pid, QSize size) {
    for (const Placed& window : windowsOf(pid))
        if (window.frame.size() == size) return window;
    return std::nullopt;
}

std::optional<Placed> waitForWindowSized(qint64 pid, QSize size, std::chrono::milliseconds bound) {
    std::optional<Placed> window;
    desktop::waitUntil([&] { return (window = windowSized(pid, size)).has_value(); }, bound);
    return window;
}

// Whether `upper` is stacked over `lower`, both children of the root.
bool stackedOver(std::uint32_t upper, std::uint32_t lower) {
    const QString tree = QString::fromUtf8(
        desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}).out);
    // xwininfo lists the children topmost first.
    const auto at = [&tree](std::uint32_t id) {
        return tree.indexOf(QStringLiteral("0x%1 ").arg(id, 0, 16));
    };
    return at(upper) >= 0 && at(lower) >= 0 && at(upper) < at(lower);
}

struct Home {
    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    QString settings() const {
        return environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
               QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json");
    }
    void write(const QByteArray& json) const {
        QDir().mkpath(QFileInfo(settings()).path());
        QFile file(settings());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    QJsonObject read() const {
        QFile file(settings());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
};

TEST(WelcomeDesktop, TheFirstRunShowsThePanelAtTheTopCentreAndTheNextDoesNot) {
    KUVO_REQUIRE_DESKTOP();
    Home home;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        desktop::AppProcess first({}, home.environment);
        const auto panel = waitForWindowSized(first.pid(), {380, 245}, 15s);
        ASSERT_TRUE(panel) << "no welcome panel";
        EXPECT_EQ(panel->frame.top(), screen.top());
        EXPECT_NEAR(panel->frame.center().x(), screen.center().x(), 1);
        // The notch's island rests at the same top edge: the card hangs over it.
        std::optional<Placed> island;
        ASSERT_TRUE(desktop::waitUntil(
            [&] {
                for (const Placed& window : windowsOf(first.pid()))
                    if (window.frame.top() == 0 && window.frame.height() == 30) island = window;
                return island.has_value();
            },
            15s))
            << "no island";
        EXPECT_TRUE(desktop::waitUntil([&] { return stackedOver(panel->id, island->id); }, 5s));
        // Every window mapped restacks the island: the card stays over it.
        desktop::ChildProcess other;
        other.start(QStringLiteral("xmessage"),
                    {QStringLiteral("-name"), QStringLiteral("kuvo-welcome-other"), QStringLiteral("other")});
        ASSERT_TRUE(desktop::waitUntil(
            [] {
                return desktop::run(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^kuvo-welcome-other$")})
                    .ok();
            },
            10s));
        EXPECT_FALSE(desktop::waitUntil([&] { return !stackedOver(panel->id, island->id); }, 1s));
        EXPECT_TRUE(home.read().value(QStringLiteral("didFinishOnboarding")).toBool())
            << "stored when shown, not when finished";
        EXPECT_EQ(first.terminate(), 0);
    }
    desktop::AppProcess second({}, home.environment);
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(second.pid()); }, 15s))
        << "no tray item";
    // The panel would come with the tray item, from the same pass of the launch.
    EXPECT_FALSE(desktop::waitUntil([&] { return windowSized(second.pid(), {380, 245}).has_value(); }, 2s));
    EXPECT_EQ(second.terminate(), 0);
}

// The settings window opened while the introduction is still up (a second start hands over to the first)
// opens below the always-on-top panel, its title bar clear of it.
TEST(WelcomeDesktop, TheSettingsWindowOpensBelowTheIntroduction) {
    KUVO_REQUIRE_DESKTOP();
    Home home;
    desktop::AppProcess first({}, home.environment);
    const auto panel = waitForWindowSized(first.pid(), {380, 245}, 15s);
    ASSERT_TRUE(panel) << "no welcome panel";
    desktop::AppProcess second({}, home.environment);
    EXPECT_EQ(second.waitForExit(15s), 0);
    const auto window = waitForWindowSized(first.pid(), {880, 620}, 15s);
    ASSERT_TRUE(window) << "no settings window";
    // The client area's top; the window manager's title bar sits above it.
    EXPECT_GT(window->frame.top() - 20, panel->frame.bottom()) << "the panel covers the window's top edge";
    EXPECT_TRUE(windowSized(first.pid(), {380, 245}).has_value()) << "the introduction stays";
    EXPECT_EQ(first.terminate(), 0);
}

TEST(WelcomeDesktop, AfterAnUpdateTheWhatsNewWindowOpensAboutASecondLater) {
    KUVO_REQUIRE_DESKTOP();
    Home home;
    home.write(R"({"didFinishOnboarding": true, "app.lastVersionSeen": "0.5"})");
    QElapsedTimer clock;
    clock.start();
    desktop::AppProcess program({}, home.environment);
    const auto window = waitForWindowSized(program.pid(), {480, 560}, 20s);
    ASSERT_TRUE(window) << "no what's-new window";
    EXPECT_GE(clock.elapsed(), 1200);
    EXPECT_EQ(home.read().value(QStringLiteral("app.lastVersionSeen")).toString(),
              QStringLiteral(KUVO_VERSION));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(window->frame.center().x(), screen.center().x(), 40) << "centred, give or take the frame";
    EXPECT_EQ(program.terminate(), 0);
}

} // namespace
} // namespace kuvo
