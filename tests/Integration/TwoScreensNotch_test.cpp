// The real program's notch, toasts and window switcher on two screens side by side: an island at the top
// centre of each screen the setting chooses, the panel of the hovered screen opening alone, a track change
// shown on the pointer's screen, a screen unplugged and plugged back followed, and the toast and the
// switcher opening on the pointer's screen.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Integration/MusicFixture.h"
#include "Integration/TwoScreens.h"
#include "Integration/XTestPointer.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XConnection.h"
#include "Support/Defaults.h"
#include "Support/Toast.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace kuvo {
namespace two_screens_notch {

using namespace std::chrono_literals;
using desktop::waitUntil;

// Reads the first number after `name` and a colon in xwininfo's output: "Width:  960" gives 960
// for "Width". The minus sign is accepted because a window may start left of or above the screen.
// A missing field gives -1, which a coordinate can also be, so only a width or height of -1 surely
// means that nothing was found.
int twoScreensField(const QString& text, const char* name) {
    const auto match =
        QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A window's place as the X server reports it, with whether it is mapped.
struct Placed {
    QRect rect;
    // X reports IsViewable only when the window and all its ancestors are mapped.
    bool viewable = false;
};

// Takes the window id as text, as xdotool prints it or as QString::number writes it. Empty when
// xwininfo fails, for example because the window closed since it was found.
std::optional<Placed> placed(const QString& window) {
    const auto result = desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    if (!result.ok()) return std::nullopt;
    const QString text = QString::fromUtf8(result.out);
    return Placed{QRect(twoScreensField(text, "Absolute upper-left X"),
                        twoScreensField(text, "Absolute upper-left Y"), twoScreensField(text, "Width"),
                        twoScreensField(text, "Height")),
                  text.contains(QStringLiteral("IsViewable"))};
}

// The shown islands, left to right.
std::vector<QRect> islands() {
    // The name is anchored at both ends, so a window whose title merely contains these words is
    // not counted. With no match the output is empty, and so is the result. A window that goes
    // between this search and its own xwininfo call is left out.
    const auto found = desktop::run(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^Kuvo Control notch$")});
    std::vector<QRect> result;
    for (const QString& window : QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const auto at = placed(window); at && at->viewable) result.push_back(at->rect);
    std::ranges::sort(result, {}, &QRect::x);
    return result;
}

// Islands closed (30 high) at the top centres of these screens, and nothing else.
bool closedIslandsOn(const std::vector<QRect>& screens) {
    // One reading serves the whole check, so count and places belong together. `screens` must be
    // given left to right, because the islands come sorted by x and are compared index by index;
    // the size check also keeps that index in range. QRect::center() rounds down, so the centres
    // are 479 for LEFT and 1439 for RIGHT, and one pixel of difference is allowed.
    const auto shown = islands();
    if (shown.size() != screens.size()) return false;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (std::abs(shown[i].center().x() - screens[i].center().x()) > 1 || shown[i].y() != 0 ||
            shown[i].height() != 30)
            return false;
    return true;
}

// For failure messages. Where a test passes islands() to it, that is a fresh reading made after
// the wait gave up, so it may differ from the last one the condition saw.
std::string describe(const std::vector<QRect>& rects) {
    std::string text;
    for (const QRect& r : rects)
        text += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                std::to_string(r.height()) + "; ";
    return text.empty() ? "none" : text;
}

void pointerTo(int x, int y) {
    desktop::xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
}

class TwoScreensNotch : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_TWO_SCREENS();
        // The pointer is parked low on LEFT before the program starts, away from the top edge
        // where hovering opens a panel, so that the islands can first be seen closed.
        pointerTo(480, 600);
        environment = desktop::isolatedEnvironment(root.path());
    }
    void start(const QByteArray& settings) {
        ASSERT_TRUE(desktop::writeSettings(environment, settings));
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
    }

    // Members go in reverse order: the program object first, then the temporary directory that its
    // environment was built on.
    QTemporaryDir root;
    QProcessEnvironment environment;
    std::unique_ptr<desktop::AppProcess> app;
};

TEST_F(TwoScreensNotch, EveryDisplayHasItsIslandAndOnlyTheHoveredOneOpens) {
    start(R"({"didFinishOnboarding": true})");
    ASSERT_TRUE(waitUntil(
        [] {
            return closedIslandsOn({desktop::leftScreen, desktop::rightScreen});
        },
        30s))
        << describe(islands()) << app->log().toStdString();

    // RIGHT comes first, since the pointer is still parked on LEFT. The values are the middles of
    // the screens, within a pixel of 1439 and 479.
    for (const int x : {1440, 480}) {
        SCOPED_TRACE(x);
        pointerTo(x, 10);
        const bool opened = waitUntil([x] {
            const auto shown = islands();
            // Both islands must be there, one open (232 high) around the pointer's x and the other
            // still closed (30 high). Two open panels fail the second count, and the wrong one
            // opening fails the first.
            return shown.size() == 2 &&
                   std::ranges::count_if(shown,
                                         [x](const QRect& r) {
                                             return r.height() == 232 && std::abs(r.center().x() - x) <= 1;
                                         }) == 1 &&
                   std::ranges::count_if(shown, [](const QRect& r) { return r.height() == 30; }) == 1;
        });
        EXPECT_TRUE(opened) << describe(islands());
        // Leaving the island must close it again, which also gives the next pass two closed
        // islands to start from.
        pointerTo(x, 600);
        EXPECT_TRUE(waitUntil([] {
            return closedIslandsOn({desktop::leftScreen, desktop::rightScreen});
        })) << describe(islands());
    }
}

// The player's new track shows on the island of the screen the pointer is on, and only there.
TEST_F(TwoScreensNotch, ATrackChangeShowsOnThePointersScreen) {
    desktop::MusicFixture music(root.path());
    // The player already has a track before the program starts, so "Track 1" below is a change of
    // track.
    ASSERT_TRUE(music.start(QStringLiteral("Before")));
    start(R"({"didFinishOnboarding": true})");
    ASSERT_TRUE(waitUntil(
        [] {
            return closedIslandsOn({desktop::leftScreen, desktop::rightScreen});
        },
        30s))
        << describe(islands()) << app->log().toStdString();
    // Moved as a device moves it, so the program follows the pointer as it follows a hand.
    desktop::XTestPointer pointer;
    int track = 0;
    for (const QRect& screen : {desktop::rightScreen, desktop::leftScreen}) {
        SCOPED_TRACE(screen.x());
        // The pointer has to be on the screen before the track changes, as the island is expected
        // where the pointer is at that moment.
        ASSERT_TRUE(pointer.moveTo(screen.center().x(), 600));
        // The counter gives each pass a new title, "Track 1" and then "Track 2", so the second
        // pass is a change too.
        ASSERT_TRUE(music.play(QStringLiteral("Track %1").arg(++track), QStringLiteral("Artist")));
        const bool shown = waitUntil([&] {
            const auto now = islands();
            return now.size() == 2 &&
                   std::ranges::count_if(now,
                                         [&](const QRect& r) {
                                             // An island showing a track is 60 high, between
                                             // closed (30) and open (232), so a panel opened by
                                             // hovering does not pass for it.
                                             return r.height() == 60 &&
                                                    std::abs(r.center().x() - screen.center().x()) <= 1;
                                         }) == 1 &&
                   std::ranges::count_if(now, [](const QRect& r) { return r.height() == 30; }) == 1;
        });
        EXPECT_TRUE(shown) << describe(islands());
        // The track's island has to shrink back before the next pass, or it would still be the 60
        // high one when the other screen is checked.
        EXPECT_TRUE(waitUntil(
            [] {
                return closedIslandsOn({desktop::leftScreen, desktop::rightScreen});
            },
            10s))
            << describe(islands());
    }
}

TEST_F(TwoScreensNotch, WithoutEveryDisplayOnlyTheMainScreenHasOne) {
    start(R"({"didFinishOnboarding": true, "notch.allDisplays": false})");
    // LEFT is the primary monitor. The size check in closedIslandsOn makes an extra island on
    // RIGHT fail this.
    ASSERT_TRUE(waitUntil([] { return closedIslandsOn({desktop::leftScreen}); }, 30s))
        << describe(islands()) << app->log().toStdString();
}

TEST_F(TwoScreensNotch, AScreenUnpluggedAndPluggedBackIsFollowed) {
    start(R"({"didFinishOnboarding": true})");
    ASSERT_TRUE(waitUntil(
        [] {
            return closedIslandsOn({desktop::leftScreen, desktop::rightScreen});
        },
        30s))
        << describe(islands()) << app->log().toStdString();
    // RIGHT returns when this object goes, even if an assertion below ends the test early, so
    // later tests find two screens.
    desktop::UnpluggedRightScreen unplugged;
    ASSERT_TRUE(unplugged.unplugged());
    EXPECT_TRUE(waitUntil([] { return closedIslandsOn({desktop::leftScreen}); })) << describe(islands());
    // Called by hand because the return must be watched while the test still runs; once it has
    // succeeded, the destructor has nothing left to do.
    ASSERT_TRUE(unplugged.plugBack());
    EXPECT_TRUE(waitUntil([] {
        return closedIslandsOn({desktop::leftScreen, desktop::rightScreen});
    })) << describe(islands());
}

TEST_F(TwoScreensNotch, TheSwitcherOpensOnThePointersScreen) {
    start(R"({"didFinishOnboarding": true, "switcher.showThumbnails": false})");
    ASSERT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app->pid()).has_value(); }, 30s));
    desktop::ChildProcess message;
    // An ordinary window for the switcher to list, waited for before any key is pressed.
    message.start(QStringLiteral("xmessage"),
                  {QStringLiteral("-name"), QStringLiteral("two-screens"), QStringLiteral("-geometry"),
                   QStringLiteral("260x90+100+60"), QStringLiteral("two screens")});
    ASSERT_TRUE(
        waitUntil([] { return desktop::findWindowByClass(QStringLiteral("two-screens")).has_value(); }, 10s));
    // The title is compared so that another popup of the program is not taken for the switcher.
    const auto switcher = [&]() -> std::optional<Placed> {
        const auto window = desktop::shownPopup(app->pid());
        if (!window || desktop::windowTitle(*window) != QLatin1String("Window switcher")) return std::nullopt;
        return placed(QString::number(*window));
    };
    for (const QRect& screen : {desktop::rightScreen, desktop::leftScreen}) {
        SCOPED_TRACE(screen.x());
        pointerTo(screen.center().x(), 700);
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("keydown"), QStringLiteral("super")}).ok());
        // The program binds its keys a moment after its tray icon shows: pressed until the panel comes.
        std::optional<Placed> shown;
        // Super stays down while Tab is pressed up to ten times, each followed by a wait of up to
        // two seconds, so about 20 seconds at most. The loop ends with the first reading that
        // finds the panel, kept in `shown`.
        for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
            desktop::xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
            waitUntil([&] { return (shown = switcher()).has_value(); }, 2s);
        }
        desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        // Super is released before `shown` is asserted: a failed assertion leaves the test at
        // once, and the key would stay held on the desktop for whatever runs next.
        desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("super")});
        ASSERT_TRUE(shown) << "Super+Tab showed no switcher";
        EXPECT_NEAR(shown->rect.center().x(), screen.center().x(), 1);
        EXPECT_TRUE(screen.contains(shown->rect)) << describe({shown->rect});
        // The panel must be gone before the next pass, which could otherwise read the old one on
        // the wrong screen.
        ASSERT_TRUE(waitUntil([&] { return !switcher(); }));
    }
}

// In this process: the bottom toast follows the pointer from one screen to the other.
TEST(TwoScreensToast, ShowsAtTheBottomCentreOfThePointersScreen) {
    KUVO_REQUIRE_TWO_SCREENS();
    FakeClock clock;
    FakeScheduler scheduler(&clock);
    QtDisplays displays(std::make_shared<XConnection>());
    ASSERT_TRUE(waitUntil([&] { return displays.screens().size() == 2; }));
    Defaults defaults;
    Toast toast(scheduler, clock, displays, defaults);
    for (const QRect& screen : {desktop::rightScreen, desktop::leftScreen}) {
        SCOPED_TRACE(screen.x());
        pointerTo(screen.center().x(), 500);
        // The pointer is moved by another process, so this waits until `displays`, which the toast
        // was given, reports the new place.
        ASSERT_TRUE(waitUntil([&] {
            const auto at = displays.pointerLocation();
            return at && std::abs(at->x() - screen.center().x()) < 1;
        }));
        toast.present(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"), 2.0, std::nullopt);
        const QRect frame = toast.panel()->geometry();
        EXPECT_NEAR(frame.center().x(), screen.center().x(), 1);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. The toast's lower
        // edge is expected Toast::bottomMargin above the 32-pixel panel, whose top is at 1080 - 32
        // = 1048.
        EXPECT_NEAR(frame.bottom() + 1, 1080 - 32 - Toast::bottomMargin, 1);
        // Three seconds on the fake scheduler outlast the 2.0 given to present, without real
        // waiting, before the next toast is shown.
        scheduler.advance(3s);
    }
}

} // namespace two_screens_notch
} // namespace kuvo
