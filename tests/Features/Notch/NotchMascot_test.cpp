// The mascot beside each notch panel on fakes: when its dock shows, and its arrival for a new agent
// session, landing in the dock or ending in the "Claude Code" notice.

#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/Agents/AgentSession.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchWindowController.h"
#include "Features/Notch/Pilwick/PilwickDock.h"
#include "Features/Notch/Pilwick/PilwickFlight.h"
#include "Features/Notch/Pilwick/PilwickFlightView.h"
#include "Features/Sound/SoundFeature.h"
#include "KuvoKit/PilwickSettings.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// pilwick is made the shared PilwickSettings, so a test steers the module by writing to this
// member. An arrival starts a flight from the panel, and the flight ends either in the dock, whose
// mood turns happy, or in a peek on the model; timed steps wait until advance() moves the
// scheduler.
struct NotchMascot : ::testing::Test {
    TestPlatform t;
    PilwickSettings pilwick{t.defaults};
    KeepAwakeFeature keepAwake{t.context};
    SoundFeature sound{t.context};
    std::unique_ptr<NotchFeature> notch;

    void SetUp() override {
        t.displays->setSingleScreen(1920, 1080);
        // Set before the module is built, so that it starts with this test's settings.
        PilwickSettings::setShared(&pilwick);
        notch = std::make_unique<NotchFeature>(t.context, keepAwake, sound);
        notch->start();
        ASSERT_EQ(notch->controllers().size(), 1u);
    }
    void TearDown() override {
        // The module goes first, while the shared settings are still set, and the pointer is
        // cleared before pilwick is destroyed; otherwise it would dangle into the next test.
        notch.reset();
        PilwickSettings::setShared(nullptr);
    }
    NotchWindowController& panel() { return *notch->controllers().front(); }
    NotchModel& model() { return panel().model(); }
    PilwickDock& dock() { return *panel().dock(); }
    void advance(std::chrono::milliseconds by) { t.scheduler->advance(by); }
    static AgentSession session(const char* id, const char* project) {
        AgentSession s;
        s.id = QString::fromLatin1(id);
        s.project = QString::fromLatin1(project);
        return s;
    }
};

TEST_F(NotchMascot, TheDockFollowsThePresenceAndMakesWayForThePeekTheOpenPanelAndTheMenu) {
    // No agent monitor here: "while Claude Code is open" never holds.
    const std::pair<PilwickPresence, bool> table[] = {{PilwickPresence::always, true},
                                                      {PilwickPresence::withSessions, false},
                                                      {PilwickPresence::notices, false},
                                                      {PilwickPresence::off, false}};
    for (const auto& [presence, shown] : table) {
        pilwick.setPresence(presence);
        EXPECT_EQ(dock().model().shown(), shown) << PilwickSettings::rawValue(presence).toStdString();
        EXPECT_EQ(dock().model().mood(), PilwickMood::idle);
    }
    pilwick.setPresence(PilwickPresence::always);
    panel().presentPeek(PeekInfo{QStringLiteral("wifi"),
                                 QStringLiteral("Wi-Fi"),
                                 {},
                                 std::nullopt,
                                 std::nullopt,
                                 std::nullopt,
                                 false},
                        1.0);
    t.scheduler->runDue();
    EXPECT_FALSE(dock().model().shown());
    // The peek was given 1 s, so 2 s are enough for it to end and for the dock to come back.
    advance(2s);
    ASSERT_FALSE(model().peek());
    EXPECT_TRUE(dock().model().shown());
    model().setExpanded(true);
    EXPECT_FALSE(dock().model().shown());
    model().setExpanded(false);
    EXPECT_TRUE(dock().model().shown());
    notch->statusMenuWillOpen();
    EXPECT_FALSE(dock().model().shown());
    notch->statusMenuDidClose();
    EXPECT_TRUE(dock().model().shown());
}

TEST_F(NotchMascot, AnArrivalLandsInTheShownDockOrEndsInTheNoticeNamingTheProject) {
    pilwick.setPresence(PilwickPresence::always);
    panel().playPilwickArrival(QStringLiteral("kuvo"));
    ASSERT_NE(panel().flight()->panel(), nullptr);
    // From the notch's centre to the dock's landing point, at 14 points.
    const QRectF frame =
        PilwickFlightPath::panelFrame(panel().screenFrame(), panel().geometry().collapsedFrame.center());
    const PilwickFlightPath::Stop last = panel().flight()->panel()->path().sample(1);
    // The path is in the flight panel's own coordinates, where y grows downwards, and the landing
    // point is in screen coordinates, where it grows upwards. QRectF calls the largest y bottom(),
    // which on such a screen is the upper edge, so bottom() minus y is the distance down from the
    // top of the panel.
    EXPECT_EQ(last.point,
              QPointF(dock().landingPoint().x() - frame.left(), frame.bottom() - dock().landingPoint().y()));
    EXPECT_DOUBLE_EQ(last.scale, 14.0 / 30);
    advance(1300ms);
    EXPECT_EQ(panel().flight()->panel(), nullptr);
    EXPECT_EQ(dock().model().mood(), PilwickMood::happy);
    EXPECT_FALSE(model().peek());

    // Without the dock the loop ends in the notch, and the notice shows the project's hidden
    // characters.
    pilwick.setPresence(PilwickPresence::notices);
    // The project name holds a zero-width space, which would be invisible in the notice; the
    // expected subtitle spells it out as its code point in brackets.
    panel().playPilwickArrival(QString::fromUtf8("kuvo\u200Bcontrol"));
    ASSERT_NE(panel().flight()->panel(), nullptr);
    // 8 points at the end where the dock has 14: the last scale tells which of the two ends was
    // chosen.
    EXPECT_DOUBLE_EQ(panel().flight()->panel()->path().sample(1).scale, 8.0 / 30);
    advance(1300ms);
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->symbol, QStringLiteral("sparkles"));
    EXPECT_EQ(model().peek()->title, QStringLiteral("Claude Code"));
    EXPECT_EQ(model().peek()->subtitle, QString::fromUtf8("kuvo⟦U+200B⟧control"));
    EXPECT_EQ(model().peek()->mood, PilwickMood::happy);
    advance(2600ms);
    EXPECT_FALSE(model().peek());

    // One flight at a time: the second arrival ends at once.
    panel().playPilwickArrival(QStringLiteral("first"));
    // The first flight is still in the air. runDue() lets no time pass, so the second's notice has
    // to be ready without the time a flight takes.
    panel().playPilwickArrival(QStringLiteral("second"));
    t.scheduler->runDue();
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->subtitle, QStringLiteral("second"));
    advance(4s);

    // Nothing on an open panel, nor later.
    model().setExpanded(true);
    panel().playPilwickArrival(QStringLiteral("kuvo"));
    EXPECT_EQ(panel().flight()->panel(), nullptr);
    // Closing the panel must not bring out a delayed arrival: the one refused while it was open is
    // dropped, not queued.
    model().setExpanded(false);
    advance(4s);
    EXPECT_FALSE(model().peek());
}

TEST_F(NotchMascot, OnlyTheFirstNewSessionArrivesAndOnlyAsTheSettingsGrant) {
    pilwick.setPresence(PilwickPresence::notices);
    pilwick.setArrival(PilwickArrival::firstOfDay);
    // It looks for the flight first and then runs 4 s, which outlasts the 1300 ms allowed for a
    // flight and the 2600 ms for its notice, 3900 ms together, so the next case begins with
    // neither.
    const auto arrived = [&] {
        const bool flying = panel().flight()->panel() != nullptr;
        advance(4s);
        return flying;
    };
    // Open at the first look: never new.
    notch->sessionsChanged({session("a", "alpha")});
    EXPECT_FALSE(arrived());
    notch->sessionsChanged({session("a", "alpha"), session("b", "beta"), session("c", "gamma")});
    // Not through arrived(), since its 4 s would also run out the notice that has to be read here.
    // Of the two new sessions, b comes first in the list and gives the name.
    ASSERT_NE(panel().flight()->panel(), nullptr);
    advance(1300ms);
    ASSERT_TRUE(model().peek());
    EXPECT_EQ(model().peek()->subtitle, QStringLiteral("beta"));
    advance(4s);
    // The day's arrival is used; the next day has one again.
    notch->sessionsChanged({session("d", "delta")});
    EXPECT_FALSE(arrived());
    // The day comes from the clock, not from the scheduler that arrived() moves.
    t.clock->advance(24h);
    notch->sessionsChanged({session("e", "epsilon")});
    EXPECT_TRUE(arrived());
    // With presence off the arrival setting has no say, even at every session.
    pilwick.setPresence(PilwickPresence::off);
    pilwick.setArrival(PilwickArrival::everySession);
    notch->sessionsChanged({session("f", "phi")});
    EXPECT_FALSE(arrived());
    // The settings page's preview, whatever the settings say.
    notch->previewArrival();
    EXPECT_TRUE(arrived());
}

} // namespace
} // namespace kuvo
