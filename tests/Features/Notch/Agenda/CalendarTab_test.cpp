// The calendar tab: what it shows for each link state, its relative times and Join window, what each
// click opens, and its pictures in every state under <build>/pictures/notch-calendar/.

#include "Fakes/FakeApplications.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeFolderWatches.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeWorkspace.h"
#include "Fakes/PictureInk.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/Agenda/CalendarTab.h"
#include "Support/Localization.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Feeds the tab through setLink, setEvents and setDeepLinks on a bridge that is never started, so
// no snapshot file takes part. The tab is divided into named parts, such as row:2, join:1, new and
// action, and target() gives the rectangle of a part, empty when it is not shown. Clicks, ink
// counts and colour checks go through those rectangles. There are two sources of time: the tab
// reads `now`, which stays at kNow, while the bridge has its own fake clock.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2027-01-15T08:00:00Z"), Qt::ISODate);

// Builds an event relative to kNow; a negative startSeconds means it has already begun, so -1800
// with 30 minutes ends exactly at kNow. Id 1 gets a long title, which puts a wide text into the
// rows that show it.
CalendarEvent eventAt(const QString& id, qint64 startSeconds, qint64 minutes, bool allDay = false,
                      std::optional<QUrl> meeting = std::nullopt,
                      QColor color = CalendarEvent::systemBlue()) {
    return {id,
            id == u"1" ? QStringLiteral("Design review with the whole product team")
                       : QStringLiteral("Event %1").arg(id),
            kNow.addSecs(startSeconds),
            kNow.addSecs(startSeconds + minutes * 60),
            allDay,
            color,
            meeting};
}

// Member order matters: the bridge is built from the fakes and the tab from the bridge. The tab
// gets its time through a lambda that reads `now` at each call.
class CalendarTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        tab.resize(545, 144); // the open panel's content area
    }
    // Clears the forced language, so it does not carry over to later tests in the same process.
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // The centre of an empty rectangle is still a point, so without the assertion a click on a
    // missing part could land on something else.
    void click(const QString& target) {
        const QRectF rect = tab.target(target);
        ASSERT_FALSE(rect.isEmpty()) << target.toStdString();
        QTest::mouseClick(&tab, Qt::LeftButton, {}, rect.center().toPoint());
    }
    // The tab drawn 18 pixels in on black, as written.
    QImage save(const QString& name) {
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/notch-calendar");
        QDir().mkpath(folder);
        // 36 is the 18-pixel margin on both sides: a tab of 545 by 144 gives a picture of 581 by
        // 180.
        QImage image(tab.size() + QSize(36, 36), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        // DrawChildren without DrawWindowBackground leaves the window background out, so the black
        // fill remains wherever the tab paints nothing. The ink counts rely on that.
        tab.render(&painter, QPoint(18, 18), QRegion(), QWidget::DrawChildren);
        // Painting has to be finished before the image is saved and handed back.
        painter.end();
        EXPECT_TRUE(image.save(folder + u'/' + name + QStringLiteral(".png")));
        return image;
    }
    // The ink inside the part of the tab `target` names; 0 when the tab has no such part.
    int inkOf(const QImage& picture, const QString& target) const {
        const QRectF rect = tab.target(target);
        return rect.isEmpty() ? 0 : PictureInk::count(picture, rect.translated(18, 18), Qt::black);
    }
    // The colour of the bar at the left of a row.
    QColor barOf(const QImage& picture, const QString& id) const {
        const QRectF row = tab.target(QStringLiteral("row:") + id);
        // One pixel in from the tab's left edge and at half the row's height, both shifted by the
        // margin.
        return picture.pixelColor(18 + 1, 18 + int(row.center().y()));
    }

    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeApplications applications;
    FakeWorkspace workspace;
    FakeFolderWatches folders;
    CalendarBridge bridge{CalendarBridgeServices{applications, workspace, folders, scheduler, clock}};
    QDateTime now = kNow;
    CalendarTab tab{bridge, [this] { return now; }};
};

// Has no fixture, so it sets and clears the language itself.
TEST(CalendarTabTexts, RelativeStartsAndTheJoinWindow) {
    Localization::setCurrentForTesting(AppLanguage::english);
    // At or after the start the text is "now", and any part of the first minute counts as "in 1
    // min". From then on the rest is cut off: 119 seconds is 1 minute, 7199 is 1 hour. Hours take
    // over at 3600.
    const std::pair<qint64, const char*> starts[] = {
        {-60, "now"},        {0, "now"},       {30, "in 1 min"}, {119, "in 1 min"}, {120, "in 2 min"},
        {3599, "in 59 min"}, {3600, "in 1 h"}, {7199, "in 1 h"}, {7200, "in 2 h"}};
    for (const auto& [seconds, text] : starts)
        EXPECT_EQ(CalendarTab::relative(kNow.addSecs(seconds), kNow), text) << seconds;

    const QUrl meeting(QStringLiteral("https://meet.example.com/x"));
    // Join needs a meeting link, a timed event and a moment from 15 minutes before the start until
    // the end. So 900 seconds ahead shows it and 901 does not; "c", begun ten minutes ago, shows
    // it, while "d" ends at this very moment and does not.
    const std::tuple<CalendarEvent, bool> joins[] = {
        {eventAt("a", 900, 30, false, meeting), true},  {eventAt("b", 901, 30, false, meeting), false},
        {eventAt("c", -600, 30, false, meeting), true}, {eventAt("d", -1800, 30, false, meeting), false},
        {eventAt("e", 60, 30, true, meeting), false},   {eventAt("f", 60, 30), false}};
    for (const auto& [event, shows] : joins)
        EXPECT_EQ(CalendarTab::showsJoin(event, kNow), shows) << event.id.toStdString();
    Localization::setCurrentForTesting(std::nullopt);
}

// The link state decides before the events do: notRunning comes with an event and still gives
// missingApplication. Only for ready do the events choose between list and empty.
TEST_F(CalendarTabTest, ContentByLinkState) {
    const std::tuple<AgendaLink, bool, CalendarTab::Content> cases[] = {
        {AgendaLink::notInstalled, false, CalendarTab::Content::missingApplication},
        {AgendaLink::notRunning, true, CalendarTab::Content::missingApplication},
        {AgendaLink::noAccess, false, CalendarTab::Content::missingApplication},
        {AgendaLink::ready, false, CalendarTab::Content::empty},
        {AgendaLink::ready, true, CalendarTab::Content::list}};
    for (const auto& [link, withEvents, content] : cases) {
        bridge.setLink(link);
        bridge.setEvents(withEvents ? std::vector<CalendarEvent>{eventAt("1", 600, 30)}
                                    : std::vector<CalendarEvent>{});
        EXPECT_EQ(tab.content(), content) << int(link);
    }
}

TEST_F(CalendarTabTest, ClicksOpenWhatTheyName) {
    bridge.setLink(AgendaLink::ready);
    bridge.setDeepLinks({QStringLiteral("evento"), QStringLiteral("novo")});
    std::vector<CalendarEvent> events;
    // Starts are 20 minutes apart, beginning with 1200 - 1800 = -600 seconds, so event 1 is still
    // running and offers Join.
    for (int i = 1; i <= 6; ++i)
        events.push_back(
            eventAt(QString::number(i), i * 1200 - 1800, 30, false,
                    i == 1 ? std::optional<QUrl>(QUrl(QStringLiteral("https://teams.microsoft.com/l/x")))
                           : std::nullopt));
    bridge.setEvents(events);
    EXPECT_FALSE(tab.target(QStringLiteral("row:4")).isEmpty());
    EXPECT_TRUE(tab.target(QStringLiteral("row:5")).isEmpty()); // four rows at most
    click(QStringLiteral("row:2"));
    // Event 1 must open its meeting here, not its page in the calendar application.
    click(QStringLiteral("join:1"));
    click(QStringLiteral("new"));
    ASSERT_EQ(workspace.opened.size(), 3u);
    EXPECT_EQ(workspace.opened[0].toEncoded(), "kuvoagenda://evento?id=2");
    EXPECT_EQ(workspace.opened[1].toEncoded(), "https://teams.microsoft.com/l/x");
    // The slot is counted from the tab's own time: 08:00 gives 08:30 to 09:30.
    EXPECT_EQ(workspace.opened[2].toEncoded(),
              "kuvoagenda://novo?inicio=2027-01-15T08:30:00Z&fim=2027-01-15T09:30:00Z");

    // Without the kinds: the start page, and no new-event button.
    bridge.setDeepLinks({});
    click(QStringLiteral("row:2"));
    EXPECT_EQ(workspace.opened.back().toEncoded(), "kuvoagenda://agenda");
    EXPECT_TRUE(tab.target(QStringLiteral("new")).isEmpty());
}

// Three clicks must end as two opened addresses and one launch by application id, so in one of the
// states the button starts the application instead of opening an address.
TEST_F(CalendarTabTest, MissingApplicationActions) {
    applications.entries.push_back(
        {QStringLiteral("com.kelvorand.kuvo.agenda"), QStringLiteral("Kuvo Agenda"), {}, {}});
    bridge.setLink(AgendaLink::notInstalled);
    click(QStringLiteral("action"));
    bridge.setLink(AgendaLink::notRunning);
    click(QStringLiteral("action"));
    bridge.setLink(AgendaLink::noAccess);
    click(QStringLiteral("action"));
    ASSERT_EQ(workspace.opened.size(), 2u);
    EXPECT_EQ(workspace.opened[0].path(), "/agenda");
    EXPECT_EQ(workspace.opened[1].toEncoded(), "kuvoagenda://agenda");
    EXPECT_EQ(applications.launched, std::vector<QString>{"com.kelvorand.kuvo.agenda"});
}

// One tab goes through the states in turn, and events and link kinds stay set until replaced, so
// the order of the steps matters. The ink limits are low bounds that show something was drawn;
// they do not fix the exact look.
TEST_F(CalendarTabTest, Pictures) {
    const QUrl meeting(QStringLiteral("https://meet.example.com/x"));
    bridge.setLink(AgendaLink::ready);
    bridge.setDeepLinks({QStringLiteral("evento"), QStringLiteral("novo")});
    // The all-day event begins eight hours back, at midnight UTC. Event 1 starts in four minutes
    // and has a meeting, so it is inside its Join window.
    bridge.setEvents({eventAt("all", -28800, 24 * 60, true, meeting, QColor(48, 209, 88)),
                      eventAt("1", 240, 45, false, meeting),
                      eventAt("2", 3000, 60, false, std::nullopt, QColor(255, 159, 10)),
                      eventAt("3", 9000, 30, false, std::nullopt, QColor(191, 90, 242)),
                      eventAt("4", 12000, 30), eventAt("5", 15000, 30)});
    const QImage list = save(QStringLiteral("list"));
    EXPECT_EQ(list.size(), QSize(545 + 36, 144 + 36));
    // Rows in order, each with its colour at the left and its title and times across.
    EXPECT_EQ(barOf(list, QStringLiteral("all")), QColor(48, 209, 88));
    EXPECT_EQ(barOf(list, QStringLiteral("2")), QColor(255, 159, 10));
    EXPECT_LT(tab.target(QStringLiteral("row:all")).top(), tab.target(QStringLiteral("row:1")).top());
    for (const QString& id : {QStringLiteral("all"), QStringLiteral("1"), QStringLiteral("2")})
        EXPECT_GT(inkOf(list, QStringLiteral("row:") + id), 300) << id.toStdString();
    // The Join capsule is filled, and the new-event line is drawn at the foot.
    const QRectF join = tab.target(QStringLiteral("join:1"));
    // More than 60 percent of the rectangle must differ from black: of 50 by 20 pixels, over 600.
    EXPECT_GT(inkOf(list, QStringLiteral("join:1")), int(join.width() * join.height() * 0.6));
    EXPECT_GT(inkOf(list, QStringLiteral("new")), 50);
    EXPECT_GT(tab.target(QStringLiteral("new")).top(), tab.target(QStringLiteral("row:2")).bottom());

    bridge.setDeepLinks({});
    save(QStringLiteral("list-no-new-event"));
    EXPECT_TRUE(tab.target(QStringLiteral("new")).isEmpty());

    bridge.setEvents({});
    const QImage emptyNoNew = save(QStringLiteral("empty-no-new-event"));
    EXPECT_TRUE(tab.target(QStringLiteral("row:all")).isEmpty());
    // The message is looked for in the whole tab area, without the margin, rather than in a named
    // part.
    EXPECT_GT(PictureInk::count(emptyNoNew, QRect(18, 18, 545, 144), Qt::black), 300) << "the empty message";
    bridge.setDeepLinks({QStringLiteral("novo")});
    const QImage empty = save(QStringLiteral("empty"));
    EXPECT_GT(inkOf(empty, QStringLiteral("new")), 50);
    // "novo" was offered just before, so these states must hide the new-event part even after it
    // has been on show.
    for (const auto& [link, name] :
         {std::pair{AgendaLink::notInstalled, "not-installed"},
          std::pair{AgendaLink::notRunning, "not-running"}, std::pair{AgendaLink::noAccess, "no-access"}}) {
        bridge.setLink(link);
        const QImage missing = save(QString::fromLatin1(name));
        EXPECT_GT(inkOf(missing, QStringLiteral("action")), 100) << name;
        EXPECT_TRUE(tab.target(QStringLiteral("new")).isEmpty()) << name;
    }
}

} // namespace
} // namespace kuvo
