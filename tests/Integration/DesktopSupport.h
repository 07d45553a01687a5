#pragma once

// Helpers for the end-to-end tests that run on the virtual desktop of scripts/with-desktop: running
// commands, starting the real executable and looking at the X server's windows.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace kuvo::desktop {

using namespace std::chrono_literals;

// True when a display is there to test against (DISPLAY set, as scripts/with-desktop does).
bool haveDesktop();

// True under scripts/with-desktop (KUVO_DESKTOP set), which starts every service these tests use: then a
// missing one is a fault of the run, not a reason to skip.
bool underScriptedDesktop();

// Skips the calling test when `condition` does not hold, or fails it under scripts/with-desktop. For
// test bodies and SetUp.
#define KUVO_REQUIRE(condition, why)                                                                         \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            if (::kuvo::desktop::underScriptedDesktop())                                                     \
                FAIL() << why << " (under scripts/with-desktop)";                                            \
            else                                                                                             \
                GTEST_SKIP() << why;                                                                         \
        }                                                                                                    \
    } while (false)

#define KUVO_REQUIRE_DESKTOP() KUVO_REQUIRE(::kuvo::desktop::haveDesktop(), "needs a display")

// A process a test starts that cannot outlive the test: the kernel kills it when the test process ends,
// however it ends, and the object stops and reaps it when it goes. Start it from the main thread: the
// kernel follows the thread that started it.
class ChildProcess : public QProcess {
public:
    ChildProcess();
    ~ChildProcess() override;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Asks it to end (SIGTERM) and kills it when it has not ended within `grace`.
    void stop(std::chrono::milliseconds grace = 5s);
};

// A session bus of the test's own, on which nothing is started behind its back; gone with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    // The bus answers at `address`.
    bool ready() const { return ready_; }
    const QString& address() const { return address_; }
    // A folder of the bus's, without spaces, for other files of the test.
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QString address_;
    ChildProcess daemon_;
    bool ready_ = false;
};

// The entry titled `text` of `menu` or of one of its submenus, depth first; null when there is none.
QAction* menuAction(const QMenu& menu, const QString& text);

// Runs the event loop until `done` holds or `bound` has passed; returns whether it holds.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 5s);

struct CommandResult {
    bool finished = false; // false when it could not start, crashed or outlived its time
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool ok() const { return finished && exitCode == 0; }
};

// Runs a program to its end, with `input` on its standard input; killed after `timeout`.
CommandResult run(const QString& program, const QStringList& arguments,
                  std::chrono::milliseconds timeout = 10s, const QByteArray& input = {});

// Runs xdotool to its end.
CommandResult xdotool(const QStringList& arguments);

// The environment of this process with HOME and the XDG folders moved under `root`, for a program that
// must not see the settings of another.
QProcessEnvironment isolatedEnvironment(const QString& root);

// The program's settings file under the XDG_CONFIG_HOME of `environment`.
QString settingsPath(const QProcessEnvironment& environment);

// The notch tray's paths as the program stored them in the settings file at `settingsPath`.
QStringList storedTray(const QString& settingsPath);

// Writes the program's settings file under the XDG_CONFIG_HOME of `environment`, its folder made; whether
// all of `json` was written.
bool writeSettings(const QProcessEnvironment& environment, const QByteArray& json);

// The real executable of this build, started for one test and stopped when the object goes. Its
// standard output and standard error are collected apart. On the way out a sanitizer report, or a warning
// the test did not allow (Qt's and the program's own warnings and criticals, GLib's), fails the test; when
// the test has failed, what the program wrote is printed.
class AppProcess {
public:
    explicit AppProcess(const QStringList& arguments = {},
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                        const QString& program = executable());
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // This build's executable, the one started unless a test names another (an installed copy).
    static QString executable();

    // A warning line (matched anywhere in it) that this test expects and that fails nothing.
    void allowWarning(const QRegularExpression& line);

    bool isRunning() const;
    // Its process id, also after it has ended (0 when it never started).
    qint64 pid() const;
    // What it has written to standard error so far.
    QString log() const;
    // What it has written to standard output so far.
    QByteArray output() const;

    // Waits until a line of its standard error matches; the event loop runs meanwhile.
    bool waitForLog(const QRegularExpression& pattern, std::chrono::milliseconds timeout = 10s);
    // Waits for it to end; its exit code, or nothing when it is still running or crashed.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 10s);
    // Asks it to quit (SIGTERM) and waits; kills it when it does not end in time.
    std::optional<int> terminate(std::chrono::milliseconds timeout = 10s);

private:
    void collect();
    QStringList unexpectedWarnings() const;

    std::unique_ptr<ChildProcess> process_;
    qint64 pid_ = 0;
    QByteArray out_;
    QByteArray err_;
    QList<QRegularExpression> allowed_;
};

// Turns on the program's line for each shortcut it takes, for `waitForHotKey`.
void logHotKeys(QProcessEnvironment& environment);
// Waits until the program (started with `logHotKeys`) holds `keyCode` with `modifiers`. It never grabs the
// combination itself: a probe's grab could meet the program's and make the program's fail.
bool waitForHotKey(AppProcess& app, std::uint32_t keyCode, std::uint32_t modifiers,
                   std::chrono::milliseconds timeout);

// The first window, breadth first from the root, whose WM_CLASS instance or class name is `wmClass`.
std::optional<std::uint32_t> findWindowByClass(const QString& wmClass);

// The window owning the system tray selection of the first screen.
std::optional<std::uint32_t> trayOwner();

// Whether a window of process `pid` (by _NET_WM_PID) sits inside a top-level window of the tray's
// program, found by its WM_CLASS: that is where an embedded tray icon ends up.
bool isEmbeddedIn(qint64 pid, const QString& trayOwnerClass = QStringLiteral("tint2"));

// The window of process `pid` that sits inside the tray program's window: its embedded tray icon.
std::optional<std::uint32_t> embeddedWindow(qint64 pid,
                                            const QString& trayOwnerClass = QStringLiteral("tint2"));

// Every such window: one per tray icon of the process.
std::vector<std::uint32_t> embeddedWindows(qint64 pid,
                                           const QString& trayOwnerClass = QStringLiteral("tint2"));

// The window manager's client window of process `pid` whose title starts with `titlePrefix`.
std::optional<std::uint32_t> managedWindow(qint64 pid, const QString& titlePrefix);

// A window's title (_NET_WM_NAME), empty when it has none or is gone.
QString windowTitle(std::uint32_t window);

// A shown override-redirect top-level window of process `pid`, such as an open menu; not a notch island.
std::optional<std::uint32_t> shownPopup(qint64 pid);

// The shown override-redirect window of process `pid` titled `title`.
std::optional<std::uint32_t> shownPopupTitled(qint64 pid, const QString& title);

// The status item's watchdog complaining of a main thread that stalled while its menu was open: on a loaded
// machine and under the sanitizers it does now and then, with no fault of the program.
QRegularExpression menuStallWarning();

// Opens the menu of the tray icon of process `pid` with a right click, as a person does, and gives its
// window. The menu does not take the keyboard from xdotool's fake keys, so the pointer does it all.
::testing::AssertionResult openStatusMenu(qint64 pid, std::uint32_t& menu);

// Opens the tray icon's menu and clicks its last row, "Quit Kuvo Control".
::testing::AssertionResult quitFromStatusMenu(qint64 pid);

} // namespace kuvo::desktop
