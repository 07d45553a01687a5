// The real program's notch on the virtual desktop (1920×1080, panel at the bottom): the island's place,
// hovering it open and leaving it closed, full screen, and the status menu.

#include "DesktopSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct Island {
    bool viewable = false;
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
};

int notchDesktopField(const QString& text, const char* name) {
    const auto match =
        QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::optional<Island> island() {
    const auto result = desktop::run(QStringLiteral("xwininfo"),
                                     {QStringLiteral("-name"), QStringLiteral("Kuvo Control notch")});
    if (!result.ok()) return std::nullopt;
    const QString text = QString::fromUtf8(result.out);
    return Island{text.contains(QStringLiteral("IsViewable")),
                  notchDesktopField(text, "Absolute upper-left X"),
                  notchDesktopField(text, "Absolute upper-left Y"), notchDesktopField(text, "Width"),
                  notchDesktopField(text, "Height")};
}

bool shows(int height) {
    const auto now = island();
    return now && now->viewable && now->height == height;
}

bool hidden() {
    const auto now = island();
    return now && !now->viewable;
}

void pointerTo(int x, int y) {
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
}

struct NotchDesktop : ::testing::Test {
    std::unique_ptr<desktop::AppProcess> app;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        pointerTo(100, 500);
        app = std::make_unique<desktop::AppProcess>(
            QStringList{}, desktop::isolatedEnvironment(QDir::tempPath() + "/notch-home"));
        ASSERT_TRUE(desktop::waitUntil([] { return shows(30); }, 15s)) << app->log().toStdString();
    }
};

TEST_F(NotchDesktop, HoverOpensTheIslandAndLeavingClosesIt) {
    const Island rest = *island();
    EXPECT_NEAR(rest.x, 835.2, 1);
    EXPECT_EQ(rest.y, 0);
    EXPECT_NEAR(rest.width, 249.6, 1);
    EXPECT_EQ(rest.height, 30);

    pointerTo(960, 10);
    ASSERT_TRUE(desktop::waitUntil([] { return shows(232); }));
    const Island open = *island();
    EXPECT_NEAR(open.x, 587.2, 1);
    EXPECT_NEAR(open.width, 745.6, 1);
    pointerTo(960, 600);
    EXPECT_TRUE(desktop::waitUntil([] { return shows(30); }));
}

TEST_F(NotchDesktop, AFullScreenWindowTakesItAway) {
    desktop::ChildProcess xev;
    xev.start(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("button")});
    ASSERT_TRUE(xev.waitForStarted());
    const auto found =
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--name"), QStringLiteral("^Event Tester$")});
    const QString window = QString::fromUtf8(found.out.trimmed().split('\n').value(0));
    ASSERT_FALSE(window.isEmpty());
    desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), window});
    desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), window,
                                            QStringLiteral("-b"), QStringLiteral("add,fullscreen")});
    EXPECT_TRUE(desktop::waitUntil(hidden));
    desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), window,
                                            QStringLiteral("-b"), QStringLiteral("remove,fullscreen")});
    EXPECT_TRUE(desktop::waitUntil([] { return shows(30); }));
}

TEST_F(NotchDesktop, TheStatusMenuTakesTheIdleIslandAway) {
    app->allowWarning(desktop::menuStallWarning());
    std::uint32_t menu = 0;
    ASSERT_TRUE(desktop::openStatusMenu(app->pid(), menu));
    EXPECT_TRUE(desktop::waitUntil(hidden));
    desktop::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(desktop::waitUntil([] { return shows(30); }));
}

int notchDesktopIslands() {
    const auto found = desktop::run(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^Kuvo Control notch$")});
    return static_cast<int>(found.out.trimmed().isEmpty() ? 0 : found.out.trimmed().split('\n').size());
}

struct MonitorAdded {
    bool added = false;
    MonitorAdded() {
        added = desktop::run(QStringLiteral("xrandr"),
                             {QStringLiteral("--setmonitor"), QStringLiteral("kuvo-notch-test"),
                              QStringLiteral("960/254x540/143+960+0"), QStringLiteral("none")})
                    .ok();
    }
    ~MonitorAdded() {
        if (added)
            desktop::run(QStringLiteral("xrandr"),
                         {QStringLiteral("--delmonitor"), QStringLiteral("kuvo-notch-test")});
    }
};

TEST_F(NotchDesktop, AMonitorAddedAtRunTimeGetsItsOwnIsland) {
    EXPECT_EQ(notchDesktopIslands(), 1);
    {
        MonitorAdded monitor;
        ASSERT_TRUE(monitor.added);
        EXPECT_TRUE(desktop::waitUntil([] { return notchDesktopIslands() == 2; }));
    }
    EXPECT_TRUE(desktop::waitUntil([] { return notchDesktopIslands() == 1; }));
}

} // namespace
} // namespace kuvo
