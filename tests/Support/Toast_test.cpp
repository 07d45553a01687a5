/*
 * Presents toasts against fake displays, a fake clock and a fake scheduler, then inspects the
 * resulting panel and its view. Time moves when a test advances the scheduler, so the hold and
 * fade phases can be checked to the millisecond without waiting. Screens are described with y
 * growing upwards, while the panel's geometry is in top-left pixels, so expected positions are
 * flipped. The panel is null until a toast has been shown at the bottom of a screen, which is also
 * how tests see that one was dropped or went to the notch.
 */
#include "Fakes/FakeClock.h"
#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeScheduler.h"
#include "Support/Defaults.h"
#include "Support/Toast.h"
#include "Support/ToastView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Declaration order matters: the scheduler takes the clock's address and the toast is built from
// the members above it. Members are destroyed in reverse, so the toast goes first.
struct ToastTest : ::testing::Test {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeDisplays displays;
    Defaults defaults;
    Toast toast{scheduler, clock, displays, defaults};

    void SetUp() override {
        // A panel 30 points high along the bottom: the visible frame starts above it.
        displays.setScreens(
            {{QStringLiteral("main"), QRectF(0, 0, 1600, 1000), QRectF(0, 30, 1600, 970), 1.0, true}});
    }
    bool onScreen() const { return toast.panel() != nullptr && toast.panel()->isVisible(); }
};

TEST_F(ToastTest, SitsCentredAboveTheVisibleBottomAndTakesNoInput) {
    toast.present(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"), 1.6, std::nullopt);
    ASSERT_TRUE(onScreen());
    // QRect::bottom() is the last row inside the rectangle, so the edge below it is bottom() + 1.
    // The integer centre can be off by rounding, hence the tolerance of 1.
    const QRect frame = toast.panel()->geometry();
    // 48 points above the visible frame's bottom (y = 30), flipped into top-left pixels.
    EXPECT_EQ(frame.bottom() + 1, 1000 - 30 - Toast::bottomMargin);
    EXPECT_NEAR(frame.center().x(), 800, 1);
    EXPECT_EQ(toast.view()->text(), QStringLiteral("Copied"));
    EXPECT_FALSE(toast.view()->hasTintDot());
    const auto flags = toast.panel()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(toast.panel()->testAttribute(Qt::WA_ShowWithoutActivating));
}

// Of two screens, the one holding the pointer; the primary when the pointer is on neither or unknown.
TEST_F(ToastTest, OpensOnThePointersScreen) {
    displays.setScreens(
        {{QStringLiteral("left"), QRectF(0, 0, 1600, 1000), QRectF(0, 30, 1600, 970), 1.0, true},
         {QStringLiteral("right"), QRectF(1600, 0, 1200, 800), QRectF(1600, 0, 1200, 800), 1.0, false}});
    struct Case {
        std::optional<QPointF> pointer;
        int centreX;
        int bottom; // top-left pixels
    };
    // The right screen spans x 1600 to 2800, so its centre is 1600 + 600 = 2200. Both screens
    // share y = 0 as their lower edge, which is pixel row 1000 from the top; the right one has no
    // bottom panel, so the 30 is not subtracted there. A pointer at x = 1600 belongs to the right
    // screen, one at 1599 to the left.
    const Case cases[] = {{QPointF(2000, 400), 2200, 1000 - Toast::bottomMargin},
                          {QPointF(1600, 800), 2200, 1000 - Toast::bottomMargin}, // its top-left corner
                          {QPointF(1599, 10), 800, 1000 - 30 - Toast::bottomMargin},
                          {QPointF(5000, 10), 800, 1000 - 30 - Toast::bottomMargin},
                          {std::nullopt, 800, 1000 - 30 - Toast::bottomMargin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer ? c.pointer->x() : -1);
        displays.setPointerLocation(c.pointer);
        toast.present(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"), 1.6, std::nullopt);
        const QRect frame = toast.panel()->geometry();
        EXPECT_NEAR(frame.center().x(), c.centreX, 1);
        EXPECT_EQ(frame.bottom() + 1, c.bottom);
    }
}

TEST_F(ToastTest, DrawsItsSymbolWithTheGivenPainterAndIsShapedWithoutACompositor) {
    // The painter keeps a reference to this local, while the toast belongs to the fixture and
    // lives longer. The painter is replaced with an empty one before the test ends.
    std::vector<QString> painted;
    toast.setSymbolPainter([&painted](QPainter&, const QRectF&, const QString& symbol, const QColor&) {
        painted.push_back(symbol);
    });
    toast.present(QStringLiteral("Cache emptied"), QStringLiteral("trash"), 1.6, std::nullopt);
    EXPECT_TRUE(toast.view()->hasSymbol());
    // grab() renders the widget at once, so the painter has run by the next line.
    toast.panel()->grab(); // paints
    EXPECT_EQ(painted, std::vector<QString>{QStringLiteral("trash")});
    EXPECT_TRUE(toast.panel()->mask().isEmpty()) << "a compositor draws the clear corners itself";

    // The next present has to pick up the change, since the panel already exists by now.
    displays.setCompositing(false);
    toast.present(QStringLiteral("Cache emptied"), QStringLiteral("trash"), 1.6, std::nullopt);
    const QRegion mask = toast.panel()->mask();
    const QSize size = toast.panel()->size();
    // Opposite corners are cut away while the middles of the top and left edges stay, which tells
    // a rounded shape from a plain rectangle.
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(size.width() - 1, size.height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(size.width() / 2, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, size.height() / 2)));
    EXPECT_TRUE(mask.contains(QPoint(size.width() / 2, size.height() / 2)));

    // No painter, or no name: the text stands alone.
    toast.setSymbolPainter({});
    toast.present(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"), 1.6, std::nullopt);
    EXPECT_FALSE(toast.view()->hasSymbol());
}

TEST_F(ToastTest, FadesOutAfterItsDurationAndIsOrderedOut) {
    toast.present(QStringLiteral("Muted"), QStringLiteral("mic.slash.fill"), 1.6, QColor(Qt::red));
    EXPECT_TRUE(toast.view()->hasTintDot());
    // 1.6 seconds is 1600 ms, so this stops one millisecond before the fade. The next step crosses
    // that point and ends halfway through the fade.
    scheduler.advance(1599ms);
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(toast.panel()->windowOpacity(), 1.0);
    scheduler.advance(1ms + Toast::fadeDuration / 2);
    EXPECT_TRUE(onScreen());
    EXPECT_LT(toast.panel()->windowOpacity(), 1.0);
    scheduler.advance(Toast::fadeDuration);
    EXPECT_FALSE(onScreen());
    // Nothing may stay scheduled once the panel is hidden, or the fade would keep ticking.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ToastTest, ANewerToastReplacesAtOnceAndKeepsItsOwnDuration) {
    toast.present(QStringLiteral("First"), QString(), 2.0, std::nullopt);
    scheduler.advance(500ms);
    toast.present(QStringLiteral("Second"), QString(), 2.0, std::nullopt);
    EXPECT_EQ(toast.view()->text(), QStringLiteral("Second"));
    // The panel is kept between toasts, so a second view left inside it would show up here.
    EXPECT_EQ(toast.panel()->findChildren<ToastView*>().size(), 1);
    // The clock reaches 500 + 1900 = 2400 ms: past the first toast's end at 2000, but before the
    // second's at 2500.
    scheduler.advance(1900ms); // the first one's time is long past
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(toast.panel()->windowOpacity(), 1.0);
    scheduler.advance(100ms + Toast::fadeDuration);
    EXPECT_FALSE(onScreen());
}

TEST_F(ToastTest, AToastArrivingDuringTheFadeIsNotOrderedOutByIt) {
    toast.present(QStringLiteral("First"), QString(), 1.0, std::nullopt);
    scheduler.advance(1000ms + Toast::fadeDuration / 2);
    ASSERT_LT(toast.panel()->windowOpacity(), 1.0);
    toast.present(QStringLiteral("Second"), QString(), 1.0, std::nullopt);
    EXPECT_EQ(toast.panel()->windowOpacity(), 1.0);
    // Long enough for the interrupted fade to have finished, had it still been running.
    scheduler.advance(Toast::fadeDuration);
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(toast.panel()->windowOpacity(), 1.0);
}

TEST_F(ToastTest, NotchStyleHandsOverOnlyWhenTheNotchShowsIt) {
    struct Case {
        std::optional<qint64> style;
        bool notchAccepts;
        double duration;
        bool expectBottom;
        double expectNotchDuration; // 0: the notch is not asked
    };
    // Only style 1 asks the notch; unset and 2 go straight to the bottom. A request of 1.6 reaches
    // the notch as 2.2 while 4.0 passes unchanged, and a refusal falls back to the bottom panel.
    const Case cases[] = {
        {std::nullopt, true, 1.6, true, 0}, {1, true, 1.6, false, 2.2}, {1, true, 4.0, false, 4.0},
        {1, false, 1.6, true, 2.2},         {2, true, 1.6, true, 0},
    };
    for (const Case& c : cases) {
        // A fresh store for each case keeps one case's style from leaking into the next.
        Defaults store;
        FakeScheduler localScheduler{&clock};
        Toast local{localScheduler, clock, displays, store};
        if (c.style) store.set(QString::fromUtf8(Toast::styleKey), *c.style);
        double asked = 0;
        local.setNotchPresenter([&](const QString&, const QString&, double duration, std::optional<QColor>) {
            asked = duration;
            return c.notchAccepts;
        });
        local.present(QStringLiteral("Hi"), QStringLiteral("sparkles"), c.duration, std::nullopt);
        EXPECT_EQ(local.panel() != nullptr && local.panel()->isVisible(), c.expectBottom);
        EXPECT_DOUBLE_EQ(asked, c.expectNotchDuration);
    }
}

TEST_F(ToastTest, ShowPostsToTheMainThreadAndNoScreenDropsIt) {
    Toast::setShared(&toast);
    Toast::show(QStringLiteral("Later"), QString(), 1.0);
    EXPECT_EQ(toast.panel(), nullptr); // not before the caller's current work ends
    QCoreApplication::processEvents();
    ASSERT_TRUE(onScreen());
    // The shared pointer outlasts this test, whereas the toast it points to does not.
    Toast::setShared(nullptr);

    Defaults store;
    FakeDisplays none;
    Toast dropped{scheduler, clock, none, store};
    dropped.present(QStringLiteral("Nowhere"), QString(), 1.0, std::nullopt);
    EXPECT_EQ(dropped.panel(), nullptr);
}

} // namespace
} // namespace kuvo
