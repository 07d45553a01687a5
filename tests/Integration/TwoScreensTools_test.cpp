// The screen tools of the real program on two screens side by side: with a compositor the dimmer lays a
// veil over each screen and takes both away, and an area selected on the right screen, or dragged from it
// across to the left one, is copied with the pixels of each screen where they show.

#include "Integration/TwoScreens.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"
#include "Platform/Shortcut.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kuvo {
namespace two_screens_tools {

using namespace std::chrono_literals;
using desktop::waitUntil;

// Finds the first integer after `label`, with any spaces between them skipped and a leading minus
// accepted, since a window can lie partly off screen. The label is escaped, so it matches as
// literal text. A missing label gives -1, which can also be a real coordinate.
int twoScreensToolsField(const QByteArray& output, const QString& label) {
    const auto match = QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("\\s*(-?\\d+)"))
                           .match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The place is in root coordinates, so windows on either screen can be compared directly. If
// xwininfo prints nothing, for instance because the window has just gone, all four fields are -1
// and the rectangle equals neither screen.
QRect twoScreensToolsPlace(std::uint32_t window) {
    const QByteArray info =
        desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}).out;
    return {twoScreensToolsField(info, QStringLiteral("Absolute upper-left X:")),
            twoScreensToolsField(info, QStringLiteral("Absolute upper-left Y:")),
            twoScreensToolsField(info, QStringLiteral("Width:")),
            twoScreensToolsField(info, QStringLiteral("Height:"))};
}

// The program's shown windows titled `title`, left to right.
std::vector<QRect> shownTitled(qint64 pid, const QString& title) {
    // By default xdotool accepts a window that meets just one of the conditions; `--all` makes it
    // match both the process and the name. The pattern is anchored at both ends, so a longer title
    // containing `title` is left out.
    const auto found =
        desktop::xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                          QStringLiteral("^%1$").arg(QRegularExpression::escape(title))});
    std::vector<QRect> result;
    // With no match the output is empty and so is the result, which is what the wait for the veils
    // to go looks for.
    for (const QString& line : QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        result.push_back(twoScreensToolsPlace(line.toUInt()));
    // The order of the search results says nothing about position; sorting by x lets a caller
    // compare the whole list with {left, right}.
    std::ranges::sort(result, {}, &QRect::x);
    return result;
}

// A compositing manager announces itself by owning the selection _NET_WM_CM_S0, the one for X
// screen 0. An owner of XCB_NONE, or no reply at all, counts as none running.
bool compositorRuns() {
    XConnection x;
    xcb_connection_t* c = x.get();
    const XReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x.atom("_NET_WM_CM_S0")), nullptr));
    return owner && owner->owner != XCB_NONE;
}

QByteArray clipboardAs(const QString& type) {
    return desktop::run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                  QStringLiteral("clipboard"), QStringLiteral("-t"), type})
        .out;
}

constexpr std::uint32_t controlOptionCommand = Shortcut::control | Shortcut::option | Shortcut::command;

class TwoScreensTools : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_TWO_SCREENS();
        // The environment has to be complete before startProgram() hands it to the process: hot
        // key logging, which waitForHotKey() relies on, and the settings are both prepared here.
        environment = desktop::isolatedEnvironment(root.path());
        desktop::logHotKeys(environment);
        // With onboarding marked as done, the welcome panel stays away from the screens being
        // tested.
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
    }
    void startProgram() {
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        // Under the sanitizers on a loaded machine the start alone can take half a minute.
        ASSERT_TRUE(desktop::waitForHotKey(*app, 27, controlOptionCommand, 60s))
            << "the program never took its shortcuts";
    }
    // A plain window of one colour, placed by the window manager at `geometry` (X's form).
    void colourWindow(desktop::ChildProcess& process, const QString& colour, const QString& geometry) {
        // The name drops the leading '#', so "#ff0000" gives "two-screens-ff0000". xterm puts it
        // in its window class, where the wait below finds it.
        const QString name = QStringLiteral("two-screens-") + colour.mid(1);
        // Text and cursor take the background's colour, so a shell prompt can't disturb a sampled
        // pixel. The size in `geometry` counts character cells, the offset pixels: "60x40+520+100"
        // is 60 columns by 40 rows at x 520, y 100.
        process.start(QStringLiteral("xterm"),
                      {QStringLiteral("-name"), name, QStringLiteral("-bg"), colour, QStringLiteral("-fg"),
                       colour, QStringLiteral("-cr"), colour, QStringLiteral("-geometry"), geometry});
        ASSERT_TRUE(waitUntil([&] { return desktop::findWindowByClass(name).has_value(); }, 10s));
    }

    // Declared before `app`, so it is destroyed after it and the directory outlasts the process
    // object using it.
    QTemporaryDir root;
    QProcessEnvironment environment;
    std::unique_ptr<desktop::AppProcess> app;
};

TEST_F(TwoScreensTools, WithACompositorTheDimmerVeilsEachScreenAndStopsOnBoth) {
    desktop::ChildProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), {});
    // The wait comes before startProgram(), so the program finds the compositor already running.
    ASSERT_TRUE(waitUntil(compositorRuns, 10s)) << "xcompmgr never took the compositing selection";
    startProgram();
    const QString title = QStringLiteral("Kuvo Control dimmer");
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+minus")}).ok());
    // Comparing whole lists checks the number of veils and the exact rectangle of each in one go;
    // polling allows for one appearing before the other.
    EXPECT_TRUE(waitUntil([&] {
        return shownTitled(app->pid(), title) ==
               std::vector<QRect>{desktop::leftScreen, desktop::rightScreen};
    })) << shownTitled(app->pid(), title).size()
        << " veils";
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+equal")}).ok());
    EXPECT_TRUE(waitUntil([&] { return shownTitled(app->pid(), title).empty(); }))
        << shownTitled(app->pid(), title).size() << " veils left";
    EXPECT_EQ(app->terminate(), 0);
}

TEST_F(TwoScreensTools, AnAreaOnTheRightScreenAndOneAcrossTheBoundaryAreCopiedAsTheyShow) {
    desktop::ChildProcess red, blue;
    // Side by side from y 100, the red one ending a little short of the boundary, the blue one after it.
    colourWindow(red, QStringLiteral("#ff0000"), QStringLiteral("60x40+520+100"));
    colourWindow(blue, QStringLiteral("#0000ff"), QStringLiteral("60x40+960+100"));
    startProgram();

    struct Sample {
        int column;
        QColor colour;
    };
    struct Case {
        QPoint from, to;
        QSize size;
        std::vector<Sample> samples; // columns of the picture, from its left
    };
    // Each size is the distance dragged: 1000 to 1300 by 300 to 500 gives 300x200. In the second
    // case column 0 is x 800, so the boundary at x 960 falls at column 160. Columns 40 and 180 are
    // x 840 and 980, either side of it and clear of the gap beside the red window.
    const Case cases[] = {
        {{1000, 300}, {1300, 500}, {300, 200}, {{0, Qt::blue}, {150, Qt::blue}, {299, Qt::blue}}},
        // Dragged leftwards over the boundary: x 800 to 1100, red up to the red window's right edge.
        {{1100, 300},
         {800, 500},
         {300, 200},
         {{0, Qt::red}, {40, Qt::red}, {180, Qt::blue}, {299, Qt::blue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x());
        // Text replaces whatever the clipboard held, so the picture from the previous case can't
        // pass for this one's.
        desktop::run(QStringLiteral("xclip"),
                     {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 10s,
                     "before");
        // The pointer has to be in place before the shortcut, because the panel opens on the
        // screen it is on.
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("mousemove"), QString::number(c.from.x()),
                                      QString::number(c.from.y())})
                        .ok());
        std::vector<QRect> overlay;
        // The shortcut is sent again, up to ten times with two seconds' wait each, until the panel
        // shows; the lambda leaves the last search in `overlay`.
        for (int attempt = 0; attempt < 10 && overlay.empty(); ++attempt) {
            desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+7")});
            waitUntil(
                [&] {
                    return !(overlay = shownTitled(app->pid(), QStringLiteral("Kuvo Control selection")))
                                .empty();
                },
                2s);
        }
        // Both drags begin on the right screen, so the right one is expected even where the drag
        // ends on the left.
        ASSERT_EQ(overlay, std::vector<QRect>{desktop::rightScreen})
            << "the panel covers the pointer's screen";
        // The pointer passes through a midpoint, x 1150 and then 950, with the button held; the
        // release comes last and ends the selection.
        for (const QStringList& step :
             {QStringList{"mousedown", "1"},
              QStringList{"mousemove", QString::number((c.from.x() + c.to.x()) / 2), "400"},
              QStringList{"mousemove", QString::number(c.to.x()), QString::number(c.to.y())},
              QStringList{"mouseup", "1"}})
            ASSERT_TRUE(desktop::xdotool(step).ok());
        QImage picture;
        // Loading fails while the clipboard still holds the text, so this waits for the copy to
        // arrive.
        ASSERT_TRUE(waitUntil(
            [&] { return picture.loadFromData(clipboardAs(QStringLiteral("image/png")), "PNG"); }, 10s));
        // A wrong size ends the test here, which keeps the sampled columns, up to 299, inside the
        // picture. The row read below is 100, y 400 on screen.
        ASSERT_EQ(picture.size(), c.size);
        for (const Sample& sample : c.samples)
            EXPECT_EQ(picture.pixelColor(sample.column, picture.height() / 2), sample.colour)
                << "column " << sample.column;
    }
}

} // namespace two_screens_tools
} // namespace kuvo
