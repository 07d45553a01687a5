// The scrolling capture from the tools module down to the clipboard, on fakes, with the real stream
// thread reading a page the test scrolls: Done before scrolling copies the visible part with its note;
// scrolling then the shortcut again copies the stitched page; Escape cancels and a second ending does
// nothing; a stream that cannot start, or stops, ends the session; no toast while recording; the missing
// Accessibility; and where the status panel goes, over the top of an area with no room around it.

#include "App/FeatureManager.h"
#include "Fakes/TestPlatform.h"
#include "Features/Tools/ScrollingBorder.h"
#include "Features/Tools/ScrollingHud.h"
#include "Features/Tools/ScrollingSession.h"
#include "Features/Tools/ToolsFeature.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

constexpr int sessionWidth = 200, sessionHeight = 120, sessionHeader = 10;

QRgb sessionPixel(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return qRgb(h & 0xff, (h >> 8) & 0xff, (h >> 16) & 0xff);
}

// A page under a header, scrolled to `offset`; the last 12 columns are a scroll bar.
QImage sessionFrame(int offset) {
    QImage frame(sessionWidth, sessionHeight, QImage::Format_RGB32);
    for (int y = 0; y < sessionHeight; ++y)
        for (int x = 0; x < sessionWidth; ++x)
            frame.setPixel(x, y,
                           x >= sessionWidth - 12 ? qRgb(200, 200, (offset + y) % 256)
                           : y < sessionHeader    ? sessionPixel(x, -1 - y)
                                                  : sessionPixel(x, offset + y - sessionHeader));
    return frame;
}

// The screen as the stream reads it: the page where the test scrolled it, until it fails.
struct SessionScreen {
    std::atomic<int> offset{0};
    std::atomic<bool> failing{false};
};

class SessionReader : public AreaReader {
public:
    explicit SessionReader(std::shared_ptr<SessionScreen> screen) : screen_(std::move(screen)) {}
    std::optional<QImage> read() override {
        if (screen_->failing) return std::nullopt;
        return sessionFrame(screen_->offset);
    }

private:
    std::shared_ptr<SessionScreen> screen_;
};

struct SessionTest : ::testing::Test {
    SessionTest() {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        test.toast.setNotchPresenter([this](const QString& text, const QString&, double, auto) {
            toasts << text;
            return true;
        });
        test.displays->setSingleScreen(1440, 900);
        test.screenCapture->areaReaders = [this](const QRectF&) {
            return std::make_unique<SessionReader>(screen);
        };
        // The tracker's jobs run in order on this thread, between the test's looks.
        const auto onThisThread = [](std::function<void()> job) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
        };
        tools.screenshots().setScrollingRunner(onThisThread);
        tools.screenshots().setEncodingRunner(onThisThread);
    }
    ~SessionTest() override { Localization::setCurrentForTesting(std::nullopt); }

    // Runs the event loop until `done` holds, for a few seconds at most: the stream reads in real time.
    static bool settle(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // The shortcut, a drag over the area (by default global points (100, 300) to (300, 420)), the settle
    // before it starts, and its first frame.
    ScrollingSession* begin(QPointF from = {100, 480}, QPointF to = {300, 600}) {
        tools.captureScrolling();
        auto* overlay = tools.screenshots().session().overlay();
        if (!overlay) return nullptr;
        for (const auto& [type, at] :
             {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, to},
              std::pair{QEvent::MouseButtonRelease, to}}) {
            QMouseEvent event(type, at, at, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            QCoreApplication::sendEvent(overlay, &event);
        }
        test.scheduler->advance(ScreenshotCapture::scrollingSettle);
        ScrollingSession* session = tools.screenshots().scrolling();
        if (!session || !settle([session] { return session->pixels() > 0; })) return nullptr;
        return session;
    }
    bool ended() {
        return settle([this] { return tools.screenshots().scrolling() == nullptr; });
    }
    // The picture is encoded on a later turn than the session's end, and its toast posted with it.
    bool copiedInTime() {
        return settle([this] { return !copied().isNull(); });
    }
    QStringList shown() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        return std::exchange(toasts, {});
    }
    // The PNG on the clipboard, decoded into one format for comparing.
    QImage copied() const {
        QImage image;
        if (!test.pasteboard->writes.empty() && test.pasteboard->writes.back().image)
            image.loadFromData(test.pasteboard->writes.back().image->data, "PNG");
        return image.convertToFormat(QImage::Format_RGB32);
    }

    TestPlatform test;
    FeatureManager features{test.context};
    ToolsFeature& tools = features.tools();
    std::shared_ptr<SessionScreen> screen = std::make_shared<SessionScreen>();
    QStringList toasts;
};

TEST_F(SessionTest, DoneBeforeScrollingCopiesTheVisiblePart) {
    ScrollingSession* session = begin();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(test.screenCapture->openedAreas, std::vector<QRectF>{QRectF(100, 300, 200, 120)});
    ASSERT_NE(session->border(), nullptr);
    EXPECT_EQ(session->border()->geometry(), QRect(97, 477, 206, 126)) << "3 points outside the area";
    ASSERT_NE(session->hud(), nullptr);
    EXPECT_TRUE(session->hud()->isVisible());
    EXPECT_FALSE(session->hud()->geometry().intersects(QRect(100, 480, 200, 120)));
    EXPECT_EQ(session->hud()->statusText(), QStringLiteral("120 px · Esc cancels"));

    // No toast while recording, and no area capture either.
    test.toast.post(QStringLiteral("a notice"), {}, 1.6);
    tools.captureArea();
    EXPECT_FALSE(tools.screenshots().session().isOpen());
    EXPECT_TRUE(shown().isEmpty());

    session->hud()->doneButton()->click();
    ASSERT_TRUE(ended());
    ASSERT_TRUE(copiedInTime()) << "nothing copied";
    EXPECT_EQ(copied(), sessionFrame(0));
    EXPECT_EQ(shown(), QStringList{"Screenshot copied, you didn't scroll: visible part only"});
    EXPECT_TRUE(test.pointerEvents->monitors().empty());
    EXPECT_TRUE(test.keyEvents->keyMonitors.empty());
    EXPECT_FALSE(test.toast.heldBack());
}

// With no room around a full-screen area, the panel goes over its top and Done still ends the session;
// the strip under the panel is left out of the frames, so the panel is not in the picture.
TEST_F(SessionTest, AFullScreenAreaHasItsPanelOverItsTop) {
    ScrollingSession* session = begin({0, 0}, {1440, 900});
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->hud(), nullptr);
    ASSERT_TRUE(session->hud()->isVisible());
    const QRect panel = session->hud()->geometry();
    EXPECT_EQ(panel.top(), 0);
    EXPECT_DOUBLE_EQ(panel.x() + panel.width() / 2.0, 720);
    EXPECT_EQ(test.screenCapture->openedAreas, std::vector<QRectF>{QRectF(0, 0, 1440, 900 - panel.height())});
    session->hud()->doneButton()->click();
    ASSERT_TRUE(ended());
    ASSERT_TRUE(copiedInTime()) << "nothing copied";
    EXPECT_EQ(copied(), sessionFrame(0));
}

TEST_F(SessionTest, ScrollingThenTheShortcutAgainCopiesThePage) {
    ScrollingSession* session = begin();
    ASSERT_NE(session, nullptr);
    for (int offset = 10; offset <= 100; offset += 10) {
        screen->offset = offset;
        test.pointerEvents->send(FakePointerEvents::Side::global, PointerEventType::scrollWheel);
        ASSERT_TRUE(settle([&] { return session->pixels() == sessionHeight + offset; })) << offset;
    }
    tools.captureScrolling();
    ASSERT_TRUE(ended());
    // The page under its header, without the scroll bar's strip; encoded away from the main thread.
    ASSERT_TRUE(copiedInTime()) << "nothing copied";
    const QImage image = copied();
    ASSERT_EQ(image.size(), QSize(180, sessionHeight + 100));
    EXPECT_EQ(image.copy(0, 0, 180, sessionHeader), sessionFrame(0).copy(0, 0, 180, sessionHeader))
        << "header";
    for (int y = sessionHeader; y < image.height(); ++y)
        for (int x = 0; x < 180; x += 7)
            ASSERT_EQ(image.pixel(x, y), sessionPixel(x, y - sessionHeader)) << x << ", " << y;
    EXPECT_EQ(shown(), QStringList{"Screenshot copied · 180×220 px"});
}

TEST_F(SessionTest, EscapeCancelsAndASecondEndingDoesNothing) {
    test.pasteboard->copyText(QStringLiteral("before"));
    const auto writes = test.pasteboard->writes.size();
    ASSERT_NE(begin(), nullptr);
    test.keyEvents->typeElsewhere(OverlaySession::escapeKey);
    ASSERT_TRUE(ended());
    EXPECT_EQ(shown(), QStringList{"Capture cancelled"});
    EXPECT_EQ(test.pasteboard->writes.size(), writes);

    ScrollingSession* session = begin();
    ASSERT_NE(session, nullptr);
    session->cancel();
    session->finishNow();
    test.keyEvents->typeElsewhere(OverlaySession::escapeKey);
    ASSERT_TRUE(ended());
    EXPECT_EQ(shown(), QStringList{"Capture cancelled"});
}

TEST_F(SessionTest, AStreamThatCannotStartOrStopsEndsTheSession) {
    screen->failing = true;
    tools.captureScrolling();
    ASSERT_TRUE(tools.screenshots().session().isOpen());
    tools.screenshots().selected(QRectF(100, 300, 200, 120), ScreenshotCapture::Mode::scrolling);
    test.scheduler->advance(ScreenshotCapture::scrollingSettle);
    ASSERT_TRUE(ended());
    EXPECT_EQ(shown(), QStringList{"Couldn't capture the screen"});
    EXPECT_TRUE(test.pasteboard->writes.empty());

    screen->failing = false;
    ASSERT_NE(begin(), nullptr);
    // The display server went away, or the screens changed: what was recorded is kept.
    screen->failing = true;
    ASSERT_TRUE(ended());
    ASSERT_TRUE(copiedInTime()) << "nothing copied";
    EXPECT_EQ(shown(), QStringList{"Screenshot copied, you didn't scroll: visible part only"});
}

TEST_F(SessionTest, WithoutAccessibilityNothingStarts) {
    test.permissions->accessibility = false;
    tools.captureScrolling();
    EXPECT_FALSE(tools.screenshots().session().isOpen());
    EXPECT_EQ(test.permissions->accessibilityRequests, 1);
    EXPECT_EQ(shown(), QStringList{"Scrolling capture needs Accessibility"});
}

TEST(ScrollingHud, ThePanelGoesBesideTheAreaElseOverItsTop) {
    const QRectF visible(0, 40, 1440, 860); // bottom-left points, a panel of 40 at the bottom
    const QSizeF size(420, 40);
    struct Case {
        const char* name;
        QRectF area;
        QRectF panel;
        QRectF uncovered;
    };
    const Case cases[] = {
        {"below", {500, 300, 200, 200}, {390, 250, 420, 40}, {500, 300, 200, 200}},
        {"above, near the bottom", {500, 60, 200, 200}, {390, 270, 420, 40}, {500, 60, 200, 200}},
        {"beside, full height", {0, 40, 900, 860}, {910, 450, 420, 40}, {0, 40, 900, 860}},
        {"kept on the screen", {0, 300, 100, 100}, {0, 250, 420, 40}, {0, 300, 100, 100}},
        {"over the top of the whole screen", {0, 0, 1440, 900}, {510, 860, 420, 40}, {0, 0, 1440, 860}},
        {"over the top, kept on the screen", {0, 40, 1420, 860}, {500, 860, 420, 40}, {0, 40, 1420, 820}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF panel = ScrollingHud::placement(c.area, size, visible);
        EXPECT_EQ(panel, c.panel);
        EXPECT_EQ(ScrollingHud::uncovered(c.area, panel), c.uncovered);
        EXPECT_FALSE(panel.intersects(ScrollingHud::uncovered(c.area, panel)));
    }
    ScrollingHud hud({});
    EXPECT_GE(hud.panelSize().width(), ScrollingHud::minimumWidth);
    hud.setStatus(0, true);
    EXPECT_EQ(hud.statusText(), QStringLiteral("Lost track: scroll back a little"));
}

} // namespace
} // namespace kuvo
