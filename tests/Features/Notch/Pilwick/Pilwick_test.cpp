/*
 * Checks the mascot's rules, its dock beside the notch, its arrival flight and the cached blurred
 * ghosts behind it. Rule and geometry tests call the code directly with tables of inputs. Dock and
 * flight tests share a fixture in which time moves only through scheduler.advance and window
 * levels and shapes are read back from a fake. Flights hand their result back through a completion
 * callback, so those tests compare a running total of calls. The last tests paint real frames,
 * save some as pictures and compare the cached ghosts with ghosts blurred afresh.
 */
#include "Fakes/FakeClock.h"
#include "Fakes/FakeFloatingPanels.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Notch/Pilwick/PilwickDock.h"
#include "Features/Notch/Pilwick/PilwickFlight.h"
#include "Features/Notch/Pilwick/PilwickFlightView.h"
#include "Features/Notch/Pilwick/PilwickGhostSprites.h"
#include "Features/Notch/Pilwick/PilwickSessionWatch.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/PilwickFigure.h"
#include "KuvoKit/PilwickSettings.h"
#include "KuvoKit/PilwickView.h"
#include "Support/Defaults.h"

#include <QDir>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Presence = PilwickPresence;
using Arrival = PilwickArrival;

// mkpath creates missing parents and also succeeds when the folder is already there, so repeated
// runs write into the same place.
QString pilwickPictureFolder() {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
    QDir().mkpath(folder);
    return folder;
}

// The three claims fall at 23:59:59, 23:58:59 and 00:00:01. The second is a minute earlier than
// the first but on the same date, so firstOfDay refuses it; the third crosses midnight and is
// granted again. Presence off refuses whatever the arrival choice is.
TEST(PilwickRulesTest, ClaimArrivalForEveryChoice) {
    const QDateTime evening(QDate(2026, 3, 7), QTime(23, 59, 59));
    struct Case {
        Presence presence;
        Arrival arrival;
        std::vector<bool> claims; // the same day, twice, then just after midnight
    };
    const Case cases[] = {
        {Presence::always, Arrival::firstOfDay, {true, false, true}},
        {Presence::withSessions, Arrival::firstOfDay, {true, false, true}},
        {Presence::notices, Arrival::everySession, {true, true, true}},
        {Presence::always, Arrival::never, {false, false, false}},
        {Presence::off, Arrival::everySession, {false, false, false}},
        {Presence::off, Arrival::firstOfDay, {false, false, false}},
    };
    for (const Case& c : cases) {
        // Fresh defaults for each row, since a day stored by one row would make firstOfDay refuse
        // the first claim of the next.
        Defaults defaults;
        PilwickSettings settings(defaults);
        settings.setPresence(c.presence);
        settings.setArrival(c.arrival);
        // A braced list evaluates its elements from left to right, which this needs: each claim
        // can store a day that the next one reads.
        const std::vector<bool> claims{settings.claimArrival(evening),
                                       settings.claimArrival(evening.addSecs(-60)),
                                       settings.claimArrival(evening.addSecs(2))};
        EXPECT_EQ(claims, c.claims) << PilwickSettings::rawValue(c.presence).toStdString() << " "
                                    << PilwickSettings::rawValue(c.arrival).toStdString();
        // The stored day is that of the last granted claim, 8 March rather than 7 March. It is
        // written for everySession too, although that choice grants a second claim on the same
        // day.
        const auto stamp = defaults.string(QString::fromUtf8(PilwickSettings::lastArrivalDayKey));
        if (c.claims.back()) {
            EXPECT_EQ(stamp, QStringLiteral("2026-03-08"));
        } else {
            EXPECT_FALSE(stamp.has_value()) << "a refused claim stores nothing";
        }
    }
}

// The calls build on each other, so their order matters. The first look only sets the baseline and
// reports nothing, even though a and b are there.
TEST(PilwickRulesTest, NewSessionsAreThoseNotSeenAtTheLastLook) {
    PilwickSessionWatch watch;
    using L = QStringList;
    EXPECT_EQ(watch.newSessions(L{"a", "b"}), L{});
    EXPECT_EQ(watch.newSessions(L{"a", "b", "c"}), L{"c"});
    EXPECT_EQ(watch.newSessions(L{"c"}), L{});
    // Only the latest look is remembered: the look before held c alone, so a counts as new again
    // although it was seen earlier.
    EXPECT_EQ(watch.newSessions(L{"a", "c"}), L{"a"});
    // Duplicates in the input are kept in the result, giving d twice. The parentheses stop the
    // macro from splitting the list at its comma.
    EXPECT_EQ(watch.newSessions(L{"d", "a", "d"}), (L{"d", "d"}));
}

// The rows fix the ranking: waiting, then working, thinking, done and idle. A pending request
// gives waiting even with no sessions at all.
TEST(PilwickRulesTest, SummarizingTakesTheMostPressingStateInAnyOrder) {
    using S = AgentSession::State;
    // A done session counts for less than 8 seconds after its update: 7.9 seconds ago still gives
    // done, exactly 8 gives idle. An update 30 seconds in the future also counts as recent.
    const double now = 1'000'000;
    const auto session = [](S state, double updated = 0) {
        AgentSession result;
        result.state = state;
        result.updated = updated;
        return result;
    };
    struct Case {
        std::vector<AgentSession> sessions;
        bool pending;
        PilwickMood mood;
    };
    const Case cases[] = {
        {{}, false, PilwickMood::idle},
        {{}, true, PilwickMood::waiting},
        {{session(S::idle)}, true, PilwickMood::waiting},
        {{session(S::thinking), session(S::working)}, false, PilwickMood::working},
        {{session(S::working), session(S::waiting), session(S::thinking)}, false, PilwickMood::waiting},
        {{session(S::thinking), session(S::idle)}, false, PilwickMood::thinking},
        {{session(S::done, now - 7.9)}, false, PilwickMood::done},
        {{session(S::done, now - 8)}, false, PilwickMood::idle},
        {{session(S::done, now + 30)}, false, PilwickMood::done},
        {{session(S::idle), session(S::done, now - 1)}, false, PilwickMood::done},
        {{session(S::done, now - 1), session(S::thinking)}, false, PilwickMood::thinking},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PilwickMoods::summarizing(c.sessions, c.pending, now), c.mood);
        // Running every row backwards as well shows that the result comes from the ranking and not
        // from whichever session is listed first.
        std::vector<AgentSession> reversed(c.sessions.rbegin(), c.sessions.rend());
        EXPECT_EQ(PilwickMoods::summarizing(reversed, c.pending, now), c.mood);
    }
}

// Green cheers, red and orange surprise. No tint, or a colour that is none of these, falls back to
// idle.
TEST(PilwickRulesTest, ANoticesMoodFollowsItsTint) {
    EXPECT_EQ(PilwickMoods::forAlert(std::nullopt), PilwickMood::idle);
    EXPECT_EQ(PilwickMoods::forAlert(PilwickMoods::systemGreen()), PilwickMood::happy);
    EXPECT_EQ(PilwickMoods::forAlert(PilwickMoods::systemRed()), PilwickMood::surprised);
    EXPECT_EQ(PilwickMoods::forAlert(PilwickMoods::systemOrange()), PilwickMood::surprised);
    EXPECT_EQ(PilwickMoods::forAlert(QColor(10, 132, 255)), PilwickMood::idle);
}

TEST(PilwickDockTest, FramesAndSizesFromTheNotch) {
    // The panel is 60 wide from 654 to 714, so it reaches 14 under the notch that starts at 700.
    // The landing point is 27 in from the panel's left, midway between the flare's 8 and the
    // notch's edge at 46, and at half the height.
    const QRectF notch(700, 1080, 180, 32);
    const QRectF panel = PilwickDock::panelFrame(notch);
    EXPECT_EQ(panel, QRectF(654, 1080, 60, 32));
    EXPECT_EQ(PilwickDock::landingPoint(panel), QPointF(681, 1096));
    const EarShape::Metrics metrics = EarShape{8}.metrics(panel.size());
    EXPECT_DOUBLE_EQ(metrics.f, 8);
    EXPECT_DOUBLE_EQ(metrics.c, 13.44);
    // The size agrees with 0.42 of the height, held between 11 and 16: 32 gives 13.44, 20 would
    // give 8.4 and is raised to 11, 50 would give 21 and is lowered to 16.
    EXPECT_DOUBLE_EQ(PilwickEar::mascotSize(32), 13.44);
    EXPECT_DOUBLE_EQ(PilwickEar::mascotSize(20), 11);
    EXPECT_DOUBLE_EQ(PilwickEar::mascotSize(50), 16);
    // The outline: the flared top reaches the left edge, the lower-left corner is rounded away.
    const QPainterPath ear = EarShape{8}.path(QRectF(0, 0, 60, 32));
    EXPECT_EQ(ear.boundingRect(), QRectF(0, 0, 60, 32));
    EXPECT_TRUE(ear.contains(QPointF(30, 16)));
    // At mid-height the body begins only after the flare of 8, so x 4 lies outside. The next
    // point, x 9, is past the flare but falls in the rounded corner.
    EXPECT_FALSE(ear.contains(QPointF(4, 16)));
    EXPECT_FALSE(ear.contains(QPointF(9, 31)));
}

// The reduce motion source is set through a static call and so outlives a test. TearDown clears
// it, also after a test that switched it to true.
struct DockFixture : ::testing::Test {
    void SetUp() override {
        KuvoMotion::setReduceMotionSource([] { return false; });
    }
    void TearDown() override { KuvoMotion::setReduceMotionSource({}); }

    // Keys the fake's records by native window id. windowHandle() is null until the widget has a
    // native window, so call this only after the dock has been shown once.
    std::uintptr_t window(const PilwickDock& dock) const {
        return static_cast<std::uintptr_t>(dock.panel().windowHandle()->winId());
    }

    // Members are built in the order declared: the scheduler needs the clock's address, and the
    // services need all three fakes. The tests read the same fakes afterwards to see what the dock
    // did.
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeFloatingPanels floating;
    PilwickDock::Services services{scheduler, clock, floating, 1080};
};

// Hiding has two steps: the ear shrinks first, and the window leaves 0.35 s later. Until then
// isOrderedIn stays true and hidePending tells that the departure is scheduled.
TEST_F(DockFixture, ShowingAndHidingWithTheWindowLeavingLater) {
    PilwickDock dock(services, QRectF(700, 1048, 180, 32));
    EXPECT_FALSE(dock.isOrderedIn());
    dock.update(true, PilwickMood::working);
    ASSERT_TRUE(dock.isOrderedIn());
    EXPECT_TRUE(dock.model().shown());
    EXPECT_EQ(dock.model().mood(), PilwickMood::working);
    EXPECT_EQ(floating.levels.at(window(dock)), FloatingPanels::restingLevel);
    EXPECT_EQ(dock.panel().windowTitle(), QStringLiteral("Kuvo Control mascot"));
    // Every click goes through; only the ear shows.
    const FakeFloatingPanels::Shape& shape = floating.shapes.at(window(dock));
    EXPECT_TRUE(shape.passThrough);
    // This point is left of the flare near the bottom, inside the 60 by 32 window but outside the
    // ear's outline.
    EXPECT_FALSE(shape.region.contains(QPoint(2, 28)));
    // X11 pixels through the one conversion: 1080 − (1048 + 32) from the top.
    EXPECT_EQ(dock.panel().geometry(), QRect(654, 0, 60, 32));

    // Hidden and shown again within 0.35 s: the window never leaves.
    dock.update(false, PilwickMood::working);
    EXPECT_TRUE(dock.hidePending());
    scheduler.advance(200ms);
    dock.update(true, PilwickMood::working);
    EXPECT_FALSE(dock.hidePending());
    // Runs well past 0.35 s, so a departure that was still scheduled from the first hide would
    // show here.
    scheduler.advance(1s);
    EXPECT_TRUE(dock.isOrderedIn());
    // The same state again changes nothing.
    dock.update(true, PilwickMood::working);
    EXPECT_FALSE(dock.hidePending());

    dock.update(false, PilwickMood::idle);
    // 349 ms and then 1 ms pin the delay to exactly 350 ms, counted from the latest hide.
    scheduler.advance(349ms);
    EXPECT_TRUE(dock.isOrderedIn());
    scheduler.advance(1ms);
    EXPECT_FALSE(dock.isOrderedIn());
    // Leaving also drops the window's level entry, so no level stays behind for a window that is
    // gone.
    EXPECT_EQ(floating.levels.count(window(dock)), 0u);
    // The ear has shrunk back into the notch by then.
    EXPECT_LT(dock.panel().outline().boundingRect().width(), 2.0);
}

// land() shows happy for 1.2 s and then returns to the mood from before.
TEST_F(DockFixture, TheLandingCheersUnlessAnotherMoodCameMeanwhile) {
    PilwickDock dock(services, QRectF(700, 1048, 180, 32));
    dock.update(true, PilwickMood::thinking);
    dock.land();
    EXPECT_EQ(dock.model().mood(), PilwickMood::happy);
    scheduler.advance(1200ms);
    EXPECT_EQ(dock.model().mood(), PilwickMood::thinking);

    dock.land();
    // The new mood comes 500 ms into the cheer. When the cheer's 1.2 s run out, the old thinking
    // must not be put back over working. The mood is looked at only after both times have passed.
    scheduler.advance(500ms);
    dock.update(true, PilwickMood::working);
    scheduler.advance(2s);
    EXPECT_EQ(dock.model().mood(), PilwickMood::working);
}

// An empty notch rectangle leaves nothing to sit beside, so showing is ignored. Hiding a dock that
// never appeared must be harmless too, including anything it might schedule, hence the extra
// second.
TEST_F(DockFixture, ANotchOfNoSizeNeverShowsADock) {
    PilwickDock dock(services, QRectF(0, 0, 0, 0));
    dock.update(true, PilwickMood::idle);
    EXPECT_FALSE(dock.isOrderedIn());
    dock.update(false, PilwickMood::idle);
    scheduler.advance(1s);
    EXPECT_FALSE(dock.isOrderedIn());
}

// The panel is 420 by 260 with its top on the screen's top, 1080 − 260 = 820, as y counts upwards.
// It is centred on the start, 960 − 210 = 750, then held inside the screen: 100 would give −110
// and becomes 0, 1850 would give 1640 and becomes 1920 − 420 = 1500.
TEST(PilwickFlightPathTest, PanelHangsFromTheTopWithinTheScreen) {
    const QRectF screen(0, 0, 1920, 1080);
    EXPECT_EQ(PilwickFlightPath::panelFrame(screen, QPointF(960, 1065)), QRectF(750, 820, 420, 260));
    EXPECT_EQ(PilwickFlightPath::panelFrame(screen, QPointF(100, 1065)), QRectF(0, 820, 420, 260));
    EXPECT_EQ(PilwickFlightPath::panelFrame(screen, QPointF(1850, 1065)), QRectF(1500, 820, 420, 260));
    // A second screen to the right keeps its own edges.
    EXPECT_EQ(PilwickFlightPath::panelFrame(QRectF(1920, 0, 1280, 800), QPointF(1950, 790)).left(), 1920);
}

// Stops are in the panel's own coordinates with y counting down from its top: the start (960,
// 1065) becomes 960 − 750 = 210 and 1080 − 1065 = 15.
TEST(PilwickFlightPathTest, SamplingEasesAlongTheStops) {
    const QRectF panel(750, 820, 420, 260);
    const PilwickFlightPath path =
        PilwickFlightPath::arrival(panel, QPointF(960, 1065), QPointF(816.2, 1065), 14);
    ASSERT_EQ(path.stops.size(), 6u);
    EXPECT_EQ(path.stops[0].point, QPointF(210, 15));
    EXPECT_EQ(path.stops[2].point, QPointF(231, 213.2));
    // The flight ends at the landing size of 14 as a share of the size 30, so the mascot shrinks
    // to fit the ear.
    EXPECT_DOUBLE_EQ(path.stops[5].scale, 14.0 / 30);
    // NaN is treated as a time before the start. It compares false with everything, so a plain
    // check for t below or equal to 0 would let it through.
    for (const double t : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(path.sample(t), path.stops.front()) << t;
    for (const double t : {1.0, 2.5})
        EXPECT_EQ(path.sample(t), path.stops.back()) << t;
    // Halfway, eased 0.5: f = 2.5, the middle of the segment from stop 2 to stop 3.
    const PilwickFlightPath::Stop middle = path.sample(0.5);
    EXPECT_DOUBLE_EQ(middle.scale, 1.075);
    EXPECT_DOUBLE_EQ(middle.angle, 17.5);
    const QPointF p0 = path.stops[1].point, p1 = path.stops[2].point, p2 = path.stops[3].point,
                  p3 = path.stops[4].point;
    // The Catmull-Rom curve at the middle of a segment: the two inner stops weigh 9/16 each and
    // the outer ones −1/16 each, which sums to 1. The path therefore bends smoothly through its
    // stops instead of running straight between them.
    const QPointF expected = (-p0 + 9 * p1 + 9 * p2 - p3) / 16;
    EXPECT_NEAR(middle.point.x(), expected.x(), 1e-9);
    EXPECT_NEAR(middle.point.y(), expected.y(), 1e-9);
    // Few stops.
    EXPECT_EQ(PilwickFlightPath{}.sample(0.4), (PilwickFlightPath::Stop{QPointF(0, 0), 1, 0}));
    // The braces nest as path, list of stops, stop. A single stop has no segment to move along, so
    // any time gives that stop; with no stops the result is the origin at scale 1 and angle 0.
    const PilwickFlightPath one{{{QPointF(3, 4), 2, 9}}};
    EXPECT_EQ(one.sample(0.4), one.stops[0]);
}

// Adds a switch for the compositor. The lambda reads it through this at each call, so a test can
// change it after building the services, and the fixture must outlive the flight.
struct FlightFixture : DockFixture {
    PilwickFlight::Services flightServices() {
        return {scheduler, clock, floating, 1080, [this] { return compositing; }};
    }
    bool compositing = true;
    int completions = 0;
    // Every callback adds to the same counter, so expected values are totals over all plays in a
    // test.
    std::function<void()> count() {
        return [this] { ++completions; };
    }
};

// A flight lasts 1300 ms and is over when its callback runs: the panel is gone and its level entry
// removed.
TEST_F(FlightFixture, AFlightCompletesExactlyOnce) {
    PilwickFlight flight(flightServices());
    const QRectF screen(0, 0, 1920, 1080);
    flight.play(screen, QPointF(960, 1065), QPointF(721, 1064), 14, count());
    ASSERT_NE(flight.panel(), nullptr);
    EXPECT_EQ(flight.panel()->windowTitle(), QStringLiteral("Kuvo Control flight"));
    EXPECT_EQ(flight.panel()->geometry(), QRect(750, 0, 420, 260));
    // One at a time: a second arrival completes at once, without a flight.
    flight.play(screen, QPointF(960, 1065), QPointF(721, 1064), 14, count());
    // This one completion belongs to the second play; the first flight is still in the air and
    // reports at 1300 ms.
    EXPECT_EQ(completions, 1);
    scheduler.advance(1299ms);
    EXPECT_EQ(completions, 1);
    scheduler.advance(1ms);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(flight.panel(), nullptr);
    EXPECT_EQ(floating.shapes.size(), 1u) << "the whole window, clicks passing through";
    EXPECT_TRUE(floating.levels.empty());
    // Long after the end, a leftover timer or animation step would raise the count here.
    scheduler.advance(5s);
    EXPECT_EQ(completions, 2);

    // Nowhere to fly, or reduce motion: at once.
    flight.play(QRectF(), QPointF(), QPointF(), 8, count());
    flight.play(QRectF(0, 0, 300, 200), QPointF(), QPointF(), 8, count());
    KuvoMotion::setReduceMotionSource([] { return true; });
    flight.play(screen, QPointF(960, 1065), QPointF(960, 1065), 8, count());
    // Three more plays, each finished before play returns: an empty screen, one of 300 by 200 that
    // cannot hold the 420 by 260 panel, and reduce motion. 2 + 3 = 5.
    EXPECT_EQ(completions, 5);
    EXPECT_EQ(flight.panel(), nullptr);
}

// Without a compositor a window cannot be see-through, so its region is cut to the mascot.
// Otherwise the whole 420 by 260 panel would cover the screen.
TEST_F(FlightFixture, WithoutACompositorTheWindowTakesTheMascotsShape) {
    compositing = false;
    PilwickFlight flight(flightServices());
    flight.play(QRectF(0, 0, 1920, 1080), QPointF(960, 1065), QPointF(721, 1064), 14, count());
    // Half of the 1300 ms, when the mascot is in mid-flight and the panel still exists.
    scheduler.advance(650ms);
    const auto window = static_cast<std::uintptr_t>(flight.panel()->windowHandle()->winId());
    ASSERT_TRUE(floating.shapes.count(window));
    EXPECT_TRUE(floating.shapes.at(window).passThrough);
    const QRegion shape = floating.shapes.at(window).region;
    ASSERT_FALSE(shape.isEmpty());
    // Path and progress both come from the panel, so the point belongs to the same moment as the
    // region read above.
    const PilwickFlightPath::Stop now = flight.panel()->path().sample(flight.panel()->progress());
    EXPECT_TRUE(shape.boundingRect().contains(now.point.toPoint()));
    EXPECT_LT(shape.boundingRect().width(), 80);
    // Ending early still reports completion, unlike destroying the flight.
    flight.finishNow();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(flight.panel(), nullptr);
}

// Destroying the flight at 500 ms drops the callback instead of calling it, as whatever it refers
// to may be gone with the owner. Advancing past 1300 ms shows that no scheduled step is left.
TEST_F(FlightFixture, AFlightWhoseOwnerGoesCallsNothingLater) {
    {
        PilwickFlight flight(flightServices());
        flight.play(QRectF(0, 0, 1920, 1080), QPointF(960, 1065), QPointF(721, 1064), 14, count());
        scheduler.advance(500ms);
    }
    scheduler.advance(5s);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(floating.levels.empty());
}

TEST_F(FlightFixture, PicturesOfTheEarAndTheFlight) {
    const QString folder = pilwickPictureFolder();
    int index = 0;
    for (const PilwickMood mood :
         {PilwickMood::idle, PilwickMood::working, PilwickMood::waiting, PilwickMood::done}) {
        PilwickDock dock(services, QRectF(700, 1048, 180, 32));
        dock.update(true, mood);
        // Lets the ear finish growing; a picture taken at once would catch it part of the way out.
        scheduler.advance(1s);
        // 480 by 128 real pixels. With the ratio of 4 the painter works in logical units, while
        // pixelColor takes real pixels, hence the factor 4 in the checks below.
        QImage image(QSize(120, 32) * 4, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(4);
        image.fill(QColor(70, 90, 120));
        QPainter painter(&image);
        // DrawChildren alone leaves out the widget's window background, so the fill shows wherever
        // the ear does not paint.
        dock.panel().render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        painter.fillRect(QRectF(60, 0, 60, 32), Qt::black); // the notch beside it
        painter.end();
        image.save(folder + QStringLiteral("/ear-%1-%2.png").arg(index++).arg(PilwickMoods::rawValue(mood)));
        // Black at the ear's middle, the background beyond its flared top-left.
        EXPECT_EQ(image.pixelColor(QPoint(50, 5) * 4), QColor(Qt::black));
        EXPECT_NE(image.pixelColor(QPoint(2, 28) * 4), QColor(Qt::black));
    }
    const PilwickFlightPath path =
        PilwickFlightPath::arrival(QRectF(750, 820, 420, 260), QPointF(960, 1065), QPointF(816.2, 1065), 14);
    for (const double t : {0.0, 0.5, 1.0}) {
        QImage image(QSize(420, 260) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(70, 90, 120));
        QPainter painter(&image);
        PilwickGhostSprites sprites;
        PilwickFlightView::paintFrame(painter, path, t, true, &sprites);
        painter.end();
        image.save(folder + QStringLiteral("/flight-%1.png").arg(t));
        // The stop is in logical units and the image has two pixels for each, so the point is
        // doubled before the lookup.
        const QPointF at = path.sample(t).point * 2;
        EXPECT_NE(image.pixelColor(at.toPoint()), QColor(70, 90, 120))
            << "the mascot is at its point, t " << t;
    }
}

// A flight frame as drawn before the ghosts were kept: each ghost turned and scaled at the display's
// ratio, then blurred, every frame.
QImage flightFrameBlurredEachTime(const PilwickFlightPath& path, double t, int ratio) {
    QImage frame(QSize(420, 260) * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = PilwickFigure::frame(PilwickFlightPath::mascotSize);
    // Half the figure's diagonal plus its bleed: a circle of this radius holds the figure at any
    // angle, so turning never cuts off a corner.
    const double reach =
        std::hypot(size.width(), size.height()) / 2 + PilwickFigure::bleed(PilwickFlightPath::mascotSize);
    // From the oldest ghost to the newest, so that those closer to the mascot are painted over
    // those further behind.
    for (int k = PilwickFlightView::ghostCount; k >= 1; --k) {
        const double c = t - PilwickFlightView::ghostLag * k;
        // Near the start a ghost's own time is not yet above 0, so it has not set off and is left
        // out.
        if (!(c > 0)) continue;
        const PilwickFlightPath::Stop stop = path.sample(c);
        const double radius = PilwickGhostSprites::blurRadius(k);
        // Three blur radii of margin on each side give the soft edge room to fade; a tighter
        // sprite would cut it off in a straight line.
        const double half = reach * stop.scale + 3 * radius;
        QImage sprite(QSize(1, 1) * static_cast<int>(std::ceil(2 * half * ratio)),
                      QImage::Format_ARGB32_Premultiplied);
        sprite.setDevicePixelRatio(ratio);
        sprite.fill(Qt::transparent);
        QPainter ghost(&sprite);
        ghost.setRenderHint(QPainter::Antialiasing);
        // Puts the origin at the sprite's centre first, so that turning and scaling happen around
        // the mascot and not around the corner.
        ghost.translate(half, half);
        ghost.rotate(stop.angle);
        ghost.scale(stop.scale, stop.scale);
        PilwickFlightView::figure().paint(ghost, QPointF(0, 0), PilwickPose{});
        ghost.end();
        // The blur works on real pixels, so the radius grows with the ratio: at ratio 2 it is
        // doubled to look equally soft.
        sprite = PilwickGhostSprites::blurred(sprite, radius * ratio);
        // drawImage sizes an image by its ratio. A sprite made for ratio 2 but marked as 1 would
        // be drawn twice as wide and high.
        sprite.setDevicePixelRatio(ratio);
        // Ghosts fade with distance: 0.2625 for the first, 0.225 for the second, 0.0375 less for
        // each one further back.
        painter.setOpacity(0.3 * (1 - 0.125 * k));
        // Offset by half, not by half the sprite's width, since that width was rounded up to whole
        // pixels and the centre was set at half.
        painter.drawImage(stop.point - QPointF(half, half), sprite);
    }
    return frame;
}

// Paints the same frames with cached sprites and with the function above, then compares them pixel
// by pixel. One cache serves both ratios and all times, so a sprite kept for one ratio and wrongly
// reused for the other would show up as a difference.
TEST(FlightGhostsTest, KeptGhostsLookAsGhostsBlurredEveryFrame) {
    const PilwickFlightPath path =
        PilwickFlightPath::arrival(QRectF(750, 820, 420, 260), QPointF(960, 1065), QPointF(816.2, 1065), 14);
    PilwickGhostSprites sprites;
    for (const int ratio : {1, 2})
        for (const double t : {0.3, 0.5, 0.8}) {
            const QImage reference = flightFrameBlurredEachTime(path, t, ratio);
            QImage kept(reference.size(), QImage::Format_ARGB32_Premultiplied);
            kept.setDevicePixelRatio(ratio);
            kept.fill(Qt::transparent);
            QPainter painter(&kept);
            // The ghosts alone: the mascot over them is drawn the same way by both.
            PilwickFlightView::paintFrame(painter, path, t, true, &sprites);
            painter.end();
            QImage mascot(reference.size(), QImage::Format_ARGB32_Premultiplied);
            mascot.setDevicePixelRatio(ratio);
            mascot.fill(Qt::transparent);
            // A picture of the mascot without ghosts serves as a mask: the reference has no
            // mascot, so pixels it touches are skipped below.
            painter.begin(&mascot);
            PilwickFlightView::paintFrame(painter, path, t, false, nullptr);
            painter.end();
            double total = 0;
            int worst = 0;
            for (int y = 0; y < reference.height(); ++y)
                for (int x = 0; x < reference.width(); ++x) {
                    if (qAlpha(mascot.pixel(x, y)) != 0) continue;
                    const QRgb a = reference.pixel(x, y);
                    const QRgb b = kept.pixel(x, y);
                    // The largest gap among alpha, red, green and blue counts as the pixel's
                    // difference.
                    const int difference =
                        std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, difference);
                    total += difference;
                }
            // Divided by all pixels, including skipped and empty ones, so the mean stays small by
            // nature: at ratio 1 the 109200 pixels may differ by less than 27300 in total. The
            // worst value catches a strong local error that the mean would thin out.
            const double mean = total / (reference.width() * reference.height());
            // Seen side by side the two are the same picture: at most a few levels apart where
            // a ghost's edge falls between pixels.
            EXPECT_LE(worst, 16) << "ratio " << ratio << ", t " << t;
            EXPECT_LT(mean, 0.25) << "ratio " << ratio << ", t " << t;
        }
    // Drawn again, nothing new is blurred; a whole flight stays within the bound.
    const std::size_t kept = sprites.size();
    QImage frame(QSize(420, 260), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    PilwickFlightView::paintFrame(painter, path, 0.5, true, &sprites);
    EXPECT_EQ(sprites.size(), kept);
    // 79 frames from t 0 to 1 inclusive. The divisor must be 78.0: whole-number division would
    // give 0 for every frame but the last.
    for (int i = 0; i <= 78; ++i)
        PilwickFlightView::paintFrame(painter, path, i / 78.0, true, &sprites);
    EXPECT_LE(sprites.size(), PilwickGhostSprites::capacity);
}

} // namespace
} // namespace kuvo
