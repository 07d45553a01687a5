#include "Integration/DesktopSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace kuvo::desktop {

bool haveDesktop() {
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    poll.start(5);
    if (!done()) loop.exec();
    return done();
}

CommandResult run(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout,
                  const QByteArray& input) {
    CommandResult result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return result;
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    // The event loop keeps running: the command may be talking to this very process over D-Bus.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeout)) {
        process.kill();
        process.waitForFinished();
    } else {
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QProcessEnvironment isolatedEnvironment(const QString& root) {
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

} // namespace

AppProcess::AppProcess(const QStringList& arguments, const QProcessEnvironment& environment)
    : process_(std::make_unique<QProcess>()) {
    process_->setProcessEnvironment(environment);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process_.get(), &QProcess::readyRead, [this] { collect(); });
    process_->start(executable(), arguments);
    if (process_->waitForStarted())
        pid_ = process_->processId();
    else
        ADD_FAILURE() << "could not start " << executable().toStdString() << ": "
                      << process_->errorString().toStdString();
}

AppProcess::~AppProcess() {
    if (isRunning()) terminate(5s);
    collect();
    for (const char* marker : sanitizerMarkers)
        if (log_.contains(marker)) {
            ADD_FAILURE() << "sanitizer report from VezaZezudod:\n" << log_.toStdString();
            return;
        }
    if (::testing::Test::HasFailure() && !log_.isEmpty())
        std::fprintf(stderr, "---- VezaZezudod (pid %lld) said:\n%s---- end\n", static_cast<long long>(pid_),
                     log_.constData());
}

QString AppProcess::executable() {
    return QStringLiteral(KUVO_BINARY_DIR "/VezaZezudod");
}

bool AppProcess::isRunning() const {
    return process_->state() != QProcess::NotRunning;
}

qint64 AppProcess::pid() const {
    return process_->processId();
}

QString AppProcess::log() const {
    return QString::fromUtf8(log_);
}

void AppProcess::collect() {
    log_ += process_->readAll();
}

bool AppProcess::waitForLog(const QRegularExpression& pattern, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            collect();
            return pattern.match(QString::fromUtf8(log_)).hasMatch();
        },
        timeout);
}

std::optional<int> AppProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!waitUntil([&] { return !isRunning(); }, timeout)) return std::nullopt;
    collect();
    if (process_->exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process_->exitCode();
}

std::optional<int> AppProcess::terminate(std::chrono::milliseconds timeout) {
    if (!isRunning()) return waitForExit(0ms);
    process_->terminate();
    if (auto code = waitForExit(timeout)) return code;
    if (isRunning()) {
        process_->kill();
        process_->waitForFinished();
        collect();
    }
    return std::nullopt;
}

// ---- X server -----------------------------------------------------------------------------------------

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// A connection of its own for each question: the helpers stay usable from any test, at any time.
struct Display {
    Connection connection;
    xcb_window_t root = XCB_NONE;

    static std::optional<Display> open() {
        Connection connection(xcb_connect(nullptr, nullptr));
        if (!connection || xcb_connection_has_error(connection.get())) return std::nullopt;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
        return Display{std::move(connection), root};
    }

    xcb_atom_t atom(const char* name) const {
        const auto reply = owned(xcb_intern_atom_reply(
            connection.get(), xcb_intern_atom(connection.get(), 0, std::strlen(name), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<xcb_window_t> children(xcb_window_t window) const {
        const auto reply =
            owned(xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), window), nullptr));
        if (!reply) return {}; // the window went away meanwhile
        const xcb_window_t* first = xcb_query_tree_children(reply.get());
        return {first, first + xcb_query_tree_children_length(reply.get())};
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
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
        for (const QByteArray& part : value.split('\0'))
            if (!part.isEmpty() && part == wanted) return true;
        return false;
    }

    std::optional<std::uint32_t> pidOf(xcb_window_t window, xcb_atom_t netWmPid) const {
        const QByteArray value = property(window, netWmPid, XCB_ATOM_CARDINAL);
        if (value.size() != sizeof(std::uint32_t)) return std::nullopt;
        std::uint32_t pid = 0;
        std::memcpy(&pid, value.constData(), sizeof pid);
        return pid;
    }
};

} // namespace

std::optional<std::uint32_t> findWindowByClass(const QString& wmClass) {
    const auto display = Display::open();
    if (!display) return std::nullopt;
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
    const auto display = Display::open();
    if (!display) return std::nullopt;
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
    const auto display = Display::open();
    if (!display) return std::nullopt;
    const xcb_atom_t netWmPid = display->atom("_NET_WM_PID");
    const auto ownedByPid = [&](xcb_window_t window) {
        return display->pidOf(window, netWmPid) == static_cast<std::uint32_t>(pid);
    };
    // The tray program's window may itself sit in a window manager's frame, so look everywhere for it;
    // whatever lies below it was reparented there by the tray.
    std::vector<std::pair<xcb_window_t, bool>> stack{{display->root, false}};
    while (!stack.empty()) {
        const auto [window, insideTray] = stack.back();
        stack.pop_back();
        if (insideTray && ownedByPid(window)) return window;
        const bool childrenInside =
            insideTray || (window != display->root && display->hasClass(window, trayOwnerClass));
        for (const xcb_window_t child : display->children(window))
            stack.emplace_back(child, childrenInside);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> shownPopup(qint64 pid) {
    const auto display = Display::open();
    if (!display) return std::nullopt;
    const xcb_atom_t netWmPid = display->atom("_NET_WM_PID");
    xcb_connection_t* connection = display->connection.get();
    for (const xcb_window_t window : display->children(display->root)) {
        if (display->pidOf(window, netWmPid) != static_cast<std::uint32_t>(pid)) continue;
        const auto attributes = owned(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return window;
    }
    return std::nullopt;
}

} // namespace kuvo::desktop
