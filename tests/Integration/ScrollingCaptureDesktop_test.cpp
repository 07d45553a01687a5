// The scrolling capture end to end on the virtual desktop: the real program records the fixture's tall
// textured page (fixed header, side bar, scroll bar) while xdotool scrolls it with the wheel, and the
// clipboard's PNG equals the fixture's page row for row over the kept columns (side bar and scroll bar
// left out). Done without scrolling copies the visible part; Escape cancels and leaves the clipboard as it
// was; the shortcut again finishes; a full-screen area has its Done over its top; a very tall page ends by
// itself at 20000 pixels; a sparse page of short numbers (a terminal's `seq`) is followed as well as a
// textured one. With KUVO_SCROLL_SHOTS set to a folder, pictures of the desktop during a session are left
// there, the status panel normal, lost and over a full-screen area.

#include "DesktopSupport.h"
#include "Platform/Linux/XRootGrab.h"
#include "ScrollFixture/ScrollPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

bool scrollXdotool(const QStringList& arguments, std::chrono::milliseconds timeout = 10s) {
    return desktop::run(QStringLiteral("xdotool"), arguments, timeout).ok();
}

QByteArray scrollClipboard(const QString& type) {
    return desktop::run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                  QStringLiteral("clipboard"), QStringLiteral("-t"), type})
        .out;
}

const QString scrollPanelTitle = QStringLiteral("Kuvo Control scrolling capture");

class ScrollingCaptureDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        environment = desktop::isolatedEnvironment(root.path());
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("com.kelvorand.kuvo.control.tools.scrolling.debug=true"));
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
    }

    // The fixture, full screen once its header shows at the screen's corner.
    void startFixture(const QStringList& arguments = {}) {
        fixture.start(QStringLiteral(KUVO_BINARY_DIR "/tests/scroll_fixture"), arguments);
        ASSERT_TRUE(waitUntil(
            [&] {
                window = desktop::managedWindow(fixture.processId(), QStringLiteral("scroll|"));
                return window.has_value();
            },
            10s));
        ASSERT_TRUE(waitUntil(
            [] {
                const auto pixel = XRootGrab::grab(QRect(100, 10, 1, 1));
                return pixel && !pixel->isNull() && pixel->pixel(0, 0) == scrollpage::headerPixel(100, 10);
            },
            10s));
    }

    // The program, then the scrolling shortcut until the selection panel shows, then a drag over the
    // header, the side bar and the scroll area, or to `corner`; returns once the first frame is in.
    void startRecording(QPoint corner = {scrollpage::areaRight, scrollpage::areaBottom}) {
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        ASSERT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app->pid()).has_value(); }, 30s));
        bool shown = false;
        for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
            scrollXdotool({QStringLiteral("key"), QStringLiteral("super+shift+8")});
            shown = waitUntil(
                [&] {
                    return desktop::shownPopupTitled(app->pid(), QStringLiteral("Kuvo Control selection"))
                        .has_value();
                },
                2s);
        }
        ASSERT_TRUE(shown) << "no selection panel";
        const QString x = QString::number(corner.x()), y = QString::number(corner.y());
        for (const QStringList& step : {QStringList{"mousemove", "0", "0"}, QStringList{"mousedown", "1"},
                                        QStringList{"mousemove", "400", "300"},
                                        QStringList{"mousemove", x, y}, QStringList{"mouseup", "1"}})
            ASSERT_TRUE(scrollXdotool(step));
        ASSERT_TRUE(app->waitForLog(QRegularExpression(QStringLiteral("covered \\d+ px")), 20s));
        ASSERT_TRUE(
            scrollXdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")}));
    }

    // The session reported `pixels` covered.
    bool covered(int pixels, std::chrono::milliseconds bound = 20s) {
        return app->waitForLog(QRegularExpression(QStringLiteral("covered %1 px").arg(pixels)), bound);
    }
    bool scrolledTo(int position, std::chrono::milliseconds bound = 20s) {
        return waitUntil(
            [&] { return desktop::windowTitle(*window) == QStringLiteral("scroll|%1").arg(position); },
            bound);
    }
    QImage clipboardPicture(std::chrono::milliseconds bound = 30s) {
        QImage picture;
        waitUntil([&] { return picture.loadFromData(scrollClipboard(QStringLiteral("image/png")), "PNG"); },
                  bound);
        return picture;
    }
    // Leaves a picture of the whole desktop in KUVO_SCROLL_SHOTS, when set.
    static void shoot(const QString& name) {
        const QString folder = qEnvironmentVariable("KUVO_SCROLL_SHOTS");
        if (folder.isEmpty()) return;
        desktop::run(QStringLiteral("import"),
                     {QStringLiteral("-window"), QStringLiteral("root"), folder + QLatin1Char('/') + name});
    }
    std::optional<std::uint32_t> panel() const {
        return desktop::shownPopupTitled(app->pid(), scrollPanelTitle);
    }
    // The status panel's place, in X pixels.
    QRect panelGeometry(std::uint32_t hud) const {
        const auto geometry =
            desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                     QStringLiteral("--shell"), QString::number(hud)});
        QMap<QString, int> values;
        for (const QByteArray& line : geometry.out.split('\n'))
            if (const int at = line.indexOf('='); at > 0)
                values[QString::fromLatin1(line.left(at))] = line.mid(at + 1).toInt();
        return {values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT"))};
    }
    // Clicks the panel's Done button, at its right end.
    static bool clickDone(const QRect& hud) {
        return scrollXdotool({QStringLiteral("mousemove"), QString::number(hud.right() - 40),
                              QString::number(hud.center().y()), QStringLiteral("click"),
                              QStringLiteral("1")});
    }

    // The first row that differs from the page scrolled to `firstRow`, as the capture should show it from
    // the side bar's edge on: the header, then the page. -1 when every row matches.
    static int firstWrongRow(const QImage& picture, int firstRow,
                             QRgb (*page)(int, int) = scrollpage::pagePixel) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb expected = y < scrollpage::headerHeight
                                          ? scrollpage::headerPixel(scrollpage::sideWidth + x, y)
                                          : page(x, firstRow + y - scrollpage::headerHeight);
                if ((line[x] & 0xffffff) != (expected & 0xffffff)) return y;
            }
        }
        return -1;
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
    desktop::ChildProcess fixture;
    std::optional<std::uint32_t> window;
    std::unique_ptr<desktop::AppProcess> app;
};

TEST_F(ScrollingCaptureDesktop, TheScrolledPageGoesToTheClipboardRowForRow) {
    startFixture();
    ASSERT_NO_FATAL_FAILURE(startRecording());
    ASSERT_TRUE(panel().has_value()) << "the status panel shows beside the area";
    // Ten wheel clicks of 60 pixels each, apart enough for the frames between them.
    ASSERT_TRUE(scrollXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("10"),
                               QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("5")}));
    ASSERT_TRUE(scrolledTo(600));
    ASSERT_TRUE(covered(1200)) << app->log().toStdString();
    // The shortcut again finishes.
    ASSERT_TRUE(scrollXdotool({QStringLiteral("key"), QStringLiteral("super+shift+8")}));
    const QImage picture = clipboardPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.height(), 1200);
    // From the side bar's edge to short of the scroll bar.
    EXPECT_GT(picture.width(), 680);
    EXPECT_LE(picture.width(), scrollpage::areaRight - scrollpage::sideWidth - 16);
    EXPECT_EQ(firstWrongRow(picture, 0), -1);
    EXPECT_TRUE(waitUntil([&] { return !panel(); })) << "the status panel goes with the session";
}

// Whole lines of short numbers on white differ between frames in a digit or two a row: the count must still
// grow, and the picture hold every row.
TEST_F(ScrollingCaptureDesktop, ASparsePageOfNumbersGoesToTheClipboardRowForRow) {
    startFixture(
        {QStringLiteral("--sparse"), QStringLiteral("--step"), QString::number(scrollpage::sparseLine)});
    ASSERT_NO_FATAL_FAILURE(startRecording());
    // Ten wheel clicks of three lines each.
    ASSERT_TRUE(scrollXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("10"),
                               QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("5")}));
    const int scrolled = 10 * 3 * scrollpage::sparseLine;
    ASSERT_TRUE(scrolledTo(scrolled));
    ASSERT_TRUE(covered(scrollpage::areaBottom + scrolled)) << app->log().toStdString();
    ASSERT_TRUE(scrollXdotool({QStringLiteral("key"), QStringLiteral("super+shift+8")}));
    const QImage picture = clipboardPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.height(), scrollpage::areaBottom + scrolled);
    EXPECT_EQ(firstWrongRow(picture, 0, scrollpage::sparsePixel), -1);
}

TEST_F(ScrollingCaptureDesktop, DoneWithoutScrollingCopiesTheVisiblePart) {
    startFixture();
    ASSERT_NO_FATAL_FAILURE(startRecording());
    const auto hud = panel();
    ASSERT_TRUE(hud.has_value());
    shoot(QStringLiteral("scrolling-normal.png"));
    // The panel lies below the area, and its Done button at its right end.
    const QRect place = panelGeometry(*hud);
    EXPECT_GE(place.y(), scrollpage::areaBottom + 3) << "not over the area";
    ASSERT_TRUE(clickDone(place));
    const QImage picture = clipboardPicture();
    ASSERT_EQ(picture.size(), QSize(scrollpage::areaRight, scrollpage::areaBottom));
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(rgb.pixel(100, 10) & 0xffffff, scrollpage::headerPixel(100, 10) & 0xffffff);
    EXPECT_EQ(rgb.pixel(10, 100) & 0xffffff, scrollpage::sidePixel(10, 100) & 0xffffff);
    EXPECT_EQ(rgb.pixel(300, 300) & 0xffffff, scrollpage::pagePixel(240, 260) & 0xffffff);
}

// The whole screen leaves no room around the area: the panel goes over its top, Done there ends the
// session, and the picture is the screen below the panel, without it.
TEST_F(ScrollingCaptureDesktop, AFullScreenAreaHasItsDoneOverItsTop) {
    startFixture();
    ASSERT_NO_FATAL_FAILURE(startRecording({1919, 1079}));
    const auto hud = panel();
    ASSERT_TRUE(hud.has_value()) << "no status panel";
    shoot(QStringLiteral("scrolling-full-screen.png"));
    const QRect place = panelGeometry(*hud);
    EXPECT_EQ(place.y(), 0) << "at the top of the screen";
    ASSERT_TRUE(clickDone(place));
    const QImage picture = clipboardPicture();
    // The pointer stops at the last pixel: the area is 1919 × 1079 from the top left.
    ASSERT_EQ(picture.size(), QSize(1919, 1079 - place.height()));
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(rgb.pixel(300, 300) & 0xffffff, scrollpage::pagePixel(240, 260 + place.height()) & 0xffffff);
    EXPECT_TRUE(waitUntil([&] { return !panel(); }));
}

TEST_F(ScrollingCaptureDesktop, EscapeCancelsAndLeavesTheClipboard) {
    ASSERT_TRUE(
        desktop::run(QStringLiteral("xclip"),
                     {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 10s,
                     "earlier")
            .ok());
    startFixture();
    ASSERT_NO_FATAL_FAILURE(startRecording());
    // A page down jumps further than a frame holds: the session loses track.
    ASSERT_TRUE(scrollXdotool({QStringLiteral("key"), QStringLiteral("Next")}));
    ASSERT_TRUE(app->waitForLog(QRegularExpression(QStringLiteral("covered \\d+ px, lost"))));
    shoot(QStringLiteral("scrolling-lost.png"));
    ASSERT_TRUE(scrollXdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !panel(); })) << "Escape ends the session";
    EXPECT_EQ(scrollClipboard(QStringLiteral("UTF8_STRING")), "earlier");
    EXPECT_FALSE(scrollClipboard(QStringLiteral("TARGETS")).contains("image/png"));
}

TEST_F(ScrollingCaptureDesktop, AVeryTallPageEndsByItselfAt20000Pixels) {
    startFixture({QStringLiteral("--step"), QStringLiteral("50"), QStringLiteral("--height"),
                  QStringLiteral("24000")});
    ASSERT_NO_FATAL_FAILURE(startRecording());
    // 150 pixels a click, so that a frame that missed a click or two still overlaps the last one placed:
    // 130 clicks pass 20000.
    ASSERT_TRUE(scrollXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("140"),
                               QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("5")},
                              60s));
    const QImage picture = clipboardPicture(60s);
    ASSERT_FALSE(picture.isNull()) << app->log().right(2000).toStdString();
    EXPECT_GE(picture.height(), 20000);
    EXPECT_LT(picture.height(), 20000 + 450);
    EXPECT_EQ(firstWrongRow(picture, 0), -1);
}

} // namespace
} // namespace kuvo
