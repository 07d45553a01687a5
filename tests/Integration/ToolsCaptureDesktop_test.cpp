// The capture tools end to end on the virtual desktop, with the real program driven by xdotool over the
// full-screen fixture: an area dragged over its colour blocks lands on the clipboard as a PNG of the
// selection's size in the blocks' own colours, with TIFF offered; the colour picker copies each block's
// colour and the screen's last pixel, and Escape copies nothing; the text of the fixture's two lines is
// read exactly, by the recogniser and through the screen; a screenshot that cannot be encoded leaves the
// clipboard as it was.

#include "DesktopSupport.h"
#include "Fakes/TestPlatform.h"
#include "Features/Tools/ScreenshotCapture.h"
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "Platform/Linux/X11Pasteboard.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XRootGrab.h"
#include "Platform/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

QByteArray clipboardAs(const QString& type) {
    return desktop::run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                  QStringLiteral("clipboard"), QStringLiteral("-t"), type})
        .out;
}

// Another program owns the clipboard with `text`: xclip serves it from the background.
void ownClipboard(const QByteArray& text) {
    ASSERT_TRUE(
        desktop::run(QStringLiteral("xclip"),
                     {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 10s,
                     text)
            .ok());
    ASSERT_TRUE(waitUntil([&] { return clipboardAs(QStringLiteral("UTF8_STRING")) == text; }));
}

// The fixture's painted blocks, in its window (here the whole screen) from the top left.
struct CaptureBlock {
    QPoint centre;
    const char* hex;
};
constexpr CaptureBlock captureBlocks[] = {
    {{60, 40}, "#3A7BD5"}, {{180, 40}, "#FF0000"}, {{300, 40}, "#00A86B"}, {{420, 40}, "#FFD400"}};

bool captureOverlayShown(const desktop::AppProcess& app) {
    return desktop::shownPopupTitled(app.pid(), QStringLiteral("Kuvo Control selection")).has_value();
}

class ToolsCaptureDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        environment = desktop::isolatedEnvironment(root.path());
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
        fixture.start(QStringLiteral(KUVO_BINARY_DIR "/tests/tools_fixture"),
                      {QStringLiteral("--label"), QStringLiteral("capture"), QStringLiteral("--fullscreen")});
        ASSERT_TRUE(waitUntil(
            [&] {
                window = desktop::managedWindow(fixture.processId(), QStringLiteral("capture|"));
                return window.has_value();
            },
            10s));
        // Full screen once its first block shows at the screen's corner.
        ASSERT_TRUE(waitUntil(
            [] {
                const auto pixel = XRootGrab::grab(QRect(60, 40, 1, 1));
                return pixel && !pixel->isNull() && pixel->pixelColor(0, 0) == QColor(0x3A, 0x7B, 0xD5);
            },
            10s));
    }

    // Starts the program and waits until it holds `keyCode` with `modifiers` (another client cannot then).
    std::unique_ptr<desktop::AppProcess> startProgram(const QString& keys) {
        auto app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        EXPECT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app->pid()).has_value(); }, 30s));
        // The shortcuts are bound a moment after the tray icon shows: pressed until the panel comes.
        bool shown = false;
        for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
            desktop::xdotool({QStringLiteral("key"), keys});
            shown = waitUntil([&] { return captureOverlayShown(*app); }, 2s);
        }
        EXPECT_TRUE(shown) << "no selection panel";
        return app;
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
    desktop::ChildProcess fixture;
    std::optional<std::uint32_t> window;
};

TEST_F(ToolsCaptureDesktop, AnAreaGoesToTheClipboardAsAPngOfTheSelection) {
    ownClipboard("earlier");
    const auto app = startProgram(QStringLiteral("super+shift+7"));
    for (const QStringList& step : {QStringList{"mousemove", "10", "10"}, QStringList{"mousedown", "1"},
                                    QStringList{"mousemove", "200", "40"},
                                    QStringList{"mousemove", "470", "70"}, QStringList{"mouseup", "1"}})
        ASSERT_TRUE(desktop::xdotool(step).ok());
    QImage picture;
    ASSERT_TRUE(waitUntil(
        [&] { return picture.loadFromData(clipboardAs(QStringLiteral("image/png")), "PNG"); }, 10s));
    EXPECT_EQ(picture.size(), QSize(460, 60));
    // The blocks' own colours: nothing of the panel's dimming is in the picture.
    for (const CaptureBlock& block : captureBlocks)
        EXPECT_EQ(picture.pixelColor(block.centre - QPoint(10, 10)).name().toUpper(),
                  QString::fromLatin1(block.hex));
    const QByteArray targets = clipboardAs(QStringLiteral("TARGETS"));
    EXPECT_TRUE(targets.contains("image/tiff")) << targets.toStdString();
    EXPECT_TRUE(clipboardAs(QStringLiteral("image/tiff")).startsWith("II*")) << "a TIFF made on request";
}

TEST_F(ToolsCaptureDesktop, TheColourPickerCopiesEachBlockAndEscapeCopiesNothing) {
    const auto app = startProgram(QStringLiteral("super+shift+6"));
    for (const CaptureBlock& block : captureBlocks) {
        SCOPED_TRACE(block.hex);
        if (&block != &captureBlocks[0]) {
            desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+6")});
            ASSERT_TRUE(waitUntil([&] { return captureOverlayShown(*app); }));
        }
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("mousemove"), QString::number(block.centre.x()),
                                      QString::number(block.centre.y()), QStringLiteral("click"),
                                      QStringLiteral("1")})
                        .ok());
        EXPECT_TRUE(waitUntil([&] { return clipboardAs(QStringLiteral("UTF8_STRING")) == block.hex; }))
            << clipboardAs(QStringLiteral("UTF8_STRING")).toStdString();
    }
    // The screen's last pixel: the square around it is cut at the edges, its centre is still that pixel.
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+6")}).ok();
    ASSERT_TRUE(waitUntil([&] { return captureOverlayShown(*app); }));
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("1919"), QStringLiteral("1079"),
                                  QStringLiteral("click"), QStringLiteral("1")})
                    .ok());
    EXPECT_TRUE(waitUntil([&] { return clipboardAs(QStringLiteral("UTF8_STRING")) == "#FFFFFF"; }));

    ownClipboard("kept");
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("super+shift+6")});
    ASSERT_TRUE(waitUntil([&] { return captureOverlayShown(*app); }));
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}).ok());
    ASSERT_TRUE(waitUntil([&] { return !captureOverlayShown(*app); })) << "Escape left the panel up";
    const auto active = desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    EXPECT_EQ(active.out.trimmed().toUInt(), *window) << "the window in front before gets the keys back";
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), "kept");
}

const char* const captureLines = "The quick brown fox jumps\nMañana habrá café en la estación";

TEST_F(ToolsCaptureDesktop, TheRecogniserReadsTheFixturesTwoLinesExactly) {
    const auto picture = XRootGrab::grab(QRect(0, 100, 900, 200));
    ASSERT_TRUE(picture && !picture->isNull());
    const TesseractTextRecognizer recognizer;
    const auto lines = recognizer.recognize(*picture);
    ASSERT_TRUE(lines) << "no language data";
    QStringList texts;
    for (const RecognizedLine& line : *lines)
        texts << line.text;
    EXPECT_EQ(texts.join(QLatin1Char('\n')), QString::fromUtf8(captureLines));
}

TEST_F(ToolsCaptureDesktop, TheFixturesTwoLinesGoThroughTheScreenIntoTheClipboard) {
    const auto app = startProgram(QStringLiteral("super+shift+2"));
    for (const QStringList& step : {QStringList{"mousemove", "0", "100"}, QStringList{"mousedown", "1"},
                                    QStringList{"mousemove", "400", "200"},
                                    QStringList{"mousemove", "900", "300"}, QStringList{"mouseup", "1"}})
        ASSERT_TRUE(desktop::xdotool(step).ok());
    // The reading takes seconds under the sanitizers.
    EXPECT_TRUE(waitUntil([&] { return clipboardAs(QStringLiteral("UTF8_STRING")) == captureLines; }, 90s))
        << clipboardAs(QStringLiteral("UTF8_STRING")).toStdString();
}

// The encoding forced to fail on the real clipboard: what another program put there stays.
TEST_F(ToolsCaptureDesktop, AScreenshotThatCannotBeEncodedKeepsTheClipboard) {
    ownClipboard("earlier");
    TestPlatform test;
    X11Pasteboard pasteboard;
    ScreenshotCapture capture({*test.permissions, *test.displays, *test.pointerEvents, *test.windows,
                               *test.keyEvents, *test.screenCapture, *test.scheduler, pasteboard, test.toast,
                               *test.clock});
    capture.setEncoder([](const QImage&) { return std::nullopt; });
    const QImage image = XRootGrab::grab(QRect(0, 0, 100, 100)).value_or(QImage());
    ASSERT_FALSE(image.isNull());
    capture.copy(image, QStringLiteral("camera.viewfinder"));
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), "earlier");

    capture.setEncoder(&ScreenshotCapture::pngData);
    capture.copy(image, QStringLiteral("camera.viewfinder"));
    QImage copied;
    EXPECT_TRUE(
        waitUntil([&] { return copied.loadFromData(clipboardAs(QStringLiteral("image/png")), "PNG"); }));
    EXPECT_EQ(copied.size(), QSize(100, 100));
}

} // namespace
} // namespace kuvo
