// The calendar bridge on a fake clock and scheduler: the link states as the calendar application comes
// and goes, the snapshot folder and its watch, today's events, reminders, the day change and new events.

#include "Fakes/FakeApplications.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeFolderWatches.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeWorkspace.h"
#include "Fakes/HostileFiles.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/Agenda/Rfc3339.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Drives one CalendarBridge with fakes for the application list, the workspace, folder watches,
// timers and time, while the snapshot itself is a real file under a temporary home. A test puts
// the application in place, writes a snapshot stamped relative to the bridge's own clock, then
// lets a trigger reach the bridge: start, refresh, a folder change, a wake, a launch or a timer.
// Results are read back through link(), events(), deepLinks() and the reminder ids gathered by the
// callback from SetUp. Time moves only through the scheduler, so a file must be written before the
// advance that should find it.
const QString kAgendaId = QStringLiteral("com.kelvorand.kuvo.agenda");

// One event of a written snapshot. Tests fill it by position, so the member order matters: {id,
// start} is a timed half-hour event, {id, start, 59} one that ends 59 minutes after its start.
struct SnapshotEvent {
    QString id;
    QDateTime start;
    qint64 minutes = 30;
    bool allDay = false;
    QString title = QStringLiteral("Event");
};

class CalendarBridgeTest : public ::testing::Test {
protected:
    // The fixture's members, the bridge included, are built before SetUp runs, so the data folder
    // is redirected here, before a test first calls start or refresh. The fixed UTC zone keeps day
    // limits independent of the machine's zone.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        previousData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        bridge.timeZone = [] { return QTimeZone::utc(); };
        bridge.onReminder = [this](const CalendarEvent& event) { reminders << event.id; };
    }
    // Stops the bridge while the temporary home and the fakes still exist; googletest destroys the
    // fixture's members only after TearDown.
    void TearDown() override {
        bridge.stop();
        qputenv("XDG_DATA_HOME", previousData);
    }

    // Asks the bridge for the time, so offsets in a snapshot are measured from the same moment the
    // bridge compares them with.
    QDateTime now() const { return bridge.clock(); }
    void install() { applications.entries.push_back({kAgendaId, QStringLiteral("Kuvo Agenda"), {}, {}}); }
    // Marks the application as running without a launch signal, so start has to find that out by
    // itself.
    void installAndRun() {
        install();
        workspace.running.insert(kAgendaId);
    }
    QString folder() const { return home.path() + QStringLiteral("/Kuvo/Agenda"); }
    QString file() const { return folder() + QStringLiteral("/agenda-snapshot.json"); }

    static QString date(const QDateTime& moment) { return Rfc3339::formatUtc(moment.toMSecsSinceEpoch()); }
    // Writes a version 1 snapshot, by default made now and offering both link kinds. Ids and
    // titles enter the JSON unescaped, so they must hold no quotes or backslashes.
    void writeSnapshot(const std::vector<SnapshotEvent>& events,
                       const QString& links = QStringLiteral(R"(["evento","novo"])"),
                       std::optional<QDateTime> generatedAt = std::nullopt) {
        QString list;
        for (const SnapshotEvent& event : events) {
            if (!list.isEmpty()) list += u',';
            list +=
                QStringLiteral(
                    R"({"id":"%1","title":"%2","start":"%3","end":"%4","isAllDay":%5,"colorHex":"#ff0000"})")
                    .arg(event.id, event.title, date(event.start),
                         date(event.start.addSecs(event.minutes * 60)),
                         event.allDay ? QStringLiteral("true") : QStringLiteral("false"));
        }
        // One arg call with three values fills the placeholders in a single pass, so a percent
        // sign inside the finished event list is not taken for a placeholder.
        writeFile(QStringLiteral(R"({"version":1,"generatedAt":"%1","events":[%2],"links":%3})")
                      .arg(date(generatedAt.value_or(now())), list, links)
                      .toUtf8());
    }
    // Makes the folder too, for tests that write before the bridge has started. A failed assertion
    // leaves only this helper, not the calling test. The file is closed, and so flushed, when
    // `out` goes out of scope.
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(folder());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    QStringList shownIds() const {
        QStringList ids;
        for (const CalendarEvent& event : bridge.events())
            ids << event.id;
        return ids;
    }

    QTemporaryDir home;
    QByteArray previousData;
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeApplications applications;
    FakeWorkspace workspace;
    FakeFolderWatches folders;
    // Declared after the fakes it is given, so they are built before it and outlive it.
    CalendarBridge bridge{CalendarBridgeServices{applications, workspace, folders, scheduler, clock}};
    QStringList reminders;
};

TEST_F(CalendarBridgeTest, NotInstalledCreatesNoFolder) {
    bridge.start();
    EXPECT_EQ(bridge.link(), AgendaLink::notInstalled);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(folders.created, 0);
}

TEST_F(CalendarBridgeTest, LaunchOfTheApplicationReloadsAtOnceAndTwoSecondsLater) {
    install();
    bridge.start();
    EXPECT_EQ(bridge.link(), AgendaLink::notRunning);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(workspace.watched.contains(kAgendaId));

    workspace.launch(kAgendaId);
    // Running without a snapshot yet: the folder is made for the owner alone and watched.
    EXPECT_EQ(bridge.link(), AgendaLink::noAccess);
    // The struct keyword is needed because stat also names the function called below.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the nine permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(folders.isWatching(folder()));

    // No folder change is reported after this write, so only the reload two seconds after the
    // launch can find the file.
    writeSnapshot({});
    scheduler.advance(2s);
    EXPECT_EQ(bridge.link(), AgendaLink::ready);
    EXPECT_EQ(bridge.deepLinks(), (QSet<QString>{"evento", "novo"}));

    // The file is still on disk, yet its link kinds must go once the application has quit.
    workspace.terminate(kAgendaId);
    EXPECT_EQ(bridge.link(), AgendaLink::notRunning);
    EXPECT_TRUE(bridge.deepLinks().isEmpty());
}

TEST_F(CalendarBridgeTest, AWrittenSnapshotIsReadThroughTheFolderWatch) {
    installAndRun();
    bridge.start();
    EXPECT_EQ(bridge.link(), AgendaLink::noAccess);
    writeSnapshot({{QStringLiteral("a"), now().addSecs(3600)}});
    folders.change(folder());
    EXPECT_EQ(bridge.link(), AgendaLink::ready);
    EXPECT_EQ(shownIds(), QStringList{"a"});
    // A watch fails only quietly: the next trigger still reads.
    bridge.stop();
    // With the watch failing, start itself has to read the file left from before; no folder change
    // is reported here.
    folders.failure = QStringLiteral("Permission denied");
    bridge.start();
    EXPECT_EQ(bridge.link(), AgendaLink::ready);
}

TEST_F(CalendarBridgeTest, UnreadableSnapshotsEmptyEventsAndLinkKinds) {
    installAndRun();
    writeSnapshot({{QStringLiteral("a"), now().addSecs(3600)}});
    bridge.start();
    ASSERT_EQ(bridge.events().size(), 1u);

    // Another version refuses the whole file, and what was read before is cleared rather than
    // kept.
    writeFile(R"({"version":2,"generatedAt":"2025-03-04T08:00:00Z","events":[]})");
    bridge.refresh();
    EXPECT_EQ(bridge.link(), AgendaLink::noAccess);
    EXPECT_TRUE(bridge.events().empty());
    EXPECT_TRUE(bridge.deepLinks().isEmpty());

    // One byte over the limit is refused whatever it holds; exactly the limit is read.
    QByteArray big =
        R"({"version":1,"generatedAt":")" + date(now()).toUtf8() + R"(","events":[],"links":["novo"],"x":")";
    // The 2 leaves room for the closing quote and brace. With 80 bytes so far and a limit of 1000,
    // 918 letters and those two bytes would make exactly 1000.
    big += QByteArray(AgendaSnapshot::sizeLimit - big.size() - 2, 'x') + "\"}";
    ASSERT_EQ(big.size(), AgendaSnapshot::sizeLimit);
    writeFile(big);
    bridge.refresh();
    EXPECT_EQ(bridge.link(), AgendaLink::ready);
    // The extra byte is white space after the JSON, so the text stays valid and the size alone
    // decides.
    writeFile(big + " ");
    bridge.refresh();
    EXPECT_EQ(bridge.link(), AgendaLink::noAccess);

    // A FIFO without a writer would block a plain read for ever.
    QFile::remove(file());
    ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    bridge.refresh();
    EXPECT_EQ(bridge.link(), AgendaLink::noAccess);
}

// The snapshot is the calendar application's file: whatever is found there is refused without a wait,
// shows no events and is left exactly as it was.
TEST_F(CalendarBridgeTest, AHostileSnapshotShowsNoEventsAndIsLeftAlone) {
    installAndRun();
    writeSnapshot({{QStringLiteral("a"), now().addSecs(3600)}});
    QFile good(file());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const std::string sample = good.readAll().toStdString();
    good.close();
    bridge.start();
    for (const HostileFile& hostile : hostileFiles()) {
        SCOPED_TRACE(hostile.name);
        const std::string path = QFile::encodeName(file()).toStdString();
        // Each round starts with a good file and one event on show, so the empty list below is
        // owed to this refusal and not left over from the round before.
        writeSnapshot({{QStringLiteral("a"), now().addSecs(3600)}});
        bridge.refresh();
        ASSERT_EQ(bridge.events().size(), 1u);
        QFile::remove(file());
        hostile.make(path, sample);
        const PathState before = stateOf(path);
        {
            // The guard lives only for this refresh; the checks and the removal below run after it
            // is gone.
            const Unprivileged reader(hostile.denied);
            bridge.refresh();
        }
        EXPECT_EQ(bridge.link(), AgendaLink::noAccess);
        EXPECT_TRUE(bridge.events().empty());
        EXPECT_EQ(stateOf(path), before);
        // Removed, never opened or changed through: one of them is a link to a device.
        ::rmdir(path.c_str());
        ::unlink(path.c_str());
    }
}

// The event lies an hour ahead and would show in a fresh file; the stamp of two days ago hides it.
// "novo" still counts, which is why an event can be created.
TEST_F(CalendarBridgeTest, AnOldSnapshotKeepsItsLinkKindsButShowsNoEvents) {
    installAndRun();
    writeSnapshot({{QStringLiteral("a"), now().addSecs(3600)}}, QStringLiteral(R"(["novo"])"),
                  now().addDays(-2));
    bridge.start();
    EXPECT_EQ(bridge.link(), AgendaLink::ready);
    EXPECT_TRUE(bridge.events().empty());
    EXPECT_TRUE(bridge.canCreateEvent());
}

// At 08:00 seven timed events lie ahead, from 09:00 to 15:00, written latest first so that the
// order shown cannot come from the file. The all-day event takes the first of six places and
// leaves five. upcoming() holds these eight, without the one that ended a minute ago and
// tomorrow's. Eight hours later it is 16:00, past the last reminder at 14:55.
TEST_F(CalendarBridgeTest, SixOfTodaysRemainingEventsAreShownAllSevenReminded) {
    installAndRun();
    std::vector<SnapshotEvent> events;
    for (int i = 7; i >= 1; --i)
        events.push_back({QString::number(i), now().addSecs(i * 3600)});
    events.push_back({QStringLiteral("ended"), now().addSecs(-3600), 59});
    events.push_back({QStringLiteral("allday"), now().addSecs(-7 * 3600), 24 * 60, true});
    events.push_back({QStringLiteral("tomorrow"), now().addDays(1)});
    writeSnapshot(events);
    bridge.start();
    EXPECT_EQ(shownIds(), (QStringList{"allday", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(bridge.upcoming().size(), 8u);
    scheduler.advance(8h);
    EXPECT_EQ(reminders, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
}

// "soon" starts in 180 seconds, inside the five minutes, so it is due at once. "later" starts in
// 600 and is due at 300: silent at 299, reminded one second on.
TEST_F(CalendarBridgeTest, RemindersFireFiveMinutesAheadOrAtOnce) {
    installAndRun();
    writeSnapshot(
        {{QStringLiteral("soon"), now().addSecs(180)}, {QStringLiteral("later"), now().addSecs(600)}});
    bridge.start();
    scheduler.runDue();
    EXPECT_EQ(reminders, QStringList{"soon"});
    scheduler.advance(299s);
    EXPECT_EQ(reminders, QStringList{"soon"});
    scheduler.advance(1s);
    EXPECT_EQ(reminders, (QStringList{"soon", "later"}));
    // Seen again, neither is reminded twice.
    bridge.refresh();
    scheduler.advance(1min);
    EXPECT_EQ(reminders.size(), 2);
}

// The reminder is due at 300 seconds. It is switched off at 120 and checked at 360, so its time
// passes in silence. Switched on again, the start is only 240 seconds away and the reminder fires
// at once.
TEST_F(CalendarBridgeTest, SwitchingRemindersOffCancelsAndOnAgainReschedules) {
    installAndRun();
    writeSnapshot({{QStringLiteral("e"), now().addSecs(600)}});
    bridge.start();
    scheduler.advance(2min);
    bridge.setReminderEnabled(false);
    scheduler.advance(4min);
    EXPECT_TRUE(reminders.isEmpty());
    bridge.setReminderEnabled(true);
    scheduler.runDue();
    EXPECT_EQ(reminders, QStringList{"e"});
}

// Beta is written first, so "a" before "b" shows that the bridge sorts. The move puts the start at
// 1800 seconds and its reminder at 1500, exactly where 5 and 20 minutes lead. The known id is
// reminded again because its start changed.
TEST_F(CalendarBridgeTest, EqualStartsAreRemindedInOrderAndAMovedEventAgain) {
    installAndRun();
    const QDateTime start = now().addSecs(600);
    writeSnapshot({{QStringLiteral("b"), start, 30, false, QStringLiteral("Beta")},
                   {QStringLiteral("a"), start, 30, false, QStringLiteral("Alpha")}});
    bridge.start();
    scheduler.advance(5min);
    EXPECT_EQ(reminders, (QStringList{"a", "b"}));

    writeSnapshot({{QStringLiteral("a"), start.addSecs(1200), 30, false, QStringLiteral("Alpha")}});
    folders.change(folder());
    scheduler.advance(20min);
    EXPECT_EQ(reminders, (QStringList{"a", "b", "a"}));
}

// start is never called: refresh alone reads the file and sets the link, but no reminder may
// follow from it.
TEST_F(CalendarBridgeTest, NothingIsRemindedWhileStoppedOrForAllDayEvents) {
    installAndRun();
    writeSnapshot(
        {{QStringLiteral("all"), now().addSecs(600), 60, true}, {QStringLiteral("t"), now().addSecs(600)}});
    bridge.refresh();
    scheduler.advance(10min);
    EXPECT_TRUE(reminders.isEmpty());
    EXPECT_EQ(bridge.link(), AgendaLink::ready);
}

// Sixteen hours lead to midnight. The file, unchanged since 08:00, is still recent enough to show
// events, and the all-day event that ends at that very moment is gone.
TEST_F(CalendarBridgeTest, MidnightReloadsTheDay) {
    installAndRun();
    // 08:00 UTC: an all-day event of today, and one tomorrow at 09:00.
    const QDateTime today = now().date().startOfDay(QTimeZone::utc());
    writeSnapshot({{QStringLiteral("today"), today, 24 * 60, true},
                   {QStringLiteral("tomorrow"), today.addSecs(33 * 3600)}});
    bridge.start();
    EXPECT_EQ(shownIds(), QStringList{"today"});
    scheduler.advance(16h);
    EXPECT_EQ(shownIds(), QStringList{"tomorrow"});
}

// The snapshot is written after start and no folder change is reported, so the wake signal alone
// brings the event in.
TEST_F(CalendarBridgeTest, WakeReloads) {
    installAndRun();
    bridge.start();
    writeSnapshot({{QStringLiteral("a"), now().addSecs(3600)}});
    Q_EMIT workspace.didWake();
    EXPECT_EQ(shownIds(), QStringList{"a"});
}

// A slot starts at the next full or half hour strictly after the given time and lasts an hour:
// 10:29:59 gives 10:30, but 10:30:00 gives 11:00. 23:45 rolls over to the next date.
TEST_F(CalendarBridgeTest, NewEventSlots) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"2025-03-04T10:29:59Z", "2025-03-04T10:30:00Z", "2025-03-04T11:30:00Z"},
        {"2025-03-04T10:00:00Z", "2025-03-04T10:30:00Z", "2025-03-04T11:30:00Z"},
        {"2025-03-04T10:30:00Z", "2025-03-04T11:00:00Z", "2025-03-04T12:00:00Z"},
        {"2025-03-04T10:59:30Z", "2025-03-04T11:00:00Z", "2025-03-04T12:00:00Z"},
        {"2025-03-04T23:45:00Z", "2025-03-05T00:00:00Z", "2025-03-05T01:00:00Z"},
    };
    for (const auto& [at, start, end] : cases) {
        const auto slot =
            CalendarBridge::newEventSlot(QDateTime::fromString(at, Qt::ISODate), QTimeZone::utc());
        EXPECT_EQ(Rfc3339::formatUtc(slot.first.toMSecsSinceEpoch()), start) << at;
        EXPECT_EQ(Rfc3339::formatUtc(slot.second.toMSecsSinceEpoch()), end) << at;
    }
}

// The same moment is used twice and only the offered link kinds differ. Without "novo" the start
// page opens and the times are dropped.
TEST_F(CalendarBridgeTest, CreateEventOpensTheNewEventLinkOrTheStartPage) {
    installAndRun();
    writeSnapshot({});
    bridge.start();
    bridge.createEvent(QDateTime::fromString(QStringLiteral("2025-03-04T23:45:00Z"), Qt::ISODate));
    writeSnapshot({}, QStringLiteral(R"(["evento"])"));
    bridge.refresh();
    bridge.createEvent(QDateTime::fromString(QStringLiteral("2025-03-04T23:45:00Z"), Qt::ISODate));
    ASSERT_EQ(workspace.opened.size(), 2u);
    EXPECT_EQ(workspace.opened[0].toEncoded(),
              "kuvoagenda://novo?inicio=2025-03-05T00:00:00Z&fim=2025-03-05T01:00:00Z");
    EXPECT_EQ(workspace.opened[1].toEncoded(), "kuvoagenda://agenda");
}

// Everything needed for reading is in place, so the empty list shows that start and refresh both
// hold back after sample mode is entered.
TEST_F(CalendarBridgeTest, SampleModeReadsNothing) {
    installAndRun();
    writeSnapshot({{QStringLiteral("a"), now().addSecs(3600)}});
    bridge.enterSampleMode();
    bridge.setLink(AgendaLink::ready);
    bridge.start();
    bridge.refresh();
    EXPECT_FALSE(bridge.isRunning());
    EXPECT_TRUE(bridge.events().empty());
    EXPECT_EQ(folders.created, 0);
}

} // namespace
} // namespace kuvo
