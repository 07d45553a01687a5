// The real program's notch on the virtual desktop (1920×1080, panel at the bottom): the island's place,
// hovering it open and leaving it closed, full screen, the status menu and a notice while it is open,
// another program's file drag, and switching the module off.

#include "DesktopSupport.h"
#include "FixtureDrag.h"
#include "MusicFixture.h"

#include "Platform/Linux/XReply.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <functional>

#include <xcb/xtest.h>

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
    QTemporaryDir root;
    std::unique_ptr<desktop::AppProcess> app;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        pointerTo(100, 500);
        const QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        ASSERT_TRUE(desktop::writeSettings(environment, settings()));
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        ASSERT_TRUE(desktop::waitUntil([] { return shows(30); }, 15s)) << app->log().toStdString();
    }
    virtual QByteArray settings() const { return R"({"didFinishOnboarding": true})"; }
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

// A notice that comes while the status menu is open shows at once, over it; once it is over the idle
// island goes again until the menu closes.
TEST_F(NotchDesktop, ANoticeShowsWhileTheStatusMenuIsOpen) {
    app->allowWarning(desktop::menuStallWarning());
    desktop::MusicFixture music(root.path());
    ASSERT_TRUE(music.start(QStringLiteral("Before")));
    std::uint32_t menu = 0;
    ASSERT_TRUE(desktop::openStatusMenu(app->pid(), menu));
    ASSERT_TRUE(desktop::waitUntil(hidden));
    ASSERT_TRUE(music.play(QStringLiteral("While the menu is open"), QStringLiteral("Artist")));
    EXPECT_TRUE(desktop::waitUntil([] { return shows(60); })) << "the notice stayed behind the menu";
    EXPECT_TRUE(desktop::waitUntil(hidden, 10s)) << "the idle island came back with the menu open";
    EXPECT_TRUE(desktop::shownPopup(app->pid()).has_value()) << "the menu closed";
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

// The pointer as a device moves it, through XTest: a warp (xdotool mousemove) brings no raw events, and
// a drag source follows only what a device does. Each call returns once the server has handled it.
using NotchDragPointer = desktop::XTestPointer;

// Qt drops a move to the point it saw last, and over the desktop it sees none: a pointer that leaves the
// island and comes back to the very point it opened at must still open it, moved by a device or warped.
TEST_F(NotchDesktop, ComingBackToThePointItOpenedAtReopensIt) {
    NotchDragPointer device;
    const std::function<bool(int, int)> moves[] = {[&](int x, int y) { return device.moveTo(x, y); },
                                                   [](int x, int y) {
                                                       pointerTo(x, y);
                                                       return true;
                                                   }};
    for (const auto& moveTo : moves)
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(&moveTo == &moves[0] ? "device" : "warp");
            ASSERT_TRUE(moveTo(960, 10));
            ASSERT_TRUE(desktop::waitUntil([] { return shows(232); })) << "round " << round;
            ASSERT_TRUE(moveTo(960, 600));
            ASSERT_TRUE(desktop::waitUntil([] { return shows(30); })) << "round " << round;
        }
}

// Hovering alone would take a minute to open the island here.
struct NotchFileDrag : NotchDesktop {
    QByteArray settings() const override {
        return R"({"didFinishOnboarding": true, "notch.hoverDelay": 60})";
    }
};

// Under load the program meets the drag's nudges in bursts while the island changes frame, and the drop
// may come right after the drag left the island and entered it again: it is kept all the same.
TEST_F(NotchFileDrag, AFileDraggedIntoTheHoverZoneOpensItAtOnce) {
    QTemporaryFile file(root.path() + QStringLiteral("/dragged-XXXXXX.txt"));
    ASSERT_TRUE(file.open());
    desktop::ChildProcess source;
    NotchDragPointer pointer;
    // Up to the island, then about inside it until the program has seen it.
    ASSERT_TRUE(desktop::dragFixtureToIsland(source, pointer, file.fileName()));
    int nudge = 0;
    const bool opened = desktop::waitUntil(
        [&] {
            pointer.moveTo(955 + (++nudge % 10), 12);
            return shows(232);
        },
        15s);
    EXPECT_TRUE(opened) << "a minute's hover delay, so only the file drag opens it at once";
    ASSERT_TRUE(desktop::dropOnceTaken(source, pointer, QPoint(960, 12))) << "the island never took the drop";
    const Island open = *island();
    EXPECT_NEAR(open.x, 587.2, 1);
    EXPECT_NEAR(open.width, 745.6, 1);
    const QString settings = desktop::settingsPath(desktop::isolatedEnvironment(root.path()));
    EXPECT_TRUE(desktop::waitUntil([&] { return desktop::storedTray(settings).contains(file.fileName()); }))
        << "the dropped file is not in the tray: " << desktop::storedTray(settings).join(u' ').toStdString();
}

// As a hand does it: one continuous movement up to the island, then the pointer held still over it. The
// island opens and stays open under the held pointer, whether the pointer is moved by a device or warped
// (a warp makes no raw motion, so only asking the server tells where the pointer is).
TEST_F(NotchFileDrag, AFileCarriedToTheIslandAndHeldThereOpensItUntilDropped) {
    const QPoint island(960, 12);
    NotchDragPointer pointer;
    const std::function<bool(QPoint)> device = [&](QPoint at) { return pointer.moveTo(at.x(), at.y()); };
    const std::function<bool(QPoint)> warp = [](QPoint at) {
        pointerTo(at.x(), at.y());
        return true;
    };
    const std::pair<const char*, std::function<bool(QPoint)>> hands[] = {{"device", device}, {"warp", warp}};
    for (const auto& [hand, moveTo] : hands) {
        SCOPED_TRACE(hand);
        QTemporaryFile file(root.path() + QStringLiteral("/carried-XXXXXX.txt"));
        ASSERT_TRUE(file.open());
        desktop::ChildProcess source;
        ASSERT_TRUE(desktop::carryFixtureTo(source, pointer, file.fileName(), island, moveTo));
        EXPECT_TRUE(desktop::waitUntil([] { return shows(232); }, 3s))
            << "held over the island, it stayed shut";
        EXPECT_FALSE(desktop::waitUntil([] { return !shows(232); }, 2500ms)) << "it closed under the pointer";
        ASSERT_TRUE(desktop::dropOnceTaken(source, pointer, island)) << "the island never took the drop";
        pointerTo(100, 500);
        ASSERT_TRUE(desktop::waitUntil([] { return shows(30); }));
    }
}

// The program's shown windows, by id.
QStringList notchDesktopShownWindows(qint64 pid) {
    const auto found =
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(pid)});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Without keep awake's section the status menu begins with "Modules", whose rows follow the modules'
// order: keep awake, window switcher, then the notch.
struct NotchModuleSwitch : NotchDesktop {
    QByteArray settings() const override {
        return R"({"didFinishOnboarding": true, "feature.keepawake.enabled": false})";
    }
};

TEST_F(NotchModuleSwitch, SwitchingTheModuleOffFromTheStatusMenuRemovesEveryIsland) {
    app->allowWarning(desktop::menuStallWarning());
    MonitorAdded monitor;
    ASSERT_TRUE(monitor.added);
    ASSERT_TRUE(desktop::waitUntil([] { return notchDesktopIslands() == 2; }));

    std::uint32_t menu = 0;
    ASSERT_TRUE(desktop::openStatusMenu(app->pid(), menu));
    const QStringList before = notchDesktopShownWindows(app->pid());
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(menu),
                  QStringLiteral("40"), QStringLiteral("10")});
    QString submenu;
    ASSERT_TRUE(desktop::waitUntil([&] {
        for (const QString& window : notchDesktopShownWindows(app->pid()))
            if (!before.contains(window)) submenu = window;
        return !submenu.isEmpty();
    })) << "the Modules submenu did not open";
    const auto geometry =
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), submenu});
    const auto size =
        QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(QString::fromUtf8(geometry.out));
    ASSERT_TRUE(size.hasMatch()) << geometry.out.toStdString();
    constexpr int modules = 8;
    const int notchRow = static_cast<int>(size.captured(2).toInt() * 2.5 / modules);
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("--window"), submenu, QStringLiteral("40"),
                  QString::number(notchRow), QStringLiteral("click"), QStringLiteral("1")});

    const auto anyNotchWindow = [] {
        return desktop::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                        QStringLiteral("^Kuvo Control notch$")})
            .out.trimmed();
    };
    EXPECT_TRUE(desktop::waitUntil([&] { return anyNotchWindow().isEmpty(); }))
        << "left: " << anyNotchWindow().toStdString();
    EXPECT_TRUE(app->isRunning());
}

} // namespace
} // namespace kuvo
