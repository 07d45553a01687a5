// The capture tools on fakes: the selection panel's rectangles and size label, the area screenshot (with a
// failed encoding keeping the clipboard), the colour picker's pixel, the text reading's order and toasts,
// and the session's permission, Escape and window hand-back.

#include "App/FeatureManager.h"
#include "Fakes/TestPlatform.h"
#include "Features/Tools/ReadingOrder.h"
#include "Features/Tools/ScreenColorPicker.h"
#include "Features/Tools/ScreenTextCapture.h"
#include "Features/Tools/ScreenshotCapture.h"
#include "Features/Tools/SelectionOverlay.h"
#include "Features/Tools/ToolsFeature.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// A screen picture of 1440 × 900 with a blue square at (100, 100)-(300, 300) in top-left pixels.
QImage captureSample() {
    QImage image(1440, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(100, 100, 200, 200), QColor(0x3A, 0x7B, 0xD5));
    return image;
}

struct CaptureTest : ::testing::Test {
    CaptureTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        test.toast.setNotchPresenter([this](const QString& text, const QString&, double, auto) {
            toasts << text;
            return true;
        });
        test.displays->setSingleScreen(1440, 900);
        test.screenCapture->screen = captureSample();
        WindowInfo window;
        window.id = front;
        window.pid = 55;
        test.windows->add(window);
        test.windows->setActive(front);
        tools.screenshots().setEncodingRunner([](std::function<void()> job) { job(); });
    }
    ~CaptureTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // The toasts posted so far, once the main thread has handed back every result and shown them.
    QStringList shown() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return std::exchange(toasts, {});
    }
    // A drag on the panel, in its own top-left points.
    static void drag(QWidget& overlay, QPointF from, QPointF to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&overlay, &press);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&overlay, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&overlay, &release);
    }

    static constexpr WindowId front = 5;
    TestPlatform test;
    FeatureManager features{test.context};
    ToolsFeature& tools = features.tools();
    QStringList toasts;
};

TEST(SelectionOverlay, RectanglesAndSizeLabels) {
    struct Case {
        QPointF a, b;
        QRectF rect;
        bool reported;
    };
    for (const Case& c :
         {Case{{10, 10}, {10, 10}, {10, 10, 0, 0}, false}, Case{{10, 10}, {14, 20}, {10, 10, 4, 10}, false},
          Case{{10, 10}, {15, 15}, {10, 10, 5, 5}, true},
          Case{{300, 200}, {100, 50}, {100, 50, 200, 150}, true}}) {
        const QRectF rect = SelectionOverlay::normalised(c.a, c.b);
        EXPECT_EQ(rect, c.rect);
        EXPECT_EQ(rect, SelectionOverlay::normalised(c.b, c.a)) << "either way of dragging";
        EXPECT_EQ(SelectionOverlay::reportable(rect), c.reported);
    }
    EXPECT_EQ(SelectionOverlay::sizeLabel({0, 0, 120.6, 80.9}), QStringLiteral("120 × 80"));
}

TEST_F(CaptureTest, AnAreaGoesToTheClipboardAsPngInGlobalPoints) {
    // A second screen left of the primary one: the selection comes back in global points.
    test.displays->setScreens({{"main", {0, 0, 1440, 900}, {0, 0, 1440, 900}, 1, true},
                               {"left", {-1280, 100, 1280, 800}, {-1280, 100, 1280, 800}, 1, false}});
    test.pointerEvents->send(FakePointerEvents::Side::global, PointerEventType::mouseMoved, {-600, 500});
    test.pasteboard->copyText(QStringLiteral("before"));
    tools.captureArea();
    SelectionOverlay* overlay = tools.screenshots().session().overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), QRect(-1280, 0, 1280, 800));
    EXPECT_TRUE(test.keyEvents->taken.contains({OverlaySession::escapeKey, 0u}));
    tools.captureArea(); // again while shown: nothing new
    EXPECT_EQ(tools.screenshots().session().overlay(), overlay);

    drag(*overlay, {100, 50}, {300, 200});
    EXPECT_FALSE(tools.screenshots().session().isOpen());
    EXPECT_EQ(test.windows->activations, std::vector<WindowId>{front})
        << "the front window gets the keys back";
    EXPECT_TRUE(test.screenCapture->grabs.empty()) << "not before our panel is gone";
    test.scheduler->advance(150ms);
    ASSERT_EQ(test.screenCapture->grabs.size(), 1u);
    EXPECT_EQ(test.screenCapture->grabs[0], QRectF(-1180, 700, 200, 150));
    ASSERT_TRUE(test.pasteboard->content.image);
    EXPECT_EQ(test.pasteboard->content.types, (QStringList{"image/png", "image/tiff"}));
    EXPECT_EQ(QImage::fromData(test.pasteboard->content.image->data, "PNG").size(), QSize(200, 150));
    EXPECT_EQ(shown(), QStringList{"Screenshot copied · 200×150 px"});
}

TEST_F(CaptureTest, AFailedScreenshotKeepsTheClipboard) {
    test.pasteboard->copyText(QStringLiteral("before"));
    tools.screenshots().setEncoder([](const QImage&) { return std::nullopt; });
    tools.screenshots().copy(captureSample(), QStringLiteral("camera.viewfinder"));
    EXPECT_EQ(test.pasteboard->content.text, QStringLiteral("before"));
    EXPECT_TRUE(test.pasteboard->writes.empty());
    EXPECT_EQ(shown(), QStringList{"Couldn't copy the screenshot"});

    // A grab the server refused: the clipboard is not touched either.
    test.screenCapture->screen = QImage();
    tools.screenshots().selected(QRectF(0, 0, 100, 100));
    test.scheduler->advance(150ms);
    EXPECT_TRUE(test.pasteboard->writes.empty());
    EXPECT_EQ(shown(), QStringList{"Couldn't capture the screen"});

    tools.screenshots().setEncoder(&ScreenshotCapture::pngData);
    tools.screenshots().copy(captureSample(), QStringLiteral("scroll"), QStringLiteral("3 frames"));
    EXPECT_EQ(shown(), QStringList{"Screenshot copied, 3 frames"});
}

TEST_F(CaptureTest, EscapeAndAMissingPermissionCopyNothing) {
    test.pasteboard->copyText(QStringLiteral("before"));
    tools.pickColour();
    ASSERT_TRUE(tools.colorPicker().session().isOpen());
    test.keyEvents->press(OverlaySession::escapeKey, 0);
    EXPECT_FALSE(tools.colorPicker().session().isOpen());
    EXPECT_FALSE(test.keyEvents->taken.contains({OverlaySession::escapeKey, 0u}));
    EXPECT_EQ(test.windows->activations, std::vector<WindowId>{front});
    test.scheduler->advance(1s);
    EXPECT_TRUE(test.pasteboard->writes.empty());

    test.permissions->screenRecording = false;
    tools.captureArea();
    EXPECT_FALSE(tools.screenshots().session().isOpen());
    EXPECT_EQ(test.permissions->screenRecordingRequests, 1);
    EXPECT_EQ(shown(), QStringList{"Needs the Screen Recording permission"});
}

TEST_F(CaptureTest, TheColourPickerCopiesTheCentrePixel) {
    tools.pickColour();
    SelectionOverlay* overlay = tools.colorPicker().session().overlay();
    ASSERT_NE(overlay, nullptr);
    // A click at pixel (150, 150) from the top left: the centre of that pixel in global points.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150.2, 150.7), QPointF(150.2, 150.7),
                        Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(overlay, &release);
    test.scheduler->advance(150ms);
    ASSERT_EQ(test.screenCapture->grabs.size(), 1u);
    EXPECT_EQ(test.screenCapture->grabs[0], QRectF(149, 748, 3, 3));
    EXPECT_EQ(test.pasteboard->content.text, QStringLiteral("#3A7BD5"));
    EXPECT_EQ(shown(), QStringList{"#3A7BD5 copied · rgb(58, 123, 213)"});

    // At scale 2 the square is 6 × 6 and the pixel at row 3, column 3 is read; clamped at an edge, 2 × 2.
    for (const auto& [size, at] : {std::pair{QSize(3, 3), QPoint(1, 1)}, std::pair{QSize(6, 6), QPoint(3, 3)},
                                   std::pair{QSize(2, 2), QPoint(1, 1)}}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        image.setPixelColor(at, QColor(0xFF, 0, 0));
        EXPECT_EQ(ScreenColorPicker::hex(*ScreenColorPicker::centerColor(image)), QStringLiteral("#FF0000"));
    }
    EXPECT_FALSE(ScreenColorPicker::centerColor(QImage()));
}

TEST(ReadingOrder, HigherLinesFirstThenLeftToRight) {
    // Centres 0.010 apart are one line, left box first; 0.02 apart, the higher first wherever it lies.
    EXPECT_EQ(ReadingOrder::order({{0.6, 0.50, 0.2, 0.04}, {0.1, 0.51, 0.2, 0.04}}),
              (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(ReadingOrder::order({{0.1, 0.50, 0.2, 0.04}, {0.6, 0.52, 0.2, 0.04}}),
              (std::vector<std::size_t>{1, 0}));
    // A chain of centres each 0.008 below the one before: neighbours are on one line, the ends are not.
    // The comparison is not transitive; the insertion sort still ends, keeps every box and is repeatable.
    const std::vector<QRectF> chain{
        {0.5, 0.500, 0.1, 0.02}, {0.3, 0.492, 0.1, 0.02}, {0.1, 0.484, 0.1, 0.02}};
    const auto once = ReadingOrder::order(chain);
    EXPECT_EQ(once, ReadingOrder::order(chain));
    // B moves before A (one line, further left); C stops behind A (lower), so it never meets B.
    EXPECT_EQ(once, (std::vector<std::size_t>{1, 0, 2}));
}

TEST(ReadingOrder, ManyBoxesAreAPermutationInReadingOrderPerLine) {
    // 100 boxes: ten lines of ten words, shuffled, with centres jittered well within a line.
    std::vector<QRectF> boxes;
    QRandomGenerator random(22);
    for (int line = 0; line < 10; ++line)
        for (int word = 0; word < 10; ++word)
            boxes.push_back({word * 0.1, 0.9 - line * 0.08 + random.bounded(0.004), 0.08, 0.03});
    std::shuffle(boxes.begin(), boxes.end(), std::mt19937(7));
    const auto order = ReadingOrder::order(boxes);
    ASSERT_EQ(order.size(), boxes.size());
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i], i);
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_FALSE(ReadingOrder::precedes(boxes[order[i]], boxes[order[i - 1]])) << i;
}

TEST_F(CaptureTest, RecognisedTextGoesToTheClipboardInReadingOrder) {
    FakeTextRecognizer& recognizer = *test.textRecognizer;
    recognizer.lines = std::vector<RecognizedLine>{
        {"second", {0.1, 0.2, 0.5, 0.1}}, {"first", {0.1, 0.7, 0.5, 0.1}}, {"third", {0.1, 0.05, 0.5, 0.1}}};
    tools.ocr().finish(QRectF(0, 0, 300, 200));
    test.scheduler->advance(150ms);
    tools.ocr().waitForReadings();
    EXPECT_EQ(shown(), QStringList{"Text copied · 3 lines"});
    EXPECT_EQ(test.pasteboard->content.text, QStringLiteral("first\nsecond\nthird"));

    recognizer.lines = std::vector<RecognizedLine>{{"only", {0.1, 0.2, 0.5, 0.1}}};
    tools.ocr().finish(QRectF(0, 0, 300, 200));
    test.scheduler->advance(150ms);
    tools.ocr().waitForReadings();
    EXPECT_EQ(shown(), QStringList{"Text copied"});

    // Nothing read leaves the clipboard; an engine that cannot run says the capture failed.
    recognizer.lines = std::vector<RecognizedLine>{};
    tools.ocr().finish(QRectF(0, 0, 300, 200));
    test.scheduler->advance(150ms);
    tools.ocr().waitForReadings();
    EXPECT_EQ(shown(), QStringList{"No text found in that area"});
    recognizer.lines = std::nullopt;
    tools.ocr().finish(QRectF(0, 0, 300, 200));
    test.scheduler->advance(150ms);
    tools.ocr().waitForReadings();
    EXPECT_EQ(shown(), QStringList{"Couldn't capture the screen"});
    EXPECT_EQ(test.pasteboard->content.text, QStringLiteral("only"));
}

} // namespace
} // namespace kuvo
