#pragma once

// Helpers for the end-to-end tests that run on the virtual desktop of scripts/with-desktop: running
// commands, starting the real executable and looking at the X server's windows.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kuvo::desktop {

using namespace std::chrono_literals;

// True when a display is there to test against (DISPLAY set, as scripts/with-desktop does).
bool haveDesktop();

// Skips the calling test when there is no display.
#define KUVO_REQUIRE_DESKTOP()                                                                               \
    do {                                                                                                     \
        if (!::kuvo::desktop::haveDesktop())                                                                 \
            GTEST_SKIP() << "needs a display: run under scripts/with-desktop";                               \
    } while (false)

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

// The environment of this process with HOME and the XDG folders moved under `root`, for a program that
// must not see the settings of another.
QProcessEnvironment isolatedEnvironment(const QString& root);

// The real executable of this build, started for one test and stopped when the object goes. Its standard
// error is collected; on the way out a sanitizer report in it fails the test, and when the test has failed
// the collected output is printed.
class AppProcess {
public:
    explicit AppProcess(const QStringList& arguments = {},
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    static QString executable();

    bool isRunning() const;
    // Its process id, also after it has ended (0 when it never started).
    qint64 pid() const;
    // Everything it has written to standard error (and standard output) so far.
    QString log() const;

    // Waits until a line of its log matches; the event loop runs meanwhile.
    bool waitForLog(const QRegularExpression& pattern, std::chrono::milliseconds timeout = 10s);
    // Waits for it to end; its exit code, or nothing when it is still running or crashed.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 10s);
    // Asks it to quit (SIGTERM) and waits; kills it when it does not end in time.
    std::optional<int> terminate(std::chrono::milliseconds timeout = 10s);

private:
    void collect();

    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
    QByteArray log_;
};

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

// A shown override-redirect top-level window of process `pid`, such as an open menu.
std::optional<std::uint32_t> shownPopup(qint64 pid);

} // namespace kuvo::desktop
