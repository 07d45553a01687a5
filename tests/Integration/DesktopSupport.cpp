/*
 * Starts programs for the desktop tests, waits on them and looks at their windows. Nearly
 * everything waits through waitUntil(), which keeps this process's event loop running, so output,
 * D-Bus traffic and timers go on being handled. AppProcess builds on ChildProcess, gathers the
 * program's output as it comes and judges it when destroyed. The window helpers open a new X
 * connection per question and share no state, so a window they return may be gone by the time it
 * is used. The status menu helpers combine these lookups with mouse clicks sent by xdotool.
 */
#include "Integration/DesktopSupport.h"

#include "Platform/Shortcut.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kuvo::desktop {

// Looks only at the environment, and an empty variable counts as unset; whether the X server
// answers is found out by XServer::open().
bool haveDesktop() {
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

bool underScriptedDesktop() {
    return !qEnvironmentVariableIsEmpty("KUVO_DESKTOP");
}

ChildProcess::ChildProcess() {
    // Taken before the fork: inside the child getpid() would give the child's own id, and the
    // comparison with getppid() would fail.
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec. The death signal set there survives the exec, so a
    // crashed test leaves no program behind. Linux ties it to the thread that started the child,
    // so that thread should outlive the child.
    setChildProcessModifier([parent] {
        // Between fork and this call the test may already have died; then nobody would send the signal.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    });
}

ChildProcess::~ChildProcess() {
    // Left to itself, QProcess's destructor kills a running process outright; stopping here first
    // gives it a chance to end on SIGTERM.
    stop();
}

// Sends SIGTERM, waits for the grace, then sends SIGKILL and waits up to 5 seconds for the end. A
// grace of 0 ms goes to SIGKILL practically at once. Calling it again after the process has ended
// does nothing.
void ChildProcess::stop(std::chrono::milliseconds grace) {
    if (state() == QProcess::NotRunning) return;
    QProcess::terminate();
    if (waitForFinished(static_cast<int>(grace.count()))) return;
    kill();
    waitForFinished(5000);
}

// A bus address spells no spaces, so not under this program's temporary folders.
PrivateSessionBus::PrivateSessionBus() : folder_(QDir::tempPath() + QStringLiteral("/kuvo-bus-XXXXXX")) {
    const QString config = QDir(folder_.path()).filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    const QString socket = QDir(folder_.path()).filePath(QStringLiteral("bus"));
    file.write(
        QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(socket)
            .toUtf8());
    // Closing writes the buffered text to disk; the daemon reads this file as soon as it starts.
    file.close();
    address_ = QStringLiteral("unix:path=") + socket;
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With --nofork the daemon stays the direct child, so daemon_ can stop it. --print-address
    // makes it write its address to standard output, which is the sign of readiness waited for
    // below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address"), QStringLiteral("--config-file=") + config});
    QByteArray said;
    // Ends on the address or on the daemon's exit, so a daemon that cannot start does not cost the
    // full 10 seconds.
    ready_ = waitUntil(
        [&] {
            // Added up because the address may arrive in pieces: "un" and then "ix:path" match
            // only when joined.
            said += daemon_.readAllStandardOutput();
            return said.contains("unix:") || daemon_.state() == QProcess::NotRunning;
        },
        10s);
    // The wait also succeeds when the daemon has exited, so the address itself decides whether the
    // bus is ready.
    ready_ = ready_ && said.contains("unix:");
}

// Searches depth first, in menu order, for the exact text. An entry that opens a submenu is
// compared before its contents, so it wins over an equal text inside it. Gives null when nothing
// matches.
QAction* menuAction(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
        if (action->menu())
            if (QAction* inner = menuAction(*action->menu(), text)) return inner;
    }
    return nullptr;
}

// Asks the condition at once, then every 5 ms from inside an event loop. It is asked once more for
// the return value, so it must stand being repeated and must stay true once it is. A condition
// that blocks can overrun the bound, since the deadline is looked at only between calls.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The condition comes before the deadline, so the last poll still counts.
        if (done() || deadline.hasExpired()) loop.quit();
    });
    poll.start(5);
    // A condition that already holds returns without entering the loop, even with a bound of 0.
    if (!done()) loop.exec();
    return done();
}

CommandResult run(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout,
                  const QByteArray& input) {
    CommandResult result;
    ChildProcess process;
    process.start(program, arguments);
    // A program that cannot be started returns the result with its default values and no output.
    if (!process.waitForStarted()) return result;
    if (!input.isEmpty()) process.write(input);
    // Gives the command an end of input; one that reads until then would otherwise run into the
    // timeout.
    process.closeWriteChannel();
    // The event loop keeps running: the command may be talking to this very process over D-Bus.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeout)) {
        // On a timeout finished and exitCode keep their defaults, but the output so far is still
        // read below.
        process.stop(0ms);
    } else {
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

CommandResult xdotool(const QStringList& arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

// Needs XDG_CONFIG_HOME in the given environment, as isolatedEnvironment() sets it; with a root of
// /tmp/t the path begins with /tmp/t/home/.config.
QString settingsPath(const QProcessEnvironment& environment) {
    return environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
           QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json");
}

QStringList storedTray(const QString& settingsPath) {
    QFile file(settingsPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The entries are stored as a string that itself holds JSON, hence the second parse below. A
    // missing key or unreadable JSON ends as an empty list.
    const QString stored =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("shelf.entries")).toString();
    QStringList paths;
    for (const QJsonValue& entry : QJsonDocument::fromJson(stored.toUtf8()).array())
        paths << entry.toObject().value(QStringLiteral("path")).toString();
    return paths;
}

bool writeSettings(const QProcessEnvironment& environment, const QByteArray& json) {
    const QString path = settingsPath(environment);
    QFile file(path);
    // The order matters: the folder must exist before the file can be opened. Opening replaces
    // earlier contents, and a short write counts as failure.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(json) == json.size();
}

QProcessEnvironment isolatedEnvironment(const QString& root) {
    // Starts from the test's own environment, so that the display and the bus addresses carry
    // over; only the home and XDG folders in the table are redirected and created below the root.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = QDir(root).filePath(QStringLiteral("home"));
    const std::pair<const char*, QString> folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
    };
    for (const auto& [name, path] : folders) {
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(name), path);
    }
    return environment;
}

// ---- AppProcess ---------------------------------------------------------------------------------------

namespace {

constexpr const char* sanitizerMarkers[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                            "runtime error:"};

// LeakSanitizer's tracer, which stops every thread at exit to scan them, now and then crashes (a thread
// ending as it looks) and then ends the program with the sanitizers' exit code. With 0 for it, such a
// crash fails nothing, and a leak report no longer changes the program's own exit code either: every
// report still fails the test, on its marker above in standard error.
QProcessEnvironment withSanitizerExitCode(QProcessEnvironment environment) {
    for (const QString& name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS")}) {
        // Appended after whatever is set, so that it overrides an earlier exitcode: "a=1" becomes
        // "a=1:exitcode=0", and an empty value becomes "exitcode=0" without a leading colon.
        QString options = environment.value(name);
        if (!options.isEmpty()) options += QLatin1Char(':');
        environment.insert(name, options + QStringLiteral("exitcode=0"));
    }
    return environment;
}

// Given to the program: Qt's default message handler then starts every line with the message's type, so
// that a warning shows whoever printed it (Qt itself, with or without a category, or the program).
constexpr const char* messagePattern = "qt-%{type}: %{if-category}%{category}: %{endif}%{message}";

// A warning line: Qt's warnings and criticals in the pattern above; Qt's object and widget complaints
// should a handler of the program's own print them instead; GLib's warnings and criticals.
const QRegularExpression warningLine(
    QStringLiteral(R"(^qt-(warning|critical|fatal): |QWidget::|QObject::|-(WARNING|CRITICAL) \*\*)"));

// What the program says when the machine is slow: the status item times its menu and watches the main
// thread. Under a loaded test run these fire whatever the test does, so they never count against it.
const QRegularExpression timingLine(QStringLiteral(
    R"(control\.statusitem: Kuvo Control: (construir el menú tardó|el menú se quedó parado) )"));

} // namespace

// Starts the program and returns once it runs, not once it is ready; tests wait for a log line or
// a window after this. A failed start is recorded as a test failure, but the object stays usable
// and counts as not running.
AppProcess::AppProcess(const QStringList& arguments, const QProcessEnvironment& environment,
                       const QString& program)
    : process_(std::make_unique<ChildProcess>()) {
    QProcessEnvironment withPattern = withSanitizerExitCode(environment);
    withPattern.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QString::fromLatin1(messagePattern));
    // The program prints its debug lines only when asked; the tests wait for them.
    if (!withPattern.contains(QStringLiteral("KUVO_DEBUG")))
        withPattern.insert(QStringLiteral("KUVO_DEBUG"), QStringLiteral("1"));
    process_->setProcessEnvironment(withPattern);
    // The program reads an end of input at once instead of waiting on a pipe that nobody writes
    // to.
    process_->setStandardInputFile(QProcess::nullDevice());
    // Output is taken whenever the event loop runs, so the pipes do not fill up and block the
    // program during a wait. The handlers hold this object's address, so it must not move.
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, [this] { collect(); });
    QObject::connect(process_.get(), &QProcess::readyReadStandardError, [this] { collect(); });
    process_->start(program, arguments);
    if (process_->waitForStarted())
        pid_ = process_->processId();
    else
        ADD_FAILURE() << "could not start " << program.toStdString() << ": "
                      << process_->errorString().toStdString();
}

// Ends the program if it still runs and then judges all it has said: a sanitizer report first,
// then warnings not allowed. Each of these failures carries the log and returns, so it is printed
// once. With neither, the log appears only if the test has failed for another reason. The exit
// code is not judged here; tests that care use waitForExit() or terminate().
AppProcess::~AppProcess() {
    if (isRunning()) terminate(5s);
    collect();
    const auto said = [this] {
        return "---- VezaZezudod (pid " + std::to_string(pid_) + ") said:\n" + err_.toStdString() +
               (out_.isEmpty() ? "" : "---- on standard output:\n" + out_.toStdString()) + "---- end\n";
    };
    for (const char* marker : sanitizerMarkers)
        if (err_.contains(marker)) {
            ADD_FAILURE() << "sanitizer report from VezaZezudod:\n" << said();
            return;
        }
    if (const QStringList unexpected = unexpectedWarnings(); !unexpected.isEmpty()) {
        ADD_FAILURE() << "VezaZezudod warned where the test expected nothing:\n    "
                      << unexpected.join(QStringLiteral("\n    ")).toStdString() << "\n"
                      << said();
        return;
    }
    if (::testing::Test::HasFailure()) std::fputs(said().c_str(), stderr);
}

QString AppProcess::executable() {
    return QStringLiteral(KUVO_BINARY_DIR "/VezaZezudod");
}

// The pattern may match any part of a line. Lines are judged only on destruction, so it can be
// added after the warning was printed.
void AppProcess::allowWarning(const QRegularExpression& line) {
    allowed_ << line;
}

bool AppProcess::isRunning() const {
    return process_->state() != QProcess::NotRunning;
}

qint64 AppProcess::pid() const {
    return pid_;
}

QString AppProcess::log() const {
    // Decoded from the whole buffer each time, so a character split between two reads still comes
    // out right. It shows what collect() has taken so far, not what still waits in the pipe.
    return QString::fromUtf8(err_);
}

QByteArray AppProcess::output() const {
    return out_;
}

// Reading empties QProcess's buffers, so each call appends only what is new and may be repeated
// freely.
void AppProcess::collect() {
    out_ += process_->readAllStandardOutput();
    err_ += process_->readAllStandardError();
}

QStringList AppProcess::unexpectedWarnings() const {
    QStringList unexpected;
    for (const QString& line : QString::fromUtf8(err_).split(u'\n')) {
        // "qt-warning: x" goes on to the allowed list, while "qt-debug: x" is dropped here, as are
        // the timing messages whatever the test allows.
        if (!warningLine.match(line).hasMatch() || timingLine.match(line).hasMatch()) continue;
        const bool expected =
            std::any_of(allowed_.cbegin(), allowed_.cend(),
                        [&](const QRegularExpression& allowed) { return allowed.match(line).hasMatch(); });
        if (!expected) unexpected << line;
    }
    return unexpected;
}

// Searches everything said since the start, so a line printed before the call matches at once.
// Waiting for a second occurrence needs a pattern that tells the two apart.
bool AppProcess::waitForLog(const QRegularExpression& pattern, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            collect();
            return pattern.match(QString::fromUtf8(err_)).hasMatch();
        },
        timeout);
}

// Has to be applied before the environment is given to AppProcess, and replaces logging rules
// already in it.
void logHotKeys(QProcessEnvironment& environment) {
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("com.kelvorand.kuvo.control.hotkeys.debug=true;"
                                      "com.kelvorand.kuvo.control.tools.quitguard.debug=true"));
}

bool waitForHotKey(AppProcess& app, std::uint32_t keyCode, std::uint32_t modifiers,
                   std::chrono::milliseconds timeout) {
    const QString display = Shortcut{keyCode, modifiers}.display();
    // Escaped because a plus sign has a meaning in a pattern: a text like "Ctrl+K" would otherwise
    // match "CtrlK" and not itself.
    return app.waitForLog(
        QRegularExpression(QStringLiteral("atajo tomado:.*\"%1\"").arg(QRegularExpression::escape(display))),
        timeout);
}

// Gives no value both when the time runs out and when the program ended by a crash or a signal;
// isRunning() tells the two apart.
std::optional<int> AppProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!waitUntil([&] { return !isRunning(); }, timeout)) return std::nullopt;
    // Takes the last output, which may have come just before the exit.
    collect();
    if (process_->exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process_->exitCode();
}

std::optional<int> AppProcess::terminate(std::chrono::milliseconds timeout) {
    // A program that has already ended reports its own exit code here, without a signal being
    // sent.
    if (!isRunning()) return waitForExit(0ms);
    process_->terminate();
    if (auto code = waitForExit(timeout)) return code;
    // Reached after a timeout or a crash. After a crash stop() finds nothing running and returns
    // at once.
    process_->stop(0ms);
    collect();
    return std::nullopt;
}

// ---- X server -----------------------------------------------------------------------------------------

namespace {

// xcb_connect() returns an object even when connecting fails, and that one must be disconnected
// too; XServer::open() therefore takes ownership before it checks for errors.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// XCB hands out replies allocated with malloc, to be released with free. A failed request gives
// null, which the pointer holds without calling free, so callers test the result.
template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// A connection of its own for each question: the helpers stay usable from any test, at any time.
struct XServer {
    Connection connection;
    xcb_window_t root = XCB_NONE;

    static std::optional<XServer> open() {
        Connection connection(xcb_connect(nullptr, nullptr));
        if (!connection || xcb_connection_has_error(connection.get())) return std::nullopt;
        // Takes the first screen of the server, whichever screen DISPLAY names.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
        return XServer{std::move(connection), root};
    }

    xcb_atom_t atom(const char* name) const {
        // The 0 asks the server to create the atom if it does not exist, so XCB_ATOM_NONE here
        // means that the request failed.
        const auto reply = owned(xcb_intern_atom_reply(
            connection.get(), xcb_intern_atom(connection.get(), 0, std::strlen(name), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<xcb_window_t> children(xcb_window_t window) const {
        const auto reply =
            owned(xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), window), nullptr));
        if (!reply) return {}; // the window went away meanwhile
        const xcb_window_t* first = xcb_query_tree_children(reply.get());
        // Copies the ids into the vector, because the pointers lead into the reply, which is freed
        // on return.
        return {first, first + xcb_query_tree_children_length(reply.get())};
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        // The length counts units of 4 bytes, so at most 4096 bytes are read and a longer value is
        // cut. A property of another type comes back with no data, the same as a missing one.
        const auto reply = owned(xcb_get_property_reply(
            connection.get(), xcb_get_property(connection.get(), 0, window, name, type, 0, 1024), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // WM_CLASS holds the instance and the class name, each ended by a zero byte.
    bool hasClass(xcb_window_t window, const QString& wmClass) const {
        const QByteArray value = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        const QByteArray wanted = wmClass.toUtf8();
        // A value of "tint2", zero, "Tint2", zero splits into both names and an empty rest, which
        // is skipped. Either name may match, and case counts.
        for (const QByteArray& part : value.split('\0'))
            if (!part.isEmpty() && part == wanted) return true;
        return false;
    }

    // Reads only the UTF-8 title of the window manager hints; a window that sets just the older
    // WM_NAME has an empty title here.
    QString title(xcb_window_t window) const {
        return QString::fromUtf8(property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
    }

    std::optional<std::uint32_t> pidOf(xcb_window_t window, xcb_atom_t netWmPid) const {
        const QByteArray value = property(window, netWmPid, XCB_ATOM_CARDINAL);
        // A process id is exactly four bytes; a missing or odd property gives no value, which
        // compares unequal to every pid. The caller passes the atom so that a walk over many
        // windows asks for it once.
        if (value.size() != sizeof(std::uint32_t)) return std::nullopt;
        std::uint32_t pid = 0;
        std::memcpy(&pid, value.constData(), sizeof pid);
        return pid;
    }
};

} // namespace

std::optional<std::uint32_t> findWindowByClass(const QString& wmClass) {
    const auto display = XServer::open();
    if (!display) return std::nullopt;
    // Goes level by level, so the match nearest the root is returned. A window that closes during
    // the walk simply has no children.
    std::deque<xcb_window_t> queue{display->root};
    while (!queue.empty()) {
        const xcb_window_t window = queue.front();
        queue.pop_front();
        if (window != display->root && display->hasClass(window, wmClass)) return window;
        for (const xcb_window_t child : display->children(window))
            queue.push_back(child);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> trayOwner() {
    const auto display = XServer::open();
    if (!display) return std::nullopt;
    // The tray of screen 0 announces itself by owning this selection, so no owner means that no
    // tray is running.
    const xcb_atom_t selection = display->atom("_NET_SYSTEM_TRAY_S0");
    const auto reply = owned(xcb_get_selection_owner_reply(
        display->connection.get(), xcb_get_selection_owner(display->connection.get(), selection), nullptr));
    if (!reply || reply->owner == XCB_NONE) return std::nullopt;
    return reply->owner;
}

bool isEmbeddedIn(qint64 pid, const QString& trayOwnerClass) {
    return embeddedWindow(pid, trayOwnerClass).has_value();
}

std::optional<std::uint32_t> embeddedWindow(qint64 pid, const QString& trayOwnerClass) {
    const auto all = embeddedWindows(pid, trayOwnerClass);
    return all.empty() ? std::nullopt : std::optional<std::uint32_t>(all.front());
}

std::vector<std::uint32_t> embeddedWindows(qint64 pid, const QString& trayOwnerClass) {
    std::vector<std::uint32_t> found;
    const auto display = XServer::open();
    if (!display) return found;
    const xcb_atom_t netWmPid = display->atom("_NET_WM_PID");
    const auto ownedByPid = [&](xcb_window_t window) {
        return display->pidOf(window, netWmPid) == static_cast<std::uint32_t>(pid);
    };
    // The tray program's window may itself sit in a window manager's frame, so look everywhere for it;
    // whatever lies below it was reparented there by the tray.
    std::vector<std::pair<xcb_window_t, bool>> stack{{display->root, false}};
    // Each entry carries whether some window above it has the tray's class. For root, frame,
    // tint2, icon the flags are false, false, false, true: the tray's own window does not count as
    // inside itself.
    while (!stack.empty()) {
        const auto [window, insideTray] = stack.back();
        stack.pop_back();
        if (insideTray && ownedByPid(window)) {
            found.push_back(window);
            // Does not look below a match, so an icon with inner windows of the same process is
            // reported once.
            continue;
        }
        const bool childrenInside =
            insideTray || (window != display->root && display->hasClass(window, trayOwnerClass));
        for (const xcb_window_t child : display->children(window))
            stack.emplace_back(child, childrenInside);
    }
    return found;
}

// Looks only at the windows that the window manager lists as its clients, so popups that bypass it
// are not found; shownPopup() is for those. An empty prefix takes any title.
std::optional<std::uint32_t> managedWindow(qint64 pid, const QString& titlePrefix) {
    const auto display = XServer::open();
    if (!display) return std::nullopt;
    const xcb_atom_t netWmPid = display->atom("_NET_WM_PID");
    const QByteArray list =
        display->property(display->root, display->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    // The property is a plain array of 4-byte window ids: 12 bytes make three windows.
    std::vector<xcb_window_t> clients(static_cast<std::size_t>(list.size()) / sizeof(xcb_window_t));
    std::memcpy(clients.data(), list.constData(), clients.size() * sizeof(xcb_window_t));
    for (const xcb_window_t window : clients)
        if (display->pidOf(window, netWmPid) == static_cast<std::uint32_t>(pid) &&
            display->title(window).startsWith(titlePrefix))
            return window;
    return std::nullopt;
}

QString windowTitle(std::uint32_t window) {
    const auto display = XServer::open();
    return display ? display->title(window) : QString();
}

namespace {

// A shown override-redirect top-level window of process `pid` whose title `wanted` takes.
std::optional<std::uint32_t> shownPopupWhere(qint64 pid,
                                             const std::function<bool(const QString& title)>& wanted) {
    const auto display = XServer::open();
    if (!display) return std::nullopt;
    const xcb_atom_t netWmPid = display->atom("_NET_WM_PID");
    xcb_connection_t* connection = display->connection.get();
    // Direct children of the root suffice, since a window manager does not put a frame around
    // windows that bypass it.
    for (const xcb_window_t window : display->children(display->root)) {
        if (display->pidOf(window, netWmPid) != static_cast<std::uint32_t>(pid) ||
            !wanted(display->title(window)))
            continue;
        const auto attributes = owned(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        // Viewable means mapped together with everything above it, so a popup that exists but is
        // hidden does not count.
        if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return window;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> shownPopup(qint64 pid) {
    // The notch's islands and the first run's welcome card are unmanaged windows too.
    return shownPopupWhere(pid, [](const QString& title) {
        return title != QLatin1String("Kuvo Control notch") && title != QLatin1String("Kuvo Control welcome");
    });
}

std::optional<std::uint32_t> shownPopupTitled(qint64 pid, const QString& title) {
    return shownPopupWhere(pid, [&](const QString& each) { return each == title; });
}

QRegularExpression menuStallWarning() {
    // The message has to end in the duration, as in "parado 350 ms"; a line with more text after
    // it is not covered.
    return QRegularExpression(
        QStringLiteral("com\\.kelvorand\\.kuvo\\.control\\.statusitem: .* parado \\d+ ms$"));
}

::testing::AssertionResult openStatusMenu(qint64 pid, std::uint32_t& menu) {
    if (!waitUntil([&] { return isEmbeddedIn(pid); }, 15s))
        return ::testing::AssertionFailure() << "no tray item";
    // Asked again because waitUntil() reports only that an icon was there, and it may have gone
    // since.
    const auto icon = embeddedWindow(pid);
    if (!icon) return ::testing::AssertionFailure() << "the tray item went away";
    // Moves to a point 4 pixels inside the icon's corner and presses the right button, which opens
    // the menu.
    const auto opened =
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(*icon),
                 QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("click"), QStringLiteral("3")});
    if (!opened.ok()) return ::testing::AssertionFailure() << "xdotool: " << opened.err.toStdString();
    std::optional<std::uint32_t> shown;
    // The lookup stores its result as it tests it. waitUntil() ends with the same test, so on
    // success shown holds a window.
    if (!waitUntil([&] { return (shown = shownPopup(pid)).has_value(); }, 10s))
        return ::testing::AssertionFailure() << "the menu did not open";
    // Written only on success; after a failure the caller's value is unchanged.
    menu = *shown;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult quitFromStatusMenu(qint64 pid) {
    std::uint32_t menu = 0;
    if (auto opened = openStatusMenu(pid, menu); !opened) return opened;
    const auto geometry = xdotool({QStringLiteral("getwindowgeometry"), QString::number(menu)});
    const auto size =
        QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(QString::fromUtf8(geometry.out));
    if (!size.hasMatch())
        return ::testing::AssertionFailure() << "no menu geometry: " << geometry.out.toStdString();
    // The quit entry is taken to be the last row: with a menu 200 pixels high the click lands at
    // 190, just above the lower edge.
    const int bottomRow = size.captured(2).toInt() - 10;
    const auto clicked = xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                  QString::number(menu), QStringLiteral("40"), QString::number(bottomRow),
                                  QStringLiteral("click"), QStringLiteral("1")});
    if (!clicked.ok()) return ::testing::AssertionFailure() << "xdotool: " << clicked.err.toStdString();
    // Success means only that the click was sent; the caller still has to wait for the program to
    // end.
    return ::testing::AssertionSuccess();
}

} // namespace kuvo::desktop
