/*
 * Follows clicks on an icon from tap counting to a timed celebration and the mascot that reacts to
 * it. Five clicks close enough together start the celebration, the scheduler ends it four seconds
 * later, and the mascot's mood, glow and hat come from the celebration and from how many sibling
 * apps are installed. Whether the mascot shows at all is a stored preference, which a toggle row
 * and a cameo also share. Time is driven by a fake clock and scheduler, so the four seconds pass
 * without waiting.
 */
#include "Fakes/FakeApplications.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "KuvoKit/KuvoCelebration.h"
#include "KuvoKit/KuvoFamily.h"
#include "KuvoKit/KuvoKitServices.h"
#include "KuvoKit/KuvoPilwickCameo.h"
#include "KuvoKit/KuvoPilwickPreference.h"
#include "KuvoKit/KuvoPilwickToggleRow.h"
#include "KuvoKit/KuvoSecretIcon.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/PilwickView.h"
#include "Support/Defaults.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

TEST(KuvoSecretTaps, FiveQuickClicksCompleteARun) {
    struct Case {
        const char* name;
        std::vector<int> gapsMs; // before each click after the first
        int completesAt;         // 1-based click that completes a run, 0 for none
    };
    // In the second case the 1500 ms gap comes before click 5, which therefore starts a new run;
    // clicks 5 to 9 make up the five. A gap of 1000 ms still continues a run, and 1001 ms does
    // not.
    const Case cases[] = {
        {"five 0.3 s apart", {300, 300, 300, 300}, 5},
        {"four, a pause, five more", {300, 300, 300, 1500, 300, 300, 300, 300}, 9},
        {"a gap of exactly the limit continues", {1000, 1000, 1000, 1000}, 5},
        {"a gap just over the limit restarts", {300, 300, 300, 1001}, 0},
    };
    for (const Case& c : cases) {
        KuvoSecretTaps taps;
        auto at = std::chrono::steady_clock::time_point(100s);
        int completed = taps.tap(at) ? 1 : 0;
        for (std::size_t i = 0; i < c.gapsMs.size(); ++i) {
            at += std::chrono::milliseconds(c.gapsMs[i]);
            // The first click was made before the loop, so index 0 is click 2. Only the first
            // completed run is recorded.
            if (taps.tap(at) && !completed) completed = static_cast<int>(i) + 2;
        }
        EXPECT_EQ(completed, c.completesAt) << c.name;
    }
    KuvoSecretTaps taps;
    auto at = std::chrono::steady_clock::time_point(0s);
    for (int i = 0; i < 5; ++i)
        taps.tap(at += 100ms);
    // Completing a run sets the count back to zero, so a sixth quick click does not complete
    // another one.
    EXPECT_EQ(taps.count(), 0);
    EXPECT_FALSE(taps.tap(at += 100ms)) << "the sixth begins a new run";
    EXPECT_EQ(taps.count(), 1);
}

TEST(KuvoPilwickPreference, OnlyABooleanCounts) {
    Defaults defaults;
    EXPECT_TRUE(KuvoPilwickPreference::isVisible(defaults, true));
    EXPECT_FALSE(KuvoPilwickPreference::isVisible(defaults, false));
    // Text and the number 0 are not taken as false: the fallback passed as second argument is used
    // instead. Just a stored boolean overrides it.
    defaults.set(KuvoPilwickPreference::defaultsKey, "NO");
    EXPECT_TRUE(KuvoPilwickPreference::isVisible(defaults, true));
    defaults.set(KuvoPilwickPreference::defaultsKey, 0);
    EXPECT_TRUE(KuvoPilwickPreference::isVisible(defaults, true));
    defaults.set(KuvoPilwickPreference::defaultsKey, false);
    EXPECT_FALSE(KuvoPilwickPreference::isVisible(defaults, true));
}

// Holds all that an icon needs, with fakes for time and installed apps. Members are built in the
// order of declaration, and services uses the clock, scheduler and applications, so it must stay
// below them. Tests create the fixture before the icon, so the icon is destroyed first and its
// pointers stay valid.
struct IconFixture {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeApplications applications;
    KuvoKitServices services{clock, scheduler, applications, [] { return 0.5; }};
    Defaults defaults;
    KuvoCelebration celebration;

    // Registers up to the given number of family apps as installed, passing over "control" and
    // those that do not run on the desktop. If the family has fewer that qualify, fewer are added.
    void install(int siblings) {
        for (const KuvoFamilyApp& app : KuvoFamily::apps()) {
            if (siblings == 0) break;
            if (app.id == QLatin1String("control") || !app.runsOnDesktop()) continue;
            applications.entries.push_back({app.bundleID, app.id, {}, "/apps/" + app.bundleID + ".desktop"});
            --siblings;
        }
    }
    std::unique_ptr<KuvoSecretIcon> icon(std::function<void()> option = {}) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        auto widget =
            std::make_unique<KuvoSecretIcon>(image, 64, celebration, std::move(option), &services, &defaults);
        widget->show();
        return widget;
    }
    // Moves time on by 300 ms before each click, the first included, so five clicks take 1.5 s and
    // each gap stays within the one-second limit of a run.
    void clicks(KuvoSecretIcon& icon, int count, bool alternate = false) {
        for (int i = 0; i < count; ++i) {
            scheduler.advance(300ms);
            icon.click(alternate);
        }
    }
};

TEST(KuvoSecretIcon, FiveClicksCelebrateForFourSeconds) {
    IconFixture f;
    auto icon = f.icon();
    ASSERT_NE(icon->mascot(), nullptr);
    EXPECT_EQ(icon->mascot()->mood(), PilwickMood::idle);
    f.clicks(*icon, 4);
    EXPECT_FALSE(f.celebration.isCelebrating());
    f.clicks(*icon, 1);
    EXPECT_TRUE(f.celebration.isCelebrating());
    EXPECT_EQ(icon->mascot()->mood(), PilwickMood::happy);
    // Stops one millisecond short of the four seconds, so the next step checks the exact moment at
    // which the celebration ends.
    f.scheduler.advance(3999ms);
    EXPECT_TRUE(f.celebration.isCelebrating());
    f.scheduler.advance(1ms);
    EXPECT_FALSE(f.celebration.isCelebrating());
    EXPECT_EQ(icon->mascot()->mood(), PilwickMood::idle);
}

TEST(KuvoSecretIcon, ARunDuringACelebrationEndsWithTheFirstReset) {
    IconFixture f;
    auto icon = f.icon();
    f.clicks(*icon, 5); // celebrating from t = 1.5 s
    f.scheduler.advance(1500ms);
    // These clicks run from 3.0 s to 4.5 s. If the second run extended the celebration, it would
    // last until 8.5 s; it ends at 1.5 + 4 = 5.5 s instead.
    f.clicks(*icon, 5);          // a second run, 3.0 s later
    f.scheduler.advance(1000ms); // 5.5 s: four seconds after the first run
    EXPECT_FALSE(f.celebration.isCelebrating()) << "the first reset ends it";
}

TEST(KuvoSecretIcon, AlternateClickRunsTheOptionActionInstead) {
    IconFixture f;
    int secrets = 0;
    auto icon = f.icon([&] { ++secrets; });
    f.clicks(*icon, 4);
    // With an option action set, the alternate click runs it and does not count as the fifth click
    // of the run.
    f.clicks(*icon, 1, true);
    EXPECT_EQ(secrets, 1);
    EXPECT_FALSE(f.celebration.isCelebrating());

    auto plain = f.icon();
    // Here no action was given, so alternate clicks count like ordinary ones.
    f.clicks(*plain, 5, true);
    EXPECT_TRUE(f.celebration.isCelebrating()) << "without an option action Alt still celebrates";
}

TEST(KuvoSecretIcon, RealClicksOnThePictureCount) {
    IconFixture f;
    auto icon = f.icon();
    // Clicks are sent as mouse events at the centre of the picture, so this path includes the hit
    // test that the click() helper leaves out. Fake time stands still meanwhile, and gaps of zero
    // keep the run going.
    const QPoint middle = icon->imageRect().center().toPoint();
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(icon.get(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(f.celebration.isCelebrating());
    // A fresh fixture is needed because the first one is already celebrating.
    IconFixture g;
    auto second = g.icon();
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(second.get(), Qt::LeftButton, {}, QPoint(second->width() - 2, 2));
    EXPECT_FALSE(g.celebration.isCelebrating()) << "outside the picture nothing counts";
}

TEST(KuvoSecretIcon, HiddenMascotShowsOnlyWhileCelebrating) {
    IconFixture f;
    KuvoPilwickPreference::setVisible(f.defaults, false);
    auto icon = f.icon();
    // With the preference off there is no mascot object at all. It appears for the celebration and
    // goes afterwards, so the pointer has to be fetched again each time and not kept.
    EXPECT_EQ(icon->mascot(), nullptr);
    f.clicks(*icon, 5);
    ASSERT_NE(icon->mascot(), nullptr);
    EXPECT_EQ(icon->mascot()->mood(), PilwickMood::happy);
    f.scheduler.advance(4s);
    EXPECT_EQ(icon->mascot(), nullptr);
}

TEST(KuvoSecretIcon, TheFamilyLevelDressesTheMascot) {
    // Two siblings still look like none; three bring the happy mood and the glow, and five bring
    // the done mood and the hat as well.
    const std::tuple<int, PilwickMood, bool, bool> rows[] = {{0, PilwickMood::idle, false, false},
                                                             {2, PilwickMood::idle, false, false},
                                                             {3, PilwickMood::happy, true, false},
                                                             {5, PilwickMood::done, true, true}};
    for (const auto& [siblings, mood, glow, hat] : rows) {
        IconFixture f;
        f.install(siblings);
        auto icon = f.icon();
        ASSERT_NE(icon->mascot(), nullptr);
        EXPECT_EQ(icon->mascot()->mood(), mood) << siblings;
        EXPECT_EQ(icon->mascot()->figure().glow, glow) << siblings;
        EXPECT_EQ(icon->mascot()->figure().hat, hat) << siblings;
        EXPECT_DOUBLE_EQ(icon->mascot()->figure().size, 64 * 0.3);
        if (siblings == 5) {
            f.clicks(*icon, 5);
            // The celebration replaces the mood "done" with "happy", but not the hat.
            EXPECT_EQ(icon->mascot()->mood(), PilwickMood::happy);
            EXPECT_TRUE(icon->mascot()->figure().hat) << "the level still dresses it while celebrating";
        }
    }
}

TEST(KuvoSecretIcon, ReduceMotionStillLastsFourSeconds) {
    IconFixture f;
    auto icon = f.icon();
    KuvoMotion::setReduceMotionSource([] { return true; });
    // Starts as true so that the later check for false also proves that the signal arrived.
    bool animated = true;
    QObject::connect(&f.celebration, &KuvoCelebration::changed, [&](bool, bool a) { animated = a; });
    f.clicks(*icon, 5);
    // The source is shared by the whole process and is cleared before the checks. The flag was
    // captured when the celebration began, so clearing it here does not alter the result.
    KuvoMotion::setReduceMotionSource({});
    EXPECT_TRUE(f.celebration.isCelebrating());
    EXPECT_FALSE(animated);
    f.scheduler.advance(4s);
    EXPECT_FALSE(f.celebration.isCelebrating());
}

TEST(KuvoPilwickSwitch, TheRowWritesThePreferenceAndTheCameoFollowsIt) {
    IconFixture f;
    KuvoPilwickToggleRow row(true, &f.defaults);
    KuvoPilwickCameo cameo(PilwickMood::waving, 24, true, &f.defaults, &f.services);
    EXPECT_TRUE(row.toggle()->isChecked());
    ASSERT_NE(cameo.figure(), nullptr);
    EXPECT_EQ(cameo.figure()->mood(), PilwickMood::waving);
    // The click goes through the stored preference: the row writes false, and the cameo sharing
    // the same defaults drops its figure at once.
    row.toggle()->click();
    EXPECT_EQ(f.defaults.boolean(KuvoPilwickPreference::defaultsKey), false);
    EXPECT_EQ(cameo.figure(), nullptr);
    // Writing the value directly must work the other way too, updating both the toggle and the
    // cameo without a click.
    f.defaults.set(KuvoPilwickPreference::defaultsKey, true);
    EXPECT_TRUE(row.toggle()->isChecked());
    EXPECT_NE(cameo.figure(), nullptr);
}

} // namespace
} // namespace kuvo
