// The track bar's clock and its rules against a fake clock: projection and its bounds, re-anchoring on
// reports, pause and resume, the times row, drag seeking and when the fill starts again.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Media/TrackFill.h"
#include "Features/Media/TrackProgress.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Each row asks the same clock, anchored at 10 s, for its position some time later. Elapsed time
// is added only while playing: 10 + 3.5 gives 13.5, shown as 13. The length caps the sum only when
// it is above zero, so 10 + 500 stops at 200 in one row and reaches 510 in the other.
TEST(TrackClockTest, ProjectsCountingOnWhilePlayingWithinTheTrack) {
    const TrackClock::TimePoint start{std::chrono::seconds(1000)};
    const TrackClock clock{10, start};
    struct Case {
        std::chrono::milliseconds after;
        bool playing;
        int duration;
        int position;
    };
    const Case cases[] = {
        {3500ms, true, 200, 13}, // truncated
        {-5s, true, 200, 10},    // a clock set back counts nothing
        {500s, true, 200, 200},  // never past the end
        {500s, true, 0, 510},    // unknown length: no end
        {500s, false, 200, 10},  // paused: as it was
    };
    for (const Case& c : cases)
        EXPECT_EQ(clock.position(start + c.after, c.playing, c.duration), c.position) << c.after.count();
    EXPECT_EQ((TrackClock{250, start}).position(start, false, 200), 250)
        << "paused past the end, shown as it is";
}

// Minutes are not folded into hours: 3725 s is 62 × 60 + 5. NaN, the infinities and doubles
// outside the range of int have no defined conversion in C++, so wholeSeconds must catch them
// before its cast and give 0.
TEST(TrackClockTest, FormatsMinutesAndSecondsAndNeverTurnsAnOddNumberIntoAnInteger) {
    const std::pair<int, const char*> texts[] = {
        {3725, "62:05"}, {59, "0:59"}, {0, "0:00"}, {-3, "0:00"}, {600, "10:00"}};
    for (const auto& [seconds, text] : texts)
        EXPECT_EQ(TrackClock::format(seconds), QLatin1String(text)) << seconds;
    for (const double odd :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e20, 1e20})
        EXPECT_EQ(TrackClock::wholeSeconds(odd), 0) << odd;
    // Truncated towards zero; rounding down would give -3.
    EXPECT_EQ(TrackClock::wholeSeconds(-2.7), -2);
}

// The scheduler drives the clock, so one advance moves both the projected time and the pending
// timers. The bar is declared after the two fakes it is built on and is therefore destroyed before
// them.
struct TrackProgressTest : ::testing::Test {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    std::unique_ptr<TrackProgress> bar;
    std::vector<int> seeks;

    // The width of 200 makes the mouse positions easy to read: x divided by 200 is the fraction of
    // the track.
    void make(double position, int duration, bool playing) {
        bar = std::make_unique<TrackProgress>(position, duration, playing, clock, scheduler);
        bar->resize(200, 30);
        bar->show(); // a hidden widget gets its resize only when shown
        bar->onSeek = [this](int seconds) { seeks.push_back(seconds); };
    }
    void advance(std::chrono::milliseconds by) { scheduler.advance(by); }
    // Qt leaves the released button out of the held buttons, hence NoButton on release. sendEvent
    // delivers at once, so a test can check the result on its next line.
    void mouse(QEvent::Type type, double x) {
        QMouseEvent event(type, QPointF(x, 7), bar->mapToGlobal(QPointF(x, 7)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar.get(), &event);
    }
    void drag(double from, double to) {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
};

TEST_F(TrackProgressTest, ReportsWithinTheToleranceLeaveTheClockAndTheFillAlone) {
    make(0, 200, true);
    const TrackClock start = bar->clock();
    // Building, sizing and showing the bar may already have applied the fill, so later counts are
    // compared with this one.
    const int applied = bar->fill().applications();
    advance(2000ms);
    bar->setTrack(2.5, 200, true); // 0.5 s off
    EXPECT_EQ(bar->clock(), start);
    EXPECT_EQ(bar->fill().applications(), applied);
    advance(2000ms);
    // The clock still runs from 0, as the first report left it alone, so it projects 4.0 here.
    bar->setTrack(4.6, 200, true); // exactly 0.6 s off
    EXPECT_DOUBLE_EQ(bar->clock().base, 4.6);
    EXPECT_EQ(bar->fill().applications(), applied + 1);
    advance(1000ms);
    bar->setTrack(0, 90, true); // a new track: re-anchored whatever the position
    EXPECT_DOUBLE_EQ(bar->clock().base, 0);
    EXPECT_EQ(bar->totalText(), QStringLiteral("1:30"));
}

TEST_F(TrackProgressTest, PausingFreezesTheElapsedTimeAndResumingCountsOnFromIt) {
    make(10, 200, true);
    advance(3000ms);
    EXPECT_EQ(bar->elapsedText(), QStringLiteral("0:13"));
    bar->setTrack(10, 200, false); // the report still says 10: the pause freezes at the projection
    EXPECT_DOUBLE_EQ(bar->clock().base, 13);
    EXPECT_FALSE(bar->fill().isMoving());
    advance(5000ms);
    EXPECT_EQ(bar->elapsedText(), QStringLiteral("0:13"));
    // The report is still the old 10, yet counting goes on from the frozen 13: two seconds later
    // the row reads 0:15.
    bar->setTrack(10, 200, true);
    advance(2000ms);
    EXPECT_EQ(bar->elapsedText(), QStringLiteral("0:15"));
    EXPECT_TRUE(bar->fill().isMoving());
    // The animation got its length on resuming, 200 - 13 = 187 s; the two seconds played since do
    // not shorten it.
    EXPECT_EQ(bar->fill().animationMilliseconds(), 187000) << "to the end of the track from 13 s";
}

TEST_F(TrackProgressTest, DraggingSeeksOnceAtTheEndWithinTheTrack) {
    make(0, 100, true);
    drag(50, 53); // under 4 points: no drag
    EXPECT_TRUE(seeks.empty());
    EXPECT_FALSE(bar->dragFraction());

    mouse(QEvent::MouseButtonPress, 50);
    mouse(QEvent::MouseMove, 100);
    // 100 of 200 points is half of a 100 s track, so the elapsed row previews 0:50 before anything
    // is sought.
    EXPECT_DOUBLE_EQ(*bar->dragFraction(), 0.5);
    EXPECT_EQ(bar->elapsedText(), QStringLiteral("0:50"));
    EXPECT_TRUE(seeks.empty()) << "only at the end";
    mouse(QEvent::MouseButtonRelease, 300); // past the end
    EXPECT_EQ(seeks, std::vector<int>{100});
    // The let-go position is held for 500 ms, and these two steps check both sides of that limit.
    advance(499ms);
    EXPECT_DOUBLE_EQ(*bar->dragFraction(), 1.0) << "held where it was let go";
    advance(1ms);
    EXPECT_FALSE(bar->dragFraction());

    // A position left of the bar is clamped to the start.
    drag(50, -40);
    EXPECT_EQ(seeks.back(), 0);
}

TEST_F(TrackProgressTest, AnUnknownLengthGivesAnEmptyBarAndNoSeeking) {
    make(30, 0, true);
    EXPECT_EQ(bar->totalText(), QStringLiteral("0:00"));
    // Shifted left by its full width, the fill shows nothing.
    EXPECT_DOUBLE_EQ(bar->fill().shift(), -bar->fill().width());
    EXPECT_FALSE(bar->fill().isMoving());
    // The drag is far longer than the 4-point threshold, so only the missing length can be what
    // stops it.
    drag(10, 150);
    EXPECT_TRUE(seeks.empty());
    EXPECT_FALSE(bar->dragFraction());
}

TEST_F(TrackProgressTest, TheFillStartsAgainOnlyForANewConfigurationOrSize) {
    make(50, 100, false);
    // The shift is the part still to play, to the left: (1 - 50/100) × 200 = 100. At a width of
    // 300 the same half gives 150.
    EXPECT_DOUBLE_EQ(bar->fill().shift(), -100) << "half the 200-wide bar still to play";
    const int applied = bar->fill().applications();
    bar->setTrack(50, 100, false);
    EXPECT_EQ(bar->fill().applications(), applied);
    bar->resize(300, 30);
    EXPECT_EQ(bar->fill().applications(), applied + 1);
    EXPECT_DOUBLE_EQ(bar->fill().shift(), -150);
}

} // namespace
} // namespace kuvo
