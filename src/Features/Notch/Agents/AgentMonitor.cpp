/*
 * Follows the agent sessions reported through the installed hook and returns answers to their
 * permission requests. Event files appear in an inbox folder, are decoded in name order and update
 * two lists, sessions and pending requests; a request is probed before it can be allowed. The
 * lists are replaced whole through setSessions and setPending, which also keep the housekeeping
 * timer and the change signals in step. Work on the settings file and on the hooks' answers runs
 * on two queues and comes back through callbacks. Starting first reads the connection, and only a
 * connected monitor writes its heartbeat file and watches the inbox.
 */
#include "Features/Notch/Agents/AgentMonitor.h"

#include "Base/AtomicFile.h"
#include "Features/Notch/Agents/AgentHookInstaller.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/Agents/Core/AgentSummary.h"
#include "Features/Notch/Agents/Core/Graphemes.h"
#include "Features/Notch/Agents/Core/ProcessTree.h"
#include "Platform/Clock.h"
#include "Platform/Windows.h"
#include "Support/ErrorCode.h"
#include "Support/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>

#include <algorithm>
#include <csignal>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace kuvo {

Q_LOGGING_CATEGORY(agentsLog, "com.kelvorand.kuvo.control.agents")

namespace {

using namespace std::chrono_literals;

constexpr std::size_t rememberedRequests = 500;
constexpr double sessionLifetime = 10800; // three hours without an event, unless working

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Agent words reach notices only marked, so nothing invisible or look-alike passes.
QString marked(const QString& value) {
    return text(AgentSummary::mark(value.toStdString(), false).text);
}

// Drops the "mcp__" prefix and turns the remaining double underscores into dots:
// "mcp__files__read" is shown as "files · read".
QString displayTool(const std::string& tool) {
    QString name = text(tool);
    if (name.startsWith(QLatin1String("mcp__")))
        return name.mid(5).split(QStringLiteral("__")).join(QStringLiteral(" \u00B7 "));
    return name;
}

double seconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// Log lines name a failure by its compact code; its words go to debug output only.
Error errorOf(const std::error_code& code) {
    // Codes of these two categories are errno values here; any other category keeps its own name
    // and number.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return Error::fromErrno(code.value());
    return Error{
        QString::fromUtf8(code.category().name()), code.value(), QString::fromStdString(code.message()), {}};
}

// Removes leftovers by age, 600 seconds for sockets and 30 for anything else: at 31 seconds an
// answer file goes while a socket stays. With `socketsOnly` other files in the folder are left
// alone.
void sweep(const QString& folder, bool socketsOnly, double now) {
    const QDir dir(folder);
    // Without QDir::System the listing would leave out sockets.
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const bool socket = entry.fileName().endsWith(QLatin1String(".sock"));
        if (socketsOnly && !socket) continue;
        struct stat info {};
        if (lstat(QFile::encodeName(entry.filePath()).constData(), &info) != 0) continue;
        const double age = now - (double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9);
        if (age > (socket ? 600.0 : 30.0)) QFile::remove(entry.filePath());
    }
}

} // namespace

namespace {
// Not owned, and null until setShared is called. The destructor does not reset it, so whoever sets
// it also has to clear it.
AgentMonitor* sharedAgentMonitor = nullptr;
}

AgentMonitor* AgentMonitor::shared() {
    return sharedAgentMonitor;
}

void AgentMonitor::setShared(AgentMonitor* monitor) {
    sharedAgentMonitor = monitor;
}

AgentMonitor::AgentMonitor(Scheduler& scheduler, const Clock& clock, Defaults& defaults, Windows& windows,
                           QObject* parent)
    : QObject(parent), scheduler_(scheduler), clock_(clock), defaults_(defaults), windows_(windows),
      answerQueue_(*this), settingsQueue_(*this) {
    // Signal 0 sends nothing and only tests whether the process can be signalled. The bound keeps
    // out 0 and negative numbers, which kill would take as process groups, and process 1.
    isProcessAlive = [](int32_t pid) { return pid > 1 && ::kill(pid, 0) == 0; };
    parentOf = ProcessTree::parent;
    // An application here is a process with a managed window; its topmost window comes to the front.
    activateApp = [this](int32_t pid) {
        const auto stack = windows_.windows();
        // Walked from the end, where the topmost window sits; if a window cannot be activated, the
        // next one of the same process is tried.
        for (auto window = stack.rbegin(); window != stack.rend(); ++window)
            if (window->pid == pid && windows_.activate(window->id)) return true;
        return false;
    };
    executablePath = AgentHookInstaller::currentExecutable();
    settingsPath = AgentHookInstaller::settingsPath();
    fallbackSockets = AgentAnswerChannel::fallbackDirectory();
    // The id and digest are copied into the job because the request is only a reference and the
    // job runs later on the queue.
    verify = [this](const AgentPermission& request,
                    std::function<void(AgentAnswerChannel::ProbeResult)> done) {
        answerQueue_.run([id = request.id.toStdString(),
                          digest = request.digest] { return AgentAnswerChannel::probe(id, digest); },
                         std::move(done));
    };
    deliver = [this](const AgentAnswer& answer, const AgentPermission& request,
                     std::function<void(bool)> done) {
        answerQueue_.run(
            [id = request.id.toStdString(), digest = request.digest, decision = answer.decision] {
                return AgentAnswerChannel::deliver(id, digest, decision);
            },
            std::move(done));
    };
    QObject::connect(&defaults_, &Defaults::changed, this, &AgentMonitor::settingChanged);
    // The result arrives through a callback, so the connection is not yet known when the
    // constructor returns.
    readConnection();
}

AgentMonitor::~AgentMonitor() {
    // A disconnect just before quitting should still reach the file, and answers their hooks; both are
    // bounded, and what is left over finishes (or not) on its own without reporting back.
    settingsQueue_.finish(std::chrono::seconds(1));
    answerQueue_.finish(std::chrono::seconds(1));
    heartbeatTimer_.reset();
    housekeepingTimer_.reset();
    // Gone with the program, so no hook waits on a process id that may soon be another's.
    if (running_) ::unlink(AgentPaths::heartbeat().c_str());
}

void AgentMonitor::readConnection(std::function<void()> then) {
    // Off the main thread, in order with the edits: the file is another program's and may be anything.
    ++editsUnderway_;
    settingsQueue_.run(
        [path = settingsPath, executable = executablePath] {
            return AgentHookInstaller::readConnectionState(path, executable);
        },
        [this, then = std::move(then)](const AgentHookInstaller::ConnectionState& state) {
            // Lowered before `then` runs, since startConnected, which start passes in, gives up
            // while an edit is underway.
            --editsUnderway_;
            connected_ = state.installed;
            moved_ = state.moved;
            // Runs before the signal, so listeners already see what `then` changed.
            if (then) then();
            Q_EMIT connectionChanged();
        });
}

bool AgentMonitor::approvals() const {
    return defaults_.value(AgentSettings::approvals);
}
bool AgentMonitor::notifyDone() const {
    return defaults_.value(AgentSettings::notifyDone);
}
bool AgentMonitor::notifyPermission() const {
    return defaults_.value(AgentSettings::notifyPermission);
}
void AgentMonitor::setApprovals(bool on) {
    defaults_.setValue(AgentSettings::approvals, on);
}
void AgentMonitor::setNotifyDone(bool on) {
    defaults_.setValue(AgentSettings::notifyDone, on);
}
void AgentMonitor::setNotifyPermission(bool on) {
    defaults_.setValue(AgentSettings::notifyPermission, on);
}

// Whoever writes the keys (the notch page, another view of them), the monitor follows.
void AgentMonitor::settingChanged(const QString& key) {
    const QByteArray name = key.toUtf8();
    const bool approvalsKey = name == AgentSettings::approvals.key;
    if (!approvalsKey && name != AgentSettings::notifyDone.key && name != AgentSettings::notifyPermission.key)
        return;
    Q_EMIT settingsChanged();
    // The approvals setting decides whether the file holds a PermissionRequest entry, so a change
    // means writing the entries again. Without a connection nothing is written, and the two notice
    // settings are simply read when a notice is due.
    if (approvalsKey && connected_) connect();
}

// Every edit takes a ticket, and `latest` tells `done` whether a newer edit has been asked for
// since. If connect takes ticket 1 and disconnect ticket 2 before the first finishes, connect's
// callback sees 1 against 2 and does not start the monitor.
void AgentMonitor::editSettings(AgentHookInstaller::Transform transform,
                                std::function<void(const AgentHookInstaller::Result&, bool latest)> done) {
    const std::uint64_t ticket = ++editsAsked_;
    ++editsUnderway_;
    Q_EMIT connectionChanged();
    settingsQueue_.run(
        [path = settingsPath, transform = std::move(transform)] {
            return AgentHookInstaller::updateSettings(path, 3.0, {}, transform);
        },
        [this, ticket, done = std::move(done)](const AgentHookInstaller::Result& result) {
            --editsUnderway_;
            // Called before the signal, so listeners find the error and connection state already
            // updated.
            done(result, ticket == editsAsked_);
            Q_EMIT connectionChanged();
        });
}

void AgentMonitor::connect() {
    if (!executablePath) return;
    // Checked before the edit is queued: from an unsuitable location the settings file is not
    // touched and the reason becomes the error shown.
    if (auto problem = AgentHookInstaller::locationProblem(*executablePath)) {
        lastError_ = std::move(problem);
        Q_EMIT connectionChanged();
        return;
    }
    // The path and the approvals setting are copied now, as the transform runs on the queue. A
    // later change of the setting brings its own edit through settingChanged.
    auto install = [executable = *executablePath,
                    withApprovals = approvals()](const AgentHookInstaller::Settings& s) {
        return AgentHookInstaller::installing(s, executable, withApprovals);
    };
    editSettings(std::move(install), [this](const AgentHookInstaller::Result& error, bool latest) {
        // After a failed edit connected_ and moved_ stay as they were, since the file was not
        // changed.
        if (error) {
            lastError_ = AgentHookInstaller::message(*error);
            return;
        }
        lastError_.reset();
        connected_ = true;
        moved_ = false;
        // A disconnect asked for meanwhile wins.
        if (latest && !running_) start();
    });
}

// The removal is only queued; sessions, requests and the watch end at once without waiting for it.
void AgentMonitor::disconnect() {
    editSettings(AgentHookInstaller::removing, [this](const AgentHookInstaller::Result& error, bool) {
        lastError_ = error ? std::optional<QString>(AgentHookInstaller::message(*error)) : std::nullopt;
        // Read back instead of assumed: if the removal failed, the entries are still in the file
        // and the monitor goes on counting as connected.
        readConnection();
    });
    // A copy, because answer() replaces pending_ while the loop runs. Answering `ask` hands each
    // question back to the terminal.
    const auto waiting = pending_;
    for (const auto& request : waiting)
        answer(request, AgentDecision::ask);
    stopWatching();
    setSessions({});
    // Events still lying in the inbox are dropped, or a later start would apply them to the
    // emptied lists.
    const QDir inbox(QString::fromStdString(AgentPaths::inbox()));
    for (const QString& name :
         inbox.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        QFile::remove(inbox.filePath(name));
}

std::optional<int32_t> AgentMonitor::frontmostPid() const {
    const auto active = windows_.activeWindow();
    const auto info = active ? windows_.window(*active) : std::nullopt;
    // The range is checked before the cast, as a larger number would turn into some other process
    // id.
    if (!info || info->pid <= 0 || info->pid > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(info->pid);
}

// The read takes time, so the wish to run is kept in wanted_; a stop() that comes in between
// clears it and startConnected then does nothing.
void AgentMonitor::start() {
    wanted_ = true;
    readConnection([this] { startConnected(); });
}

void AgentMonitor::startConnected() {
    // An edit asked for meanwhile decides the connection and starts the monitor itself when it connected.
    if (isEditing() || !wanted_) return;
    // Only the user's Connect writes the agent tool's settings. Entries another copy wrote count as
    // connected and stay that copy's; only entries whose program is gone (it moved) become this one's.
    if (moved_ && executablePath && !AgentHookInstaller::locationProblem(*executablePath)) {
        // Taking over the entries is an edit; its callback starts the monitor once the file is
        // written.
        connect();
        return;
    }
    if (!connected_ || running_) return;
    if (const auto error = AgentPaths::ensureDirectories()) {
        const Error failure = errorOf(error);
        qCCritical(agentsLog).noquote() << "pasta dos agentes:" << ErrorCode::of(failure);
        qCDebug(agentsLog).noquote() << "pasta dos agentes:" << failure.description;
        return;
    }
    // Set first, because updateHousekeeping decides by it.
    running_ = true;
    updateHousekeeping();
    writeHeartbeat();
    heartbeatTimer_ = scheduler_.every(15s, [this] { writeHeartbeat(); });
    // The watch is in place before the first drain, so a file that arrives between the two is
    // still signalled. The other way round it would lie there until the next change in the folder.
    watcher_ = std::make_unique<QFileSystemWatcher>();
    if (watcher_->addPath(QString::fromStdString(AgentPaths::inbox())))
        QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this,
                         [this] { drainInbox(); });
    Q_EMIT runningChanged();
    drainInbox();
}

// Unlike disconnect, this leaves the hook entries in the settings file and keeps the session list.
void AgentMonitor::stop() {
    wanted_ = false;
    const auto waiting = pending_;
    for (const auto& request : waiting)
        answer(request, AgentDecision::ask);
    stopWatching();
}

// May be called when nothing runs: the steps can be repeated without harm, and runningChanged is
// sent only on a real change.
void AgentMonitor::stopWatching() {
    const bool was = running_;
    running_ = false;
    updateHousekeeping();
    watcher_.reset();
    // The timer ends before the file is removed, so no further beat writes it again.
    heartbeatTimer_.reset();
    ::unlink(AgentPaths::heartbeat().c_str());
    setHeartbeatFails(false);
    if (was) Q_EMIT runningChanged();
}

void AgentMonitor::writeHeartbeat() {
    // A liveness mark on the main thread: it must not wait on the disk, and a crash makes it moot anyway.
    const auto written =
        AtomicFile::write(AgentPaths::heartbeat(), std::to_string(::getpid()), {.durable = false});
    // Said once per run of failures; the next beat tries again.
    if (!written && !heartbeatFails_) {
        const Error failure = errorOf(written.code());
        qCCritical(agentsLog).noquote()
            << "sinal de vida não gravado, os pedidos dos agentes não chegam:" << ErrorCode::of(failure);
        qCDebug(agentsLog).noquote() << "sinal de vida:" << failure.description;
    }
    // Comes after the logging, which needs the previous state to tell the first failure from a
    // repeated one.
    setHeartbeatFails(!written);
}

void AgentMonitor::setHeartbeatFails(bool fails) {
    if (fails == heartbeatFails_) return;
    heartbeatFails_ = fails;
    Q_EMIT heartbeatChanged();
}

// Each event file is deleted after its turn, even if it could not be read or decoded, so a bad
// file is not tried again and does not hold up the ones behind it.
void AgentMonitor::drainInbox() {
    const QString inbox = QString::fromStdString(AgentPaths::inbox());
    QDir dir(inbox);
    if (!dir.exists()) return;
    QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Hidden names and names without ".json" are passed over and not deleted here, as they may
    // still be in the making; removeStaleTemporaries below deals with old ones.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) {
                                   return name.startsWith(QLatin1Char('.')) ||
                                          !name.endsWith(QLatin1String(".json"));
                               }),
                names.end());
    // Plain code-unit order, independent of locale, fixes the order in which events are applied.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const std::string path = AgentPaths::inbox() + '/' + name.toStdString();
        if (const auto bytes = AgentPaths::readEvent(path))
            if (const auto event = AgentEvent::decode(*bytes)) apply(*event, frontmostPid());
        ::unlink(path.c_str());
    }
    AgentPaths::removeStaleTemporaries(AgentPaths::inbox(), 60, clock_.now());
}

// Builds one line from tool and detail, or from whichever of them is there. For a shell tool's
// permission request the first line of the detail is skipped and the command after it is shown:
// "List files" followed by "ls -la" gives the tool name, a dot and "ls -la".
std::optional<QString> AgentMonitor::describe(const AgentEvent& event) {
    if (!event.tool) return event.detail ? std::optional<QString>(text(*event.detail)) : std::nullopt;
    const QString name = displayTool(*event.tool);
    if (!event.detail) return name;
    if (event.isPermissionRequest() && AgentSummary::isShellTool(*event.tool)) {
        const auto lineBreak = event.detail->find('\n');
        if (lineBreak != std::string::npos) {
            const std::string command = Graphemes::joinLines(event.detail->substr(lineBreak + 1));
            // Joined and trimmed before the cut, so the limit of 160 is spent on the command and
            // not on surrounding blanks.
            return name + QStringLiteral(" \u00B7 ") +
                   text(Graphemes::cutWithEllipsis(Graphemes::trimmed(command), 160));
        }
    }
    return name + QStringLiteral(" \u00B7 ") + text(*event.detail);
}

// The list is in place before the timer is updated and the signal sent, because both look at the
// new content. Change sessions_ only through here.
void AgentMonitor::setSessions(std::vector<AgentSession> sessions) {
    sessions_ = std::move(sessions);
    updateHousekeeping();
    Q_EMIT sessionsChanged();
}

void AgentMonitor::setPending(std::vector<AgentPermission> pending) {
    pending_ = std::move(pending);
    updateHousekeeping();
    Q_EMIT pendingChanged();
}

// State and detail always take the event's values, even an empty detail. The ancestors and the
// folder are only replaced when the event carries them, so a sparse event does not wipe what an
// earlier one told.
void AgentMonitor::upsert(const AgentEvent& event, AgentSession::State state,
                          const std::optional<QString>& detail) {
    auto sessions = sessions_;
    const QString id = text(event.session);
    const auto found =
        std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s.id == id; });
    if (found != sessions.end()) {
        found->state = state;
        found->detail = detail;
        found->updated = event.time;
        if (!event.ancestors.empty()) found->ancestors = event.ancestors;
        if (!event.cwd.empty()) {
            found->cwd = text(event.cwd);
            found->project = AgentSession::projectOf(found->cwd);
        }
    } else {
        AgentSession session;
        session.id = id;
        session.cwd = text(event.cwd);
        session.project = AgentSession::projectOf(session.cwd);
        session.state = state;
        session.detail = detail;
        session.updated = event.time;
        session.ancestors = event.ancestors;
        sessions.push_back(std::move(session));
    }
    // Latest event first; the stable sort keeps sessions with equal times from swapping places.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto& a, const auto& b) { return a.updated > b.updated; });
    setSessions(std::move(sessions));
}

void AgentMonitor::apply(const AgentEvent& event, std::optional<int32_t> frontmost) {
    const QString session = text(event.session);
    if (!event.isPermissionRequest()) {
        auto pending = pending_;
        // A later event of the same session shows that it moved on, so its older requests are
        // dropped, but only if their hook process is gone. One that still lives is waiting for an
        // answer.
        const auto stale =
            std::remove_if(pending.begin(), pending.end(), [&](const AgentPermission& request) {
                return request.session == session && request.time <= event.time &&
                       !isProcessAlive(request.pid);
            });
        if (stale != pending.end()) {
            pending.erase(stale, pending.end());
            setPending(std::move(pending));
        }
    }
    using State = AgentSession::State;
    if (event.kind == "SessionStart") {
        upsert(event, State::idle, std::nullopt);
    } else if (event.kind == "UserPromptSubmit") {
        upsert(event, State::thinking, std::nullopt);
    } else if (event.kind == "PreToolUse") {
        upsert(event, State::working, describe(event));
    } else if (event.kind == "Notification") {
        upsert(event, State::waiting,
               event.message ? std::optional<QString>(text(*event.message)) : std::nullopt);
    } else if (event.kind == "PermissionRequest") {
        applyPermissionRequest(event);
    } else if (event.kind == "Stop") {
        upsert(event, State::done, std::nullopt);
        // No notice when the user is already looking at the session: with ancestors 501, 440 and
        // 300 and an active window of process 300, the session counts as in front. An unknown
        // active window counts as not in front.
        const bool inFront = frontmost && std::find(event.ancestors.begin(), event.ancestors.end(),
                                                    *frontmost) != event.ancestors.end();
        if (!inFront && notifyDone() && onNotice)
            onNotice({QStringLiteral("checkmark.circle.fill"), T("Claude is done"),
                      marked(AgentSession::projectOf(text(event.cwd))), QColor(0x34, 0xC7, 0x59), 3.2,
                      false});
    } else if (event.kind == "SessionEnd") {
        // The hooks get their `ask` first, then the session is removed; answer() would otherwise
        // find no session to update. The loop needs a copy because answer() changes pending_.
        const auto waiting = pending_;
        for (const auto& request : waiting)
            if (request.session == session) answer(request, AgentDecision::ask);
        auto sessions = sessions_;
        std::erase_if(sessions, [&](const AgentSession& s) { return s.id == session; });
        if (sessions.size() != sessions_.size()) setSessions(std::move(sessions));
        auto pending = pending_;
        std::erase_if(pending, [&](const AgentPermission& r) { return r.session == session; });
        if (pending.size() != pending_.size()) setPending(std::move(pending));
    } else {
        // Any other kind only shows a sign of life: the session keeps its state, or starts as idle
        // when new, while its time is renewed and its detail cleared.
        const auto found =
            std::find_if(sessions_.begin(), sessions_.end(), [&](const auto& s) { return s.id == session; });
        upsert(event, found != sessions_.end() ? found->state : State::idle, std::nullopt);
    }
}

void AgentMonitor::applyPermissionRequest(const AgentEvent& event) {
    // Without a valid answer path for the id no reply could be returned, so the request is not
    // listed.
    if (!AgentPaths::answerURL(event.id)) return;
    const QString id = text(event.id);
    // An id is taken once; a repeat is ignored even after the first was answered or withdrawn.
    if (std::find(seenPermissionIDs_.begin(), seenPermissionIDs_.end(), id) != seenPermissionIDs_.end())
        return;
    seenPermissionIDs_.push_back(id);
    // Only the newest 500 ids are kept, so the 501st pushes out the first and the list cannot grow
    // without end.
    while (seenPermissionIDs_.size() > rememberedRequests)
        seenPermissionIDs_.pop_front();
    upsert(event, AgentSession::State::waiting, describe(event));
    const AgentPermission request = AgentPermission::from(event);
    auto pending = pending_;
    // Listed right away, but answer() refuses `allow` until the probe has marked the entry as
    // verified.
    pending.push_back(request);
    setPending(std::move(pending));
    // The probe may report after the monitor is destroyed; the QPointer is then null and the
    // result is dropped.
    const QPointer<AgentMonitor> self(this);
    verify(request, [self, request](const AgentAnswerChannel::ProbeResult& result) {
        if (self) self->verified(request, result);
    });
}

void AgentMonitor::verified(AgentPermission request, const AgentAnswerChannel::ProbeResult& result) {
    // The request may have been answered or withdrawn while the probe ran; its result then no
    // longer matters.
    const auto found =
        std::find_if(pending_.begin(), pending_.end(), [&](const auto& r) { return r.id == request.id; });
    if (found == pending_.end()) return;
    using Probe = AgentAnswerChannel::Probe;
    const Probe outcome = result.outcome;
    if (outcome == Probe::untrusted && !result.otherCopy.empty())
        setOtherCopy(QString::fromStdString(result.otherCopy));
    if (outcome == Probe::verified) {
        setOtherCopy(std::nullopt);
        auto pending = pending_;
        for (auto& entry : pending)
            if (entry.id == request.id) entry.verified = true;
        setPending(std::move(pending));
        // The notice waits for the probe, so a request that fails it never raises one.
        if (notifyPermission() && onNotice)
            onNotice({QStringLiteral("hand.raised.fill"), T("Claude asks for permission"),
                      marked(request.tool) + QStringLiteral(" \u00B7 ") + marked(request.project),
                      QColor(0xFF, 0x95, 0x00), 6.0, true});
        return;
    }
    // Every outcome but verified ends here and takes the request off the list. A mismatch is
    // handed back to the hook, and for an unreachable hook an `ask` is written to the answer file
    // instead.
    auto pending = pending_;
    std::erase_if(pending, [&](const AgentPermission& r) { return r.id == request.id; });
    setPending(std::move(pending));
    const std::string id = request.id.toStdString();
    if (outcome == Probe::mismatch) {
        answerQueue_.run([id] { AgentAnswerChannel::handBack(id); });
    } else if (outcome == Probe::unreachable) {
        if (const auto path = AgentPaths::answerURL(id))
            answerQueue_.run(
                [path = *path] { AtomicFile::write(path, AgentAnswer{AgentDecision::ask}.encoded()); });
    }
}

// The request is taken by value because it may come from pending_, which is replaced below.
void AgentMonitor::answer(AgentPermission request, AgentDecision decision) {
    const auto found =
        std::find_if(pending_.begin(), pending_.end(), [&](const auto& r) { return r.id == request.id; });
    // The entry in the list decides, not the caller's copy, which may be older than the probe
    // result.
    const std::optional<AgentPermission> current =
        found != pending_.end() ? std::optional<AgentPermission>(*found) : std::nullopt;
    // Allowing needs a request that is still pending, verified, complete and has a detail to judge
    // by; otherwise the call changes nothing. Deny and ask go through without these conditions.
    if (decision == AgentDecision::allow &&
        !(current && current->verified && !current->truncated && current->detail))
        return;
    auto pending = pending_;
    std::erase_if(pending, [&](const AgentPermission& r) { return r.id == request.id; });
    setPending(std::move(pending));
    auto sessions = sessions_;
    bool changed = false;
    for (auto& session : sessions)
        if (session.id == request.session) {
            session.state = decision == AgentDecision::allow ? AgentSession::State::working
                                                             : AgentSession::State::waiting;
            changed = true;
        }
    if (changed) setSessions(std::move(sessions));
    // A request that has left the list can still be denied or handed back; the caller's copy then
    // supplies the id and digest.
    const AgentPermission target = current.value_or(request);
    const QPointer<AgentMonitor> self(this);
    deliver(AgentAnswer{decision}, target, [self, decision, project = target.project](bool delivered) {
        // A lost `ask` needs no message, since it would have sent the question to the terminal
        // anyway. For allow and deny the user must learn that the choice did not arrive.
        if (self && decision != AgentDecision::ask && !delivered) self->showReturnedToTerminal(project);
    });
}

void AgentMonitor::setOtherCopy(std::optional<QString> path) {
    if (path == otherCopy_) return;
    otherCopy_ = std::move(path);
    Q_EMIT otherCopyChanged();
}

void AgentMonitor::showReturnedToTerminal(const QString& project) {
    returnedToTerminal_ = project;
    Q_EMIT returnedToTerminalChanged();
    returnedWork_ = scheduler_.after(5000ms, [this] {
        returnedToTerminal_.reset();
        Q_EMIT returnedToTerminalChanged();
    });
}

// The timer exists only while the monitor runs and has a session or request to check. housekeeping
// itself can lead here through the setters and so end its own timer when the last entry goes.
void AgentMonitor::updateHousekeeping() {
    const bool wanted = running_ && (!sessions_.empty() || !pending_.empty());
    if (wanted && !housekeepingTimer_)
        housekeepingTimer_ = scheduler_.every(2000ms, [this] { housekeeping(); });
    else if (!wanted && housekeepingTimer_)
        housekeepingTimer_.reset();
}

void AgentMonitor::housekeeping() {
    auto pending = pending_;
    // With its hook process gone, nobody is left to receive the answer.
    std::erase_if(pending, [&](const AgentPermission& r) { return !isProcessAlive(r.pid); });
    if (pending.size() != pending_.size()) setPending(std::move(pending));
    const double now = seconds(clock_.now());
    auto sessions = sessions_;
    // A session goes when its first known ancestor process has ended, or when it is not working
    // and has been silent for over 10800 seconds. A working one is spared the age rule, as a long
    // tool run may send no events.
    std::erase_if(sessions, [&](const AgentSession& s) {
        if (!s.ancestors.empty() && !isProcessAlive(s.ancestors.front())) return true;
        return s.state != AgentSession::State::working && now - s.updated > sessionLifetime;
    });
    if (sessions.size() != sessions_.size()) setSessions(std::move(sessions));
    sweep(QString::fromStdString(AgentPaths::answers()), false, now);
    // The fallback folder is swept only if it passes the privacy test, and only its sockets are
    // removed.
    if (AgentAnswerChannel::isPrivateDirectory(fallbackSockets, false))
        sweep(QString::fromStdString(fallbackSockets), true, now);
}

// Prefers the hook processes of the session's pending requests, then its recorded ancestors, and
// takes the first that is still alive. With no live candidate nothing happens.
void AgentMonitor::reveal(const AgentSession& session) {
    std::vector<int32_t> candidates;
    for (const auto& request : pending_)
        if (request.session == session.id) candidates.push_back(request.pid);
    candidates.insert(candidates.end(), session.ancestors.begin(), session.ancestors.end());
    const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                     [&](int32_t pid) { return pid > 1 && isProcessAlive(pid); });
    if (chosen == candidates.end()) return;
    // Goes up the process tree until a process has a window that can be activated: for an agent
    // started by a shell inside a terminal, that is the terminal.
    for (const int32_t pid : ProcessTree::ancestors(*chosen, parentOf))
        if (activateApp(pid)) return;
}

} // namespace kuvo
