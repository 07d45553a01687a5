// The calendar link in the real program on the virtual desktop: no desktop entry, an entry with nobody on
// the session bus, a stand-in that takes the application's name (the folder appears for the owner alone and
// a snapshot written there is read), and snapshots that must not stall the program (a FIFO, a file past
// the cap). Then the links themselves, through xdg-open to a handler registered in the test's XDG folders.

#include "DesktopSupport.h"

#include "Features/Notch/Agenda/AgendaDeepLink.h"
#include "Features/Notch/Agenda/MeetingLink.h"
#include "Platform/Linux/LogindSystemSleep.h"
#include "Platform/Linux/XdgApplications.h"
#include "Platform/Linux/XdgWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

const QString kAgendaName = QStringLiteral("com.kelvorand.kuvo.agenda");

// Missing parent folders are made first, and a second write to the same path replaces the first. A
// failed ASSERT_TRUE leaves only this helper: the test is marked as failed, but its caller carries
// on.
void agendaWrite(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Whether the program still answers on the session bus within 3 s.
bool programAnswers() {
    // The run's limit of 4 s outlasts the 3 s reply timeout, so with a silent program dbus-send
    // gives up by itself before it is cut off.
    return desktop::run(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--reply-timeout=3000"),
                         QStringLiteral("--dest=com.kelvorand.kuvo.control"), QStringLiteral("/"),
                         QStringLiteral("org.freedesktop.DBus.Peer.Ping")},
                        4s)
        .ok();
}

// The tests follow the program from outside, through its log, its folder and the session bus.
// `app` is declared after `root`, so the process object is destroyed before its temporary folder
// is removed.
struct AgendaDesktop : ::testing::Test {
    QTemporaryDir root;
    QProcessEnvironment environment;
    std::unique_ptr<desktop::AppProcess> app;
    QString folder;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        environment = desktop::isolatedEnvironment(root.path());
        // started() and state() wait for messages of this category, so its info level is turned on
        // whatever the default.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("com.kelvorand.kuvo.control.agenda.info=true"));
        agendaWrite(environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                        QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json"),
                    R"({"didFinishOnboarding": true})");
        // Only worked out here, never created: the tests take its existence as proof that the
        // program made it.
        folder = environment.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Kuvo/Agenda");
    }
    // Call it before start(), so that the entry is there when the program first looks. Exec names
    // `true`, which does nothing if it is run.
    void installEntry() {
        agendaWrite(environment.value(QStringLiteral("XDG_DATA_HOME")) +
                        QStringLiteral("/applications/com.kelvorand.kuvo.agenda.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Kuvo Agenda\nExec=true\n");
    }
    // Kept apart from SetUp so that a test can first decide whether the entry exists.
    void start() {
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        // The snapshot's troubles are logged as errors, which these tests expect.
        app->allowWarning(QRegularExpression(QStringLiteral("sem acesso ao retrato|retrato em formato")));
    }
    // The bridge logs its start right before its first reload, in the same call.
    bool started() { return app->waitForLog(QRegularExpression(QStringLiteral("agenda: start")), 15s); }
    // `name` goes into the regular expression as it stands, so it must hold no special characters.
    bool state(const char* name) {
        return app->waitForLog(QRegularExpression(QStringLiteral("estado: ") + QString::fromLatin1(name)),
                               15s);
    }
};

// The folder is checked only once the state is logged; before that, its absence would prove
// nothing.
TEST_F(AgendaDesktop, WithoutADesktopEntryNothingIsMade) {
    start();
    ASSERT_TRUE(state("notInstalled")) << app->log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(AgendaDesktop, AnEntryWithNobodyOnTheBusIsClosed) {
    installEntry();
    start();
    // The bridge begins as closed, so it logs no change of state here.
    ASSERT_TRUE(started()) << app->log().toStdString();
    EXPECT_FALSE(app->log().contains(QStringLiteral("estado:"))) << app->log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(AgendaDesktop, TheApplicationTakingItsNameIsFollowedAndItsSnapshotRead) {
    installEntry();
    start();
    ASSERT_TRUE(started()) << app->log().toStdString();

    desktop::ChildProcess standIn;
    // "owned" is printed only after request_name returns, and flushed because output to a pipe is
    // otherwise held back. The main loop then keeps the process, and with it the name, alive.
    standIn.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import dbus, dbus.mainloop.glib\n"
                                              "from gi.repository import GLib\n"
                                              "dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)\n"
                                              "bus = dbus.SessionBus()\n"
                                              "bus.request_name('%1')\n"
                                              "print('owned', flush=True)\n"
                                              "GLib.MainLoop().run()\n")
                                   .arg(kAgendaName)});
    // Waiting for that line means the folder's 3 s are counted from when the name is taken, not
    // from Python's start.
    ASSERT_TRUE(standIn.waitForReadyRead(10000)) << standIn.readAllStandardError().toStdString();
    ASSERT_TRUE(desktop::waitUntil([&] { return QFileInfo(folder).isDir(); }, 3s))
        << app->log().toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; 0700 leaves the group and
    // others with nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_TRUE(state("noAccess"));

    // An empty list of events is still a snapshot that can be read, so it is enough for "ready".
    agendaWrite(folder + QStringLiteral("/agenda-snapshot.json"),
                R"({"version":1,"generatedAt":"2025-03-04T08:00:00Z","events":[],"links":["novo"]})");
    EXPECT_TRUE(state("ready")) << app->log().toStdString();

    // A FIFO nobody writes to, then a file past the cap: refused, and the program keeps answering.
    QFile::remove(folder + QStringLiteral("/agenda-snapshot.json"));
    // A plain open of a FIFO for reading blocks until a writer comes, which would hang the reader
    // here. Mode 0600 lets the owner read it, so permissions are not what refuses it. The old file
    // had to go first, since mkfifo fails on an existing path.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/agenda-snapshot.json")).constData(), 0600),
              0);
    EXPECT_TRUE(state("noAccess")) << app->log().toStdString();
    EXPECT_TRUE(programAnswers());
    // The FIFO must be removed before the write: opening it for writing would block the test
    // itself until someone reads.
    QFile::remove(folder + QStringLiteral("/agenda-snapshot.json"));
    // 4,194,305 spaces, one byte more than 4 MiB.
    agendaWrite(folder + QStringLiteral("/agenda-snapshot.json"), QByteArray(4 * 1024 * 1024 + 1, ' '));
    EXPECT_TRUE(app->waitForLog(QRegularExpression(QStringLiteral("AgendaSnapshot.TooLarge")), 15s))
        << app->log().toStdString();
    EXPECT_TRUE(programAnswers());

    // The bus releases the name when its owner disconnects. The entry is still installed, so the
    // state is "notRunning" and not "notInstalled".
    standIn.stop();
    EXPECT_TRUE(state("notRunning"));
}

// The links go through xdg-open to the handler the test's XDG folders name, which records its argument.
struct AgendaLinksDesktop : ::testing::Test {
    // xdg-utils' scripts split paths on blanks, so the folder has none.
    QTemporaryDir root{QStringLiteral("/tmp/kuvo-agenda-links-XXXXXX")};
    QString record;
    // A variable that was not set is kept as a null value, which TearDown turns back into unset.
    QMap<QString, QByteArray> saved;

    void SetUp() override {
        // Should SetUp end here, `saved` is still empty and TearDown changes no variable.
        KUVO_REQUIRE(QFileInfo::exists(QStringLiteral("/usr/bin/xdg-open")), "needs xdg-open (xdg-utils)");
        record = root.filePath(QStringLiteral("opened.txt"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CURRENT_DESKTOP", "DE"}) {
            saved.insert(QString::fromLatin1(name), qgetenv(name));
        }
        // These change the test process itself, since the workspace object lives in it and the
        // programs it starts inherit its environment.
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
        // xdg-open uses these, among other signs, to recognise a desktop and hand the link to that
        // desktop's own opener instead of reading mimeapps.list itself.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DE");
        handler(QStringLiteral("recorder"), QStringLiteral("kuvoagenda"));
    }
    void TearDown() override {
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().toLatin1().constData());
            else
                qputenv(it.key().toLatin1().constData(), it.value());
        }
    }
    // An entry that appends its one argument, as given, to the record, registered for `scheme`. Its Exec
    // names a script: xdg-open splits Exec lines on blanks, quotes or not.
    void handler(const QString& id, const QString& scheme) {
        const QString script = root.filePath(QStringLiteral("record"));
        // Entries share one script, so links of every scheme registered here land in the same
        // record.
        if (!QFileInfo::exists(script)) {
            agendaWrite(script,
                        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(record).toUtf8());
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // arg() replaces only numbered markers, so %u stays for xdg-open to fill with the link.
        // With "teams" and "msteams", this writes teams.desktop and the list gains
        // "x-scheme-handler/msteams=teams.desktop".
        agendaWrite(root.filePath(QStringLiteral("data/applications/%1.desktop").arg(id)),
                    QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %u\n")
                        .arg(id, script)
                        .toUtf8());
        QFile list(root.filePath(QStringLiteral("config/mimeapps.list")));
        // Asked before the open, because Append creates the file. The group header is thus written
        // once, and later handlers add their lines below it.
        const bool fresh = !list.exists();
        QDir().mkpath(root.filePath(QStringLiteral("config")));
        ASSERT_TRUE(list.open(QIODevice::Append));
        if (fresh) list.write("[Default Applications]\n");
        list.write(QStringLiteral("x-scheme-handler/%1=%2.desktop\n").arg(scheme, id).toUtf8());
    }
    // The handler runs in another process, so the record is polled. `count` is the total since the
    // test began, not the number of new lines. After 10 s it returns what there is, so callers use
    // value(), which gives an empty string for a missing line.
    QStringList recorded(int count) {
        QStringList lines;
        desktop::waitUntil(
            [&] {
                QFile file(record);
                lines = file.open(QIODevice::ReadOnly)
                            ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                            : QStringList();
                return lines.size() >= count;
            },
            10s);
        return lines;
    }
};

// Each link's line is awaited before the next link is opened, which fixes the order of the record.
TEST_F(AgendaLinksDesktop, DeepLinksReachTheHandlerAsOneArgument) {
    LogindSystemSleep sleep;
    XdgWorkspace workspace(sleep);
    const QSet<QString> all{QStringLiteral("evento"), QStringLiteral("novo")};
    // The plus sign must arrive as %2B, since many readers of a query take a bare "+" for a space.
    AgendaDeepLink::event(QStringLiteral("a+b")).open(workspace, all);
    ASSERT_EQ(recorded(1).value(0), "kuvoagenda://evento?id=a%2Bb");
    AgendaDeepLink::newEvent(QDateTime::fromString(QStringLiteral("2025-03-04T13:30:00Z"), Qt::ISODate),
                             QDateTime::fromString(QStringLiteral("2025-03-04T14:30:00Z"), Qt::ISODate))
        .open(workspace, all);
    ASSERT_EQ(recorded(2).value(1), "kuvoagenda://novo?inicio=2025-03-04T13:30:00Z&fim=2025-03-04T14:30:00Z");
    AgendaDeepLink::newEvent(std::nullopt, std::nullopt).open(workspace, all);
    ASSERT_EQ(recorded(3).value(2), "kuvoagenda://novo");
    // The set lacks "evento", so the link falls back to the plain agenda address and the id is not
    // sent at all.
    AgendaDeepLink::event(QStringLiteral("x; rm -rf ~ & $(id) `id`"))
        .open(workspace, {QStringLiteral("novo")});
    ASSERT_EQ(recorded(4).value(3), "kuvoagenda://agenda");
    AgendaDeepLink::event(QStringLiteral("x; rm -rf ~ & $(id) `id` \"'")).open(workspace, all);
    // The script records only its first argument, so a link split on a blank would arrive cut
    // short. The id is compared after decoding, which leaves the exact escaping open.
    const QUrl received(recorded(5).value(4));
    EXPECT_EQ(QUrlQuery(received).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded),
              QStringLiteral("x; rm -rf ~ & $(id) `id` \"'"));
}

TEST_F(AgendaLinksDesktop, TeamsLinksGoToItsApplicationOnlyWhenOneHandlesItsScheme) {
    XdgApplications applications;
    LogindSystemSleep sleep;
    XdgWorkspace workspace(sleep);
    const QUrl teams(QStringLiteral("https://teams.microsoft.com/l/meetup-join/1"));
    EXPECT_FALSE(MeetingLink::teamsInstalled(applications));
    handler(QStringLiteral("teams"), QStringLiteral("msteams"));
    // Built after the registration, so the answer does not depend on whether the earlier object
    // notices files added later.
    XdgApplications reread;
    EXPECT_TRUE(MeetingLink::teamsInstalled(reread));
    MeetingLink::open(teams, workspace, reread);
    const QStringList lines = recorded(1);
    // Only the scheme changes; host and path are kept.
    EXPECT_EQ(lines.value(0), "msteams://teams.microsoft.com/l/meetup-join/1");
}

} // namespace
} // namespace kuvo
