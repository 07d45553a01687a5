// Notices under the closed notch: their width and frame, showing, replacing and hiding them on a fake
// clock, the agent and calendar notices and the headphones card.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeFloatingPanels.h"
#include "Fakes/FakePointerEvents.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/BatteryState.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/Agenda/CalendarEvent.h"
#include "Features/Notch/HeadphonesInfo.h"
#include "Features/Notch/LevelBar.h"
#include "Features/Notch/MouseEventHub.h"
#include "Features/Notch/NotchJelly.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchPeekLayout.h"
#include "Features/Notch/NotchPeekRow.h"
#include "Features/Notch/NotchView.h"
#include "Features/Notch/NotchWindowController.h"
#include "Features/Notch/SystemAlert.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/PilwickSettings.h"
#include "KuvoKit/Symbols.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Follows a notice from its measured width to its drawn row. NotchPeekLayout turns a PeekInfo into
// a width and a frame; the controller sets that frame at once, hands the notice to the model on
// the next turn, clears it when its time is up and lets the panel rest 0.3 s later. PeekFixture
// drives that sequence, the charger watch and the headphones card on the fake scheduler.
// PeekPicture leaves the controller out and joins model, panel and row on a fake clock, to draw
// them and step their animations. The last tests check the level bar, jelly curve and mood rules
// alone.
const QSizeF kPeekNotch(185, 32);
// A level and no text: the row's own parts need 260.75 with the mascot, which is less than the
// 359.6 minimum on the fixture's island, so its width there is the minimum.
const PeekInfo kVolumePeek{
    QStringLiteral("speaker.wave.2.fill"), {}, {}, std::nullopt, 0.5, PilwickMood::looking, false};

TEST(NotchPeekLayout, WidthFollowsTheRowsParts) {
    const QColor tint(10, 132, 255);
    PeekInfo tinted{QStringLiteral("wifi"), {}, {}, tint, std::nullopt, PilwickMood::idle, false};
    PeekInfo keeping = tinted;
    keeping.keepsTint = true;
    struct Case {
        const char* name;
        PeekInfo info;
        bool mascot;
        double content; // before the notch's minimum applies
    };
    // The mascot takes 28.75, the difference between the two volume rows. Beside him the tinted
    // symbol's part grows from 32 to 54 when the tint is kept; without him the part is 54 even
    // though keepsTint is false.
    for (const Case& c :
         {Case{"volume", kVolumePeek, true, 260.75}, Case{"volume, mascot off", kVolumePeek, false, 232},
          Case{"tint beside the mascot", tinted, true, 28.75 + 32 + 68},
          Case{"tint kept", keeping, true, 28.75 + 54 + 68},
          Case{"tint, mascot off", tinted, false, 54 + 68}}) {
        // The minimum is the notch plus 110: 185 + 110 = 295, more than the widest content here,
        // so the five rows come out alike. With a notch of width 0 it drops to 110, under the
        // smallest content, 122, and the parts themselves are seen.
        EXPECT_DOUBLE_EQ(NotchPeekLayout::width(c.info, c.mascot, kPeekNotch, 1512), 295) << c.name;
        // Below the minimum: the content width shows once the notch is narrow enough.
        EXPECT_DOUBLE_EQ(NotchPeekLayout::width(c.info, c.mascot, QSizeF(0, 32), 1512),
                         std::max(110.0, c.content))
            << c.name;
    }
}

TEST(NotchPeekLayout, TextsAreMeasuredAndTheScreenBoundsTheWidth) {
    PeekInfo titled{QStringLiteral("music.note"),
                    QStringLiteral("Title"),
                    QStringLiteral("Artist"),
                    std::nullopt,
                    std::nullopt,
                    std::nullopt,
                    false};
    PeekInfo subtitleOnly = titled;
    subtitleOnly.title.clear();
    const QFontMetricsF title(NotchPeekLayout::titleFont());
    const QFontMetricsF subtitle(NotchPeekLayout::subtitleFont());
    const QSizeF narrow(0, 32);
    // The dot before the artist is there when a title precedes it; a subtitle alone goes without.
    EXPECT_DOUBLE_EQ(NotchPeekLayout::width(titled, true, narrow, 1512),
                     100 + title.horizontalAdvance(QStringLiteral("Title")) +
                         subtitle.horizontalAdvance(QStringLiteral("· Artist")) + 6);
    EXPECT_DOUBLE_EQ(NotchPeekLayout::width(subtitleOnly, true, narrow, 1512),
                     std::max(110.0, 100 + subtitle.horizontalAdvance(QStringLiteral("Artist")) + 6));
    // A row wider than the screen is held to 80 less than the screen's width: 1512 − 80 = 1432.
    titled.title = QString(400, QLatin1Char('W'));
    EXPECT_DOUBLE_EQ(NotchPeekLayout::width(titled, true, kPeekNotch, 1512), 1512 - 80);
}

TEST(NotchPeekLayout, FrameHangsCentredWithTheJellysMargins) {
    // y grows upwards here, so 920 + 62 = 982 puts the top edge on the screen's top. The row's 295
    // gets 10 on either side, centred on 1512 / 2 = 756, and the height is the notch's 32 plus 30.
    // The wider row of 359.6 gets 11 on either side.
    EXPECT_EQ(NotchPeekLayout::frame(295, QRectF(0, 0, 1512, 982), kPeekNotch), QRectF(598.5, 920, 315, 62));
    // The island of a 1920 × 1080 screen without a housing: 249.6 × 30.
    EXPECT_EQ(NotchPeekLayout::frame(359.6, QRectF(0, 0, 1920, 1080), QSizeF(249.6, 30)),
              QRectF(769.2, 1020, 381.6, 60));
}

// Rounded to the nearest minute with halves going up, and never under 1: 89 s is 1.48 and gives 1,
// 90 s is 1.5 and gives 2, and a start two minutes past still gives 1.
TEST(NotchPeekLayout, ReminderMinutes) {
    for (const auto& [seconds, minutes] : std::initializer_list<std::pair<double, int>>{
             {0.4 * 60, 1}, {4.5 * 60, 5}, {-120, 1}, {0, 1}, {89, 1}, {90, 2}, {30 * 60, 30}})
        EXPECT_EQ(NotchPeekLayout::reminderMinutes(seconds), minutes) << seconds;
}

HeadphonesInfo budsCard() {
    HeadphonesInfo buds;
    buds.name = QStringLiteral("Buds");
    buds.symbol = QStringLiteral("airpodspro");
    return buds;
}

// Works the controller without the module around it. The hub is built on the pointer fake and the
// services take both, so these are declared first; the controller comes last and is destroyed
// before what it uses.
struct PeekFixture : ::testing::Test {
    TestPlatform t;
    FakePointerEvents pointer;
    MouseEventHub hub{pointer};
    NotchPanelServices services{
        *t.scheduler, *t.clock, t.defaults, *t.displays, *t.windows, *t.permissions, *t.floatingPanels,
        pointer,      hub,      {},         {},          nullptr,    nullptr};
    CalendarBridge calendar;
    std::unique_ptr<NotchWindowController> controller;

    // The screen comes first, since the controller is built from it; 1920 × 1080 gives the island
    // of 249.6 × 30 that the frames below assume.
    void SetUp() override {
        t.displays->setSingleScreen(1920, 1080);
        controller = std::make_unique<NotchWindowController>(services, t.displays->screens()[0], calendar);
    }
    NotchModel& model() { return controller->model(); }
    QRectF frame() { return controller->panel().frame(); }
    void advance(std::chrono::milliseconds by) { t.scheduler->advance(by); }
    // The expansion reaches the model on a later turn. A failed ASSERT here leaves this helper and
    // not the calling test.
    void open() {
        controller->expandNow();
        advance(1ms);
        ASSERT_TRUE(model().expanded());
    }
    static PeekInfo titled(const QString& title) {
        return PeekInfo{QStringLiteral("wifi"), title, {}, std::nullopt, std::nullopt, std::nullopt, false};
    }
};

TEST_F(PeekFixture, APeekShowsOnTheNextTurnAndLeavesAfterItsDuration) {
    const auto jelly = model().jelly();
    controller->presentPeek(kVolumePeek, 1.5);
    EXPECT_FALSE(model().peek()); // the frame first, the notice on the next turn
    EXPECT_EQ(frame(), QRectF(769.2, 1020, 381.6, 60));
    // 249.6 + 110 = 359.6, the minimum; with 11 on either side the frame is 381.6 wide.
    EXPECT_DOUBLE_EQ(model().peekWidth(), 359.6);
    EXPECT_TRUE(model().blackVisible());
    t.scheduler->runDue();
    EXPECT_EQ(model().peek(), kVolumePeek);
    // The jelly is a count that goes up by one when a notice enters a closed panel, so tests
    // compare it with an earlier reading.
    EXPECT_EQ(model().jelly(), jelly + 1);
    advance(1499ms);
    EXPECT_TRUE(model().peek());
    advance(1ms);
    EXPECT_FALSE(model().peek());
    EXPECT_EQ(frame(), QRectF(769.2, 1020, 381.6, 60)); // resting only 0.3 s later
    advance(300ms);
    EXPECT_EQ(frame(), controller->geometry().collapsedFrame);
    EXPECT_FALSE(model().blackVisible());
}

TEST_F(PeekFixture, ANewerPeekMorphsFromTheUnionAndGetsItsFullDuration) {
    const PeekInfo wide = titled(QString(60, QLatin1Char('W')));
    controller->presentPeek(wide, 2);
    t.scheduler->runDue();
    const QRectF wideFrame = frame();
    const auto jelly = model().jelly();
    advance(1000ms);
    controller->presentPeek(kVolumePeek, 1.5);
    EXPECT_EQ(frame(), wideFrame); // the union of the wide frame and the narrow one
    EXPECT_EQ(model().peek(), wide);
    t.scheduler->runDue();
    EXPECT_EQ(model().peek(), kVolumePeek);
    EXPECT_DOUBLE_EQ(model().peekWidth(), 359.6);
    EXPECT_EQ(model().jelly(), jelly); // a morph never plays the jelly
    // The larger frame stays for 350 ms so the shrinking row is not cut off, then the panel takes
    // the narrow one.
    advance(349ms);
    EXPECT_EQ(frame(), wideFrame);
    advance(1ms);
    EXPECT_EQ(frame(), QRectF(769.2, 1020, 381.6, 60));
    // 350 + 1149 is one millisecond short of the newer notice's 1.5 s, and well past the 2 s of
    // the first.
    advance(1149ms); // 2.5 s after the first: the first's hide is gone
    EXPECT_TRUE(model().peek());
    advance(1ms);
    EXPECT_FALSE(model().peek());
}

TEST_F(PeekFixture, RefusalsDropTheNoticeForGood) {
    open();
    EXPECT_FALSE(controller->canPresentPeek());
    // Dropped and not held back: nothing turns up in the 3 s after the panel closes, twice the
    // notice's duration.
    controller->presentPeek(kVolumePeek, 1.5);
    controller->collapseNow();
    advance(3s);
    EXPECT_FALSE(model().peek());

    // Asking sources also stand back for the status menu; presenting itself does not look at it.
    controller->setHiddenForMenu(true);
    EXPECT_FALSE(controller->canPresentPeek());
    controller->presentPeek(kVolumePeek, 1.5);
    t.scheduler->runDue();
    EXPECT_TRUE(model().peek());
}

// The notice is in front at once, before the model takes it, and the panel that is idle again when it
// ends goes until the menu closes.
TEST_F(PeekFixture, ANoticeShowsOverTheStatusMenu) {
    controller->setHiddenForMenu(true);
    ASSERT_FALSE(controller->panel().isOrderedIn());
    controller->presentPeek(kVolumePeek, 1.5);
    EXPECT_TRUE(controller->panel().isOrderedIn());
    t.scheduler->runDue();
    EXPECT_TRUE(controller->panel().isOrderedIn());
    advance(1500ms + NotchWindowController::peekRestDelay);
    EXPECT_FALSE(controller->panel().isOrderedIn());
    controller->setHiddenForMenu(false);
    EXPECT_TRUE(controller->panel().isOrderedIn());
}

// A panel whose track changes the module does not take shows them itself.
TEST_F(PeekFixture, ATrackChangeWithoutTheModulesHandlerShowsOnThePanel) {
    NowPlayingInfo track;
    track.title = QStringLiteral("Song");
    track.artist = QStringLiteral("Band");
    ASSERT_TRUE(controller->media().onTrackChange);
    controller->media().onTrackChange(track);
    t.scheduler->runDue();
    ASSERT_EQ(model().peek(), NotchWindowController::trackPeek(track));
    EXPECT_EQ(model().peek()->symbol, QStringLiteral("music.note"));
    EXPECT_EQ(model().peek()->mood, PilwickMood::music);
    advance(3200ms);
    EXPECT_FALSE(model().peek());

    std::vector<QString> handed;
    // With a handler set the track is handed over and the panel shows nothing of its own, so one
    // change cannot give two notices.
    controller->onTrackChange = [&](const NowPlayingInfo& info) { handed.push_back(info.title); };
    controller->media().onTrackChange(track);
    t.scheduler->runDue();
    EXPECT_EQ(handed, std::vector<QString>{QStringLiteral("Song")});
    EXPECT_FALSE(model().peek());
}

// The open frame is set a turn before the panel opens; a notice arriving in between must not take it.
TEST_F(PeekFixture, ANoticeOnTheOpeningTurnLeavesTheOpenFrame) {
    const SystemAlert permission{
        QStringLiteral("hand.raised.fill"), QStringLiteral("Claude asks"), {}, {}, 6.0, PilwickMood::happy};
    controller->expandNow();
    EXPECT_FALSE(controller->canPresentPeek());
    // The model does not count as expanded yet, so the agents tab is still chosen, although the
    // notice itself is refused. In a panel already open the tab is left alone.
    controller->showAgentNotice(permission, true);
    controller->presentPeek(kVolumePeek, 1.5);
    advance(1ms);
    ASSERT_TRUE(model().expanded());
    EXPECT_EQ(model().tab(), NotchTab::agents);
    EXPECT_FALSE(model().peek());
    EXPECT_EQ(frame(), controller->geometry().expandedFrame);
}

TEST_F(PeekFixture, HidingWithoutAPeekLeavesThePanelAlone) {
    controller->presentPeek(kVolumePeek, 1.5);
    t.scheduler->runDue();
    controller->hidePeek();
    controller->hidePeek();
    advance(300ms);
    EXPECT_EQ(frame(), controller->geometry().collapsedFrame);
    // A new peek within the 0.3 s keeps the panel from resting under it.
    controller->presentPeek(kVolumePeek, 1.5);
    t.scheduler->runDue();
    controller->hidePeek();
    advance(100ms);
    controller->presentPeek(kVolumePeek, 1.5);
    t.scheduler->runDue();
    // The earlier hide would have rested the panel 200 ms into this wait, cutting the frame away
    // under the new notice.
    advance(300ms);
    EXPECT_TRUE(model().peek());
    EXPECT_EQ(frame(), QRectF(769.2, 1020, 381.6, 60));
}

TEST_F(PeekFixture, NoJellyWhenElasticIsOff) {
    // Changed after the controller was built, so the setting has to be read when a notice is
    // presented.
    t.defaults.set(QStringLiteral("notch.elastic"), false);
    const auto jelly = model().jelly();
    controller->presentPeek(kVolumePeek, 1.5);
    t.scheduler->runDue();
    EXPECT_EQ(model().jelly(), jelly);
}

TEST_F(PeekFixture, AgentNotices) {
    const SystemAlert permission{QStringLiteral("hand.raised.fill"),
                                 QStringLiteral("Claude asks"),
                                 QStringLiteral("Bash"),
                                 QColor(255, 159, 10),
                                 6.0,
                                 PilwickMood::happy};
    model().setTab(NotchTab::media);
    open();
    controller->showAgentNotice(permission, true);
    EXPECT_EQ(model().tab(), NotchTab::media);
    controller->collapseNow();
    advance(3s);
    EXPECT_FALSE(model().peek());

    controller->showAgentNotice(permission, true);
    t.scheduler->runDue();
    EXPECT_EQ(model().tab(), NotchTab::agents);
    ASSERT_TRUE(model().peek());
    // The true flag wins over the mood in the alert: happy is passed and waiting is shown, while
    // the tint is kept as given.
    EXPECT_EQ(model().peek()->mood, PilwickMood::waiting);
    EXPECT_EQ(model().peek()->tint, permission.tint);
    advance(5999ms);
    EXPECT_TRUE(model().peek());
    advance(1ms);
    EXPECT_FALSE(model().peek());

    model().setTab(NotchTab::media);
    // With agents not among the enabled tabs, the notice may still show but the tab must stay
    // where it is.
    controller->setEnabledTabs({NotchTab::media});
    controller->showAgentNotice(permission, true);
    // Presented in the same turn as the one before, so it replaces that notice before the model
    // takes either. The false flag gives the done mood.
    controller->showAgentNotice(
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Done"), {}, {}, 3.2, {}}, false);
    t.scheduler->runDue();
    EXPECT_EQ(model().tab(), NotchTab::media);
    EXPECT_EQ(model().peek()->mood, PilwickMood::done);
}

TEST_F(PeekFixture, CalendarReminder) {
    const auto now = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.clock->now().time_since_epoch()).count());
    // Starts in 270 s, which is 4.5 minutes and rounds to the 5 in the subtitle. The meeting link
    // is what selects the video symbol.
    CalendarEvent event{QStringLiteral("e"),
                        QStringLiteral("Stand-up"),
                        now.addSecs(270),
                        now.addSecs(900),
                        false,
                        QColor(255, 69, 58),
                        QUrl(QStringLiteral("https://meet.example/x"))};
    model().setTab(NotchTab::media);
    controller->setHiddenForMenu(true); // reminders do not ask
    controller->showCalendarReminder(event);
    t.scheduler->runDue();
    EXPECT_EQ(model().tab(), NotchTab::calendar);
    EXPECT_EQ(model().peek(),
              (PeekInfo{QStringLiteral("video.fill"), QStringLiteral("Stand-up"), QStringLiteral("in 5 min"),
                        QColor(255, 69, 58), std::nullopt, PilwickMood::waiting, true}));
    event.meetingURL.reset();
    // Already begun 30 s ago, which still reads as one minute.
    event.start = now.addSecs(-30);
    controller->showCalendarReminder(event);
    t.scheduler->runDue();
    EXPECT_EQ(model().peek()->symbol, QStringLiteral("calendar"));
    EXPECT_EQ(model().peek()->subtitle, QStringLiteral("in 1 min"));
    advance(5999ms);
    EXPECT_TRUE(model().peek());
    advance(1ms);
    EXPECT_FALSE(model().peek());
}

TEST_F(PeekFixture, ChargerNoticeNeedsAKnownUnplugAndASteadySecond) {
    int notices = 0;
    controller->chargerNotice = [&] { ++notices; };
    const BatteryState plugged{true, 50, true, true};
    const BatteryState unplugged{true, 50, false, false};
    controller->batteryChanged(plugged); // first state: only recorded
    advance(2s);
    EXPECT_EQ(notices, 0);
    // The unplug arms the watch, and the plug-in right after it starts the one-second wait.
    controller->batteryChanged(unplugged);
    controller->batteryChanged(plugged);
    EXPECT_TRUE(controller->chargerPending());
    advance(999ms);
    EXPECT_EQ(notices, 0);
    advance(1ms);
    EXPECT_EQ(notices, 1);

    controller->batteryChanged(unplugged);
    controller->batteryChanged(plugged);
    advance(500ms);
    // Unplugged halfway through the second: the wait is dropped and the count stays at 1.
    controller->batteryChanged(unplugged);
    advance(2s);
    EXPECT_EQ(notices, 1);

    controller->batteryChanged(BatteryState{}); // no battery: the watch keeps what it knew
    // The last known state is unplugged, so the plug-in below would count; the switch alone holds
    // the notice back.
    controller->chargerPeekEnabled = false;
    controller->batteryChanged(plugged);
    advance(2s);
    EXPECT_EQ(notices, 1);
}

TEST_F(PeekFixture, HeadphonesCardStaysItsTimeAndTheLatestUpdates) {
    const HeadphonesInfo buds = budsCard();
    // The pointer is put far from the panel, since a pointer over it keeps the panel open when the
    // card ends.
    pointer.send(FakePointerEvents::Side::global, PointerEventType::mouseMoved, QPointF(100, 100));
    controller->presentHeadphones(buds);
    advance(1ms);
    EXPECT_TRUE(model().expanded());
    EXPECT_EQ(model().deviceCard(), buds);
    advance(1199ms);
    HeadphonesInfo levels = buds;
    levels.left = 85;
    // The levels come 1 + 1199 ms = 1.2 s in and keep the card for 2.2 s more, to 3.4 s, past the
    // 3.2 s it started with.
    controller->updateHeadphones(levels);
    advance(2199ms);
    EXPECT_EQ(model().deviceCard(), levels);
    advance(1ms); // 3.4 s after the connection
    EXPECT_FALSE(model().expanded());

    advance(3s);
    controller->updateHeadphones(levels); // a late update never brings a card back
    EXPECT_FALSE(model().deviceCard());

    controller->presentHeadphones(buds);
    advance(3000ms);
    controller->presentHeadphones(levels); // a second connection restarts the 3.2 s
    // The first card would have ended 200 ms into this wait; its timer must not close the second.
    advance(3199ms);
    EXPECT_TRUE(model().expanded());
    advance(1ms);
    EXPECT_FALSE(model().expanded());
}

TEST_F(PeekFixture, CardLeavesAnOpenPanelWhenThePointerIsOverIt) {
    const QRectF body = controller->geometry().bodyFrame;
    // With y growing upwards, QRectF's bottom() is the body's upper edge.
    const double top = body.bottom();
    struct Case {
        QPointF at;
        bool inside;
    };
    // The zone goes beyond the body: 60 above and 5 to the side are in, 70 and 7 are out.
    for (const Case c :
         {Case{{body.center().x(), top + 60}, true}, Case{{body.center().x(), top + 70}, false},
          Case{{body.left() - 5, body.center().y()}, true},
          Case{{body.left() - 7, body.center().y()}, false}}) {
        EXPECT_EQ(controller->cardPointerZone().contains(c.at), c.inside) << c.at.x() << "," << c.at.y();
    }
    pointer.send(FakePointerEvents::Side::global, PointerEventType::mouseMoved,
                 QPointF(body.center().x(), top + 60));
    controller->presentHeadphones(budsCard());
    // The card's time is up, but with the pointer inside the zone just the card goes and the panel
    // stays.
    advance(3200ms);
    EXPECT_TRUE(model().expanded());
    EXPECT_FALSE(model().deviceCard());
}

// Rows drawn on the island as a panel shows them, saved for looking at.
struct PeekPicture {
    FakeClock clock;
    FakeFloatingPanels floating;
    NotchModel model{false, QSizeF(249.6, 30), QSizeF(745.6, 196)};
    NotchPanel panel{model, clock, floating, 1080, true};
    // The row is built on the panel's view and the panel on the model, so the order of declaration
    // matters: each is destroyed before what it uses.
    NotchPeekRow row{model, panel.view()};

    QImage draw(const PeekInfo& info, bool mascot, const QString& name) {
        const double width = NotchPeekLayout::width(info, mascot, model.notchSize(), 1920);
        panel.setFrame(NotchPeekLayout::frame(width, QRectF(0, 0, 1920, 1080), model.notchSize()));
        // No motion is given, so the changes apply at once and the picture shows the finished row,
        // not its first frame.
        panel.view().animate(std::nullopt, [&] {
            model.setBlackVisible(true);
            model.setPeekWidth(width);
            model.setPeek(info);
        });
        const QImage image = panel.view().grab().toImage();
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name);
        return image;
    }
};

// Counts pixels that are both bright and nearly opaque. The blue tint (10, 132, 255) has a grey
// value of 109 and is not counted. The area is taken with its edges and has to lie inside the
// image.
int notchPeekBrightPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 160 && qAlpha(image.pixel(x, y)) > 200) ++count;
    return count;
}

TEST(NotchPeekPictures, RowsDrawBelowTheNotchStrip) {
    Defaults defaults;
    PilwickSettings pilwick(defaults);
    // The shared settings point to this local, so the pointer is taken back before the test ends.
    PilwickSettings::setShared(&pilwick);
    const QColor blue(10, 132, 255);
    struct Case {
        const char* file;
        PeekInfo info;
        bool mascot;
    };
    for (const Case& c :
         {Case{"peek-volume.png", kVolumePeek, true},
          Case{"peek-muted.png",
               {QStringLiteral("speaker.slash.fill"),
                {},
                {},
                std::nullopt,
                0.0,
                PilwickMood::surprised,
                false},
               true},
          Case{"peek-brightness.png",
               {QStringLiteral("sun.max.fill"), {}, {}, std::nullopt, 0.75, PilwickMood::looking, false},
               true},
          Case{"peek-alert.png",
               {QStringLiteral("wifi"), QStringLiteral("Wi-Fi connected"), QStringLiteral("Home"),
                PilwickMoods::systemGreen(), std::nullopt, PilwickMood::happy, false},
               true},
          Case{"peek-calendar.png",
               {QStringLiteral("video.fill"), QStringLiteral("Stand-up"), QStringLiteral("in 5 min"), blue,
                std::nullopt, PilwickMood::waiting, true},
               true},
          Case{"peek-presence-off.png",
               {QStringLiteral("wifi"),
                QStringLiteral("Wi-Fi connected"),
                {},
                PilwickMoods::systemGreen(),
                std::nullopt,
                PilwickMood::happy,
                false},
               false}}) {
        // draw() uses the flag for the width alone, so the shared presence is set to match before
        // the row is built.
        pilwick.setPresence(c.mascot ? PilwickPresence::always : PilwickPresence::off);
        PeekPicture picture;
        const QImage image = picture.draw(c.info, c.mascot, QString::fromLatin1(c.file));
        // The checks below measure from this shape: 30 is left off at either side and 28 of the
        // strip's 30 rows are read, which keeps the shape's edges out.
        const QRect shape = picture.panel.view().shapeRect().toAlignedRect();
        // The notch strip stays black; the row below it carries the white parts.
        EXPECT_EQ(notchPeekBrightPixels(image, QRect(shape.left() + 30, shape.top(), shape.width() - 60, 28)),
                  0)
            << c.file;
        EXPECT_GT(notchPeekBrightPixels(image, QRect(shape.left(), shape.top() + 34, shape.width(), 26)), 20)
            << c.file;
    }
    PilwickSettings::setShared(nullptr);
}

TEST(NotchPeekRowMotion, TheRowFadesInAndOutAndANewSymbolOrLevelTakesTheOldOnesPlace) {
    PeekPicture p;
    const double width = NotchPeekLayout::width(kVolumePeek, true, p.model.notchSize(), 1920);
    p.panel.setFrame(NotchPeekLayout::frame(width, QRectF(0, 0, 1920, 1080), p.model.notchSize()));
    // isVisible() below needs a panel that is on show.
    p.panel.orderFront();
    p.panel.view().animate(KuvoMotion::peekIn, [&] {
        p.model.setPeekWidth(width);
        p.model.setPeek(kVolumePeek);
    });
    EXPECT_DOUBLE_EQ(p.row.opacity(), 0);
    p.clock.advance(std::chrono::seconds(1));
    EXPECT_NEAR(p.row.opacity(), 1, 1e-3);

    // A replacing notice with another symbol and level: the new ones come in over the old.
    PeekInfo muted = kVolumePeek;
    muted.symbol = QStringLiteral("speaker.slash.fill");
    muted.level = 0.0;
    // Progress runs from the old symbol and figure at 0 to the new ones at 1, while the row's
    // opacity is left alone.
    p.panel.view().animate(KuvoMotion::morph, [&] { p.model.setPeek(muted); });
    EXPECT_DOUBLE_EQ(p.row.symbolProgress(), 0);
    EXPECT_DOUBLE_EQ(p.row.percentProgress(), 0);
    EXPECT_NEAR(p.row.opacity(), 1, 1e-3); // the row itself stays
    p.clock.advance(std::chrono::seconds(1));
    EXPECT_NEAR(p.row.symbolProgress(), 1, 1e-3);

    // Leaving: still drawn while it fades, gone once faded.
    p.panel.view().animate(KuvoMotion::peekOut, [&] { p.model.setPeek(std::nullopt); });
    ASSERT_TRUE(p.row.shown());
    EXPECT_TRUE(p.row.isVisible());
    p.clock.advance(std::chrono::seconds(1));
    EXPECT_NEAR(p.row.opacity(), 0, 1e-3);
    // Hiding may still be queued, so the event loop is run for up to 2 s of true time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.row.isVisible(); }, 2000));
    EXPECT_FALSE(p.row.shown());
}

TEST(NotchPeekPictures, EveryNoticeSymbolHasItsOwnDrawing) {
    const QStringList names{"speaker.wave.1.fill", "speaker.wave.2.fill", "speaker.wave.3.fill",
                            "speaker.slash.fill", "sun.min.fill", "sun.max.fill", "bolt.fill", "music.note",
                            "calendar", "video.fill", "sparkles", "hand.raised.fill", "checkmark.circle.fill",
                            // The system notices.
                            "wifi", "wifi.slash", "cable.connector.horizontal", "network", "lock.shield.fill",
                            "lock.open.fill", "battery.0percent", "battery.25percent", "battery.75percent",
                            "battery.100percent.bolt", "keyboard.fill", "computermouse.fill",
                            "rectangle.and.hand.point.up.left.fill", "gamecontroller.fill", "pencil.tip",
                            "dot.radiowaves.left.and.right"};
    QImage sheet(names.size() * 28, 28, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(Symbols::isDrawn(names[i])) << names[i].toStdString();
        Symbols::paint(painter, QRectF(i * 28 + 4, 4, 20, 20), names[i], Qt::white);
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    sheet.save(QStringLiteral(KUVO_BINARY_DIR "/notch-pictures/peek-symbols.png"));
}

TEST(LevelBar, FilledPartIsNeverNarrowerThanACircle) {
    struct Case {
        double value;
        double filled;
    };
    // 0.5 × 96 = 48. 0.004 × 96 = 0.384 is raised to the bar's height, 5, so it is still a full
    // circle; 0 stays empty, and values outside 0 to 1 are held to the ends.
    for (const Case c : {Case{0.5, 48}, Case{0, 0}, Case{0.004, 5}, Case{1.2, 96}, Case{-0.3, 0}})
        EXPECT_DOUBLE_EQ(LevelBar::filledWidth(QSizeF(96, 5), c.value), c.filled) << c.value;
    EXPECT_EQ(NotchPeekRow::percentText(0.5), QStringLiteral("50"));
    // The figure is not held to 100 as the bar is.
    EXPECT_EQ(NotchPeekRow::percentText(1.2), QStringLiteral("120"));
    EXPECT_EQ(NotchPeekRow::percentText(0.004), QStringLiteral("0"));
}

TEST(NotchJelly, SquashesOvershootsAndSettles) {
    const auto near = [](NotchSquash a, double x, double y, double within) {
        return std::abs(a.x - x) <= within && std::abs(a.y - y) <= within;
    };
    EXPECT_TRUE(near(NotchJelly::at(0), 1, 1, 0));
    // At 0.11 s the shape is 5 % wider and 4 % flatter; halfway there both are still on their way.
    EXPECT_TRUE(near(NotchJelly::at(0.11), 1.05, 0.96, 1e-9));
    const NotchSquash rising = NotchJelly::at(0.055);
    EXPECT_TRUE(rising.x > 1 && rising.x < 1.05 && rising.y < 1 && rising.y > 0.96);
    const NotchSquash overshoot = NotchJelly::at(0.27); // past rest the other way
    EXPECT_LT(overshoot.x, 1);
    EXPECT_GT(overshoot.y, 1);
    EXPECT_TRUE(near(NotchJelly::at(0.52), 1, 1, 0.01));
    // The tolerance is 0: the curve ends on rest exactly, so nothing jumps when the animation is
    // over.
    EXPECT_TRUE(near(NotchJelly::at(NotchJelly::duration), 1, 1, 0));
}

TEST(PilwickSettings, ChoicesAndArrivalClaims) {
    Defaults defaults;
    defaults.set(QStringLiteral("pilwick.presence"), 3);
    PilwickSettings settings(defaults);
    EXPECT_EQ(settings.presence(), PilwickPresence::withSessions);
    EXPECT_EQ(settings.arrival(), PilwickArrival::firstOfDay);
    const QDateTime morning(QDate(2026, 3, 7), QTime(9, 0));
    EXPECT_TRUE(settings.claimArrival(morning));
    EXPECT_FALSE(settings.claimArrival(morning.addSecs(3600)));
    EXPECT_TRUE(settings.claimArrival(morning.addDays(1)));
    EXPECT_EQ(defaults.string(QStringLiteral("pilwick.lastArrivalDay")), QStringLiteral("2026-03-08"));
    settings.setArrival(PilwickArrival::everySession);
    // This day was claimed above, but with every session allowed the stored day no longer counts.
    EXPECT_TRUE(settings.claimArrival(morning.addDays(1)));
    settings.setPresence(PilwickPresence::off);
    EXPECT_FALSE(settings.claimArrival(morning.addDays(2)));
    // A second object on the same defaults sees the change, so it was stored and not just kept in
    // memory.
    EXPECT_EQ(PilwickSettings(defaults).presence(), PilwickPresence::off);
    EXPECT_EQ(defaults.string(QStringLiteral("pilwick.arrival")), QStringLiteral("everySession"));
}

// The mood comes from the tint: green is happy, red and orange are surprised, and another colour,
// such as the blue, gives idle like no tint at all.
TEST(PilwickMood, ForAlert) {
    EXPECT_EQ(PilwickMoods::forAlert(std::nullopt), PilwickMood::idle);
    EXPECT_EQ(PilwickMoods::forAlert(PilwickMoods::systemGreen()), PilwickMood::happy);
    EXPECT_EQ(PilwickMoods::forAlert(PilwickMoods::systemRed()), PilwickMood::surprised);
    EXPECT_EQ(PilwickMoods::forAlert(PilwickMoods::systemOrange()), PilwickMood::surprised);
    EXPECT_EQ(PilwickMoods::forAlert(QColor(10, 132, 255)), PilwickMood::idle);
}

} // namespace
} // namespace kuvo
