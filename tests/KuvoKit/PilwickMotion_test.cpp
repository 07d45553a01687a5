/*
 * Drives the figure's animation on a fake clock, so waits of seconds pass at once and each run
 * sees the same times. Time moves only when a test advances the scheduler; the motion's timers
 * then run, and the test reads the targets (phase, hop, blink) or the eased pose between them. The
 * view tests add widgets on top and watch how showing, hiding and changing the mood start, stop or
 * replace a motion. A static counter of live blink loops is shared by all figures, so it is
 * compared with its value at the start of a test.
 */
#include "Fakes/FakeApplications.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/PilwickMotion.h"
#include "KuvoKit/PilwickView.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <random>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using M = PilwickMood;

// The order of the members matters: the scheduler takes the clock's address, and the services
// refer to all the members before them. The random source captures this object's address, so it
// must stay where it was made.
struct Clockwork {
    explicit Clockwork(unsigned seed = 7) : random(seed) {}
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeApplications applications;
    std::mt19937 random;
    KuvoKitServices services{clock, scheduler, applications,
                             [this] { return std::uniform_real_distribution<double>(0, 1)(random); }};

    // Advances in frame steps and records when the eyes closed.
    std::vector<std::chrono::milliseconds> blinkStarts(const PilwickMotion& motion,
                                                       std::chrono::milliseconds span) {
        std::vector<std::chrono::milliseconds> starts;
        bool wasClosed = motion.blink();
        // Looks at the eyes after each 10 ms step and notes only the change from open to closed,
        // so a long blink counts once. Eyes stay closed for 110 ms, about eleven steps, so a blink
        // cannot slip between two looks. Noted times can be up to one step late.
        for (auto t = 0ms; t < span; t += 10ms) {
            scheduler.advance(10ms);
            if (motion.blink() && !wasClosed) starts.push_back(scheduler.elapsed());
            wasClosed = motion.blink();
        }
        return starts;
    }
};

TEST(PilwickMotion, LoopsOnlyForTheLoopingMoodsOrAHalo) {
    for (const M mood : PilwickMoods::allCases) {
        const auto name = PilwickMoods::rawValue(mood).toStdString();
        EXPECT_EQ(PilwickMotion::phaseLoop(mood, false).has_value(), PilwickMoods::loops(mood)) << name;
        const auto withHalo = PilwickMotion::phaseLoop(mood, true);
        ASSERT_TRUE(withHalo) << name;
        // A halo gives a loop to moods that have none, with legs of 1600 ms. Moods with a loop
        // keep their own pace: working stays at 340 ms with a halo.
        if (!PilwickMoods::loops(mood)) {
            EXPECT_EQ(withHalo->leg, 1600ms) << name;
        }
    }
    EXPECT_EQ(PilwickMotion::phaseLoop(M::thinking, false),
              (PilwickPhaseLoop{1100ms, KuvoEasing::easeInOut}));
    EXPECT_EQ(PilwickMotion::phaseLoop(M::working, true), (PilwickPhaseLoop{340ms, KuvoEasing::easeInOut}));
    EXPECT_EQ(PilwickMotion::phaseLoop(M::waiting, false), (PilwickPhaseLoop{550ms, KuvoEasing::easeOut}));
    EXPECT_EQ(PilwickMotion::phaseLoop(M::music, false)->leg, 450ms);
    EXPECT_EQ(PilwickMotion::phaseLoop(M::waving, false)->leg, 320ms);
}

TEST(PilwickMotion, BlinkWaitCoversItsWholeRange) {
    // The input maps linearly onto 2500 to 5500 ms, so 0.5 gives 2500 + 1500 = 4000. Inputs below
    // 0 are held at the lower end.
    EXPECT_EQ(PilwickMotion::blinkWait(0), 2500ms);
    EXPECT_EQ(PilwickMotion::blinkWait(1), 5500ms);
    EXPECT_EQ(PilwickMotion::blinkWait(0.5), 4000ms);
    EXPECT_EQ(PilwickMotion::blinkWait(-3), 2500ms);
}

TEST(PilwickMotion, BlinksAtRandomIntervalsWithinBounds) {
    for (const unsigned seed : {1u, 2u, 99u}) {
        Clockwork work(seed);
        PilwickMotion motion(M::waiting, false, false, work.services);
        motion.start();
        const auto starts = work.blinkStarts(motion, 120s);
        // Even the longest cycle, 5500 ms of waiting and 110 ms closed, fits 21 times into 120 s.
        ASSERT_GE(starts.size(), 20u);
        EXPECT_GE(starts.front(), 2500ms);
        EXPECT_LE(starts.front(), 5500ms);
        std::set<long long> distinct;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            // Each wait starts when the eyes have opened again, 110 ms after they closed.
            const auto wait = starts[i] - starts[i - 1] - PilwickMotion::blinkHold;
            // The extra 10 ms on either side allows for the step in which a blink is noticed.
            EXPECT_GE(wait, 2490ms) << seed;
            EXPECT_LE(wait, 5510ms) << seed;
            // Groups waits into steps of 100 ms, so 2730 and 2790 count as one value. The range
            // has about 30 such groups, and more than five must turn up.
            distinct.insert(wait.count() / 100);
        }
        EXPECT_GT(distinct.size(), 5u) << "waits are drawn, not fixed";
    }
}

TEST(PilwickMotion, ArcAndClosedEyesNeverBlinkButStillCountAsALoop) {
    const int before = PilwickView::liveBlinkLoops;
    for (const M mood : {M::done, M::happy, M::music, M::sleeping}) {
        Clockwork work;
        PilwickMotion motion(mood, false, false, work.services);
        motion.start();
        // These moods register a loop on start although their eyes never close, and stopping gives
        // the count back.
        EXPECT_EQ(PilwickView::liveBlinkLoops, before + 1);
        EXPECT_TRUE(work.blinkStarts(motion, 30s).empty()) << PilwickMoods::rawValue(mood).toStdString();
        motion.stop();
        EXPECT_EQ(PilwickView::liveBlinkLoops, before);
    }
}

TEST(PilwickMotion, HopRisesThenFallsBackWithABounce) {
    Clockwork work;
    PilwickMotion motion(M::happy, false, false, work.services);
    motion.start();
    EXPECT_TRUE(motion.hop());
    EXPECT_FALSE(motion.phase()) << "happy has no loop without a halo";
    // The rise ends between 150 and 160 ms: the hop is still on at the first check and off at the
    // second.
    work.scheduler.advance(150ms);
    EXPECT_TRUE(motion.hop());
    EXPECT_GT(motion.pose().hop, 0.8);
    work.scheduler.advance(10ms);
    EXPECT_FALSE(motion.hop());
    double lowest = 1;
    // Follows the fall for two seconds and keeps the lowest value, since the overshoot is brief
    // and a single look could miss it.
    for (int i = 0; i < 200; ++i) {
        work.scheduler.advance(10ms);
        lowest = std::min(lowest, motion.pose().hop);
    }
    EXPECT_LT(lowest, -0.05) << "the fall overshoots the rest pose";
    EXPECT_NEAR(motion.pose().hop, 0, 0.01);
    // Settled: no frame ticker is left running, and nothing blinks for happy eyes.
    EXPECT_EQ(work.scheduler.pendingCount(), 0u);
}

TEST(PilwickMotion, PhaseSwingsLegByLegForEver) {
    Clockwork work;
    PilwickMotion motion(M::working, false, false, work.services);
    motion.start();
    // phase() is already at its target while the pose still stands at 0; the pose then eases
    // towards it over one leg of 340 ms.
    EXPECT_TRUE(motion.phase());
    EXPECT_NEAR(motion.pose().phase, 0, 1e-6);
    work.scheduler.advance(170ms);
    EXPECT_NEAR(motion.pose().phase, 0.5, 0.02);
    work.scheduler.advance(170ms);
    EXPECT_NEAR(motion.pose().phase, 1, 1e-3);
    work.scheduler.advance(340ms);
    EXPECT_NEAR(motion.pose().phase, 0, 1e-3);
    // After two legs the pose is back at 0. An odd number of further legs ends at 1, and a small
    // drift per leg would add up over 31 of them and show here.
    work.scheduler.advance(340ms * 31);
    EXPECT_NEAR(motion.pose().phase, 1, 1e-3);
}

TEST(PilwickMotion, ReduceMotionStandsStillButBlinks) {
    Clockwork work;
    // Reduced motion wins over both the mood's own loop and the halo, so the phase never starts.
    PilwickMotion working(M::working, true, true, work.services);
    working.start();
    EXPECT_FALSE(working.phase());
    // Six seconds exceed the longest wait of 5.5 s, so at least one blink must fall inside.
    EXPECT_FALSE(work.blinkStarts(working, 6s).empty());
    EXPECT_EQ(working.pose().phase, 0);
    PilwickMotion happy(M::happy, false, true, work.services);
    happy.start();
    EXPECT_FALSE(happy.hop());
}

TEST(PilwickMotion, StoppingMidBlinkOpensTheEyes) {
    Clockwork work;
    PilwickMotion motion(M::idle, false, false, work.services);
    motion.start();
    // Ends after 5.5 s of fake time at the latest, leaving the motion in the middle of a blink.
    while (!motion.blink())
        work.scheduler.advance(10ms);
    motion.stop();
    EXPECT_FALSE(motion.blink());
    // Longer than any wait, so a timer that survived the stop would have closed the eyes again.
    work.scheduler.advance(10s);
    EXPECT_FALSE(motion.blink());
    EXPECT_EQ(work.scheduler.pendingCount(), 0u);
}

TEST(PilwickView, FiguresOnScreenCountTheirBlinkLoopsAndAMoodChangeReplacesTheFigure) {
    Clockwork work;
    const int before = PilwickView::liveBlinkLoops;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    PilwickView* views[3];
    for (PilwickView*& view : views) {
        view = new PilwickView(M::idle, {}, &work.services);
        column->addWidget(view);
    }
    EXPECT_EQ(views[0]->size(), QSize(43, 38));
    window.show();
    EXPECT_EQ(PilwickView::liveBlinkLoops, before + 3);
    // Hiding one figure ends its loop alone; the other two keep running.
    views[2]->hide();
    EXPECT_EQ(PilwickView::liveBlinkLoops, before + 2);

    // Kept only to compare addresses. Changing the mood replaces the motion, so the old pointer
    // must not be followed afterwards.
    const PilwickMotion* old = views[0]->motion();
    views[0]->setMood(M::done);
    EXPECT_NE(views[0]->motion(), nullptr);
    EXPECT_NE(views[0]->motion(), old);
    // The new motion has already been started, because the hop of the done mood is under way.
    EXPECT_TRUE(views[0]->motion()->hop());
    EXPECT_EQ(PilwickView::liveBlinkLoops, before + 2);
    // Hiding the window hides the figures inside it, and that must stop their loops too.
    window.hide();
    EXPECT_EQ(PilwickView::liveBlinkLoops, before);
}

TEST(PilwickView, TheBadgeGrowsAndFadesInWhenWaitingBeginsAndOutWhenItEnds) {
    Clockwork work;
    // The view uses the services through a pointer, so they are declared first and outlive it.
    PilwickView view(M::idle, {.size = 32}, &work.services);
    EXPECT_EQ(view.badgeAmount(), 0);
    view.setMood(M::waiting); // off screen: no transition to watch
    EXPECT_EQ(view.badgeAmount(), 1);
    view.setMood(M::idle);
    view.show();
    EXPECT_EQ(view.badgeAmount(), 0);

    view.setMood(M::waiting);
    // On screen the badge starts from nothing and grows only as the scheduler advances, in
    // contrast to the jump to 1 above.
    EXPECT_EQ(view.badgeAmount(), 0);
    work.scheduler.advance(PilwickView::badgeTransition / 2);
    // Halfway through, the bounds are wide, so they do not fix the easing curve but do rule out a
    // jump to either end.
    EXPECT_GT(view.badgeAmount(), 0.2);
    EXPECT_LT(view.badgeAmount(), 0.8);
    work.scheduler.advance(PilwickView::badgeTransition / 2);
    EXPECT_EQ(view.badgeAmount(), 1);

    // Leaving for another mood, it shrinks away from where it stood.
    view.setMood(M::thinking);
    work.scheduler.advance(PilwickView::badgeTransition / 2);
    EXPECT_GT(view.badgeAmount(), 0.2);
    EXPECT_LT(view.badgeAmount(), 0.8);
    work.scheduler.advance(PilwickView::badgeTransition / 2);
    EXPECT_EQ(view.badgeAmount(), 0);
}

TEST(PilwickView, WithoutServicesTheFigureStandsStill) {
    const int before = PilwickView::liveBlinkLoops;
    // Without services there is no clock to run on, so no motion is created and no blink loop is
    // counted, even for a looping mood that is shown. The pose stays at rest.
    PilwickView view(M::working, {.size = 32});
    view.show();
    EXPECT_EQ(view.motion(), nullptr);
    EXPECT_EQ(view.pose().phase, 0);
    EXPECT_EQ(PilwickView::liveBlinkLoops, before);
}

} // namespace
} // namespace kuvo
