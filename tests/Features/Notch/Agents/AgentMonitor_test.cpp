/*
 * Feeds hook events to an agent monitor and checks the sessions, pending requests, notices and
 * settings file that come of them. Time, timers, windows and process liveness are faked, while the
 * files lie in a temporary home and edits of the settings run on a real worker. Events go in
 * through apply() or as files in the inbox. A request then waits in pending() until the test calls
 * the stored verification callback, and its answer ends up in the fixture's delivery record. Tests
 * that connect must let the edit settle before they read the file or the connection state.
 */
#include "Features/Notch/Agents/AgentTestHome.h"

#include "Base/AtomicFile.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeWindows.h"
#include "Features/Notch/Agents/AgentHookInstaller.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Support/Defaults.h"

#include <QLoggingCategory>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using State = AgentSession::State;
using Probe = AgentAnswerChannel::Probe;

WindowInfo window(WindowId id, std::int64_t pid) {
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    return info;
}

// Events carry their time as fractional seconds since the clock's epoch, so the conversion goes
// through a double and keeps the part below a second.
double seconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

class AgentMonitorTest : public ::testing::Test {
protected:
    // The scheduler runs on the fake clock's time, so advancing it is what makes beats,
    // housekeeping and banner timeouts happen. The monitor is made in the body, once the fakes it
    // is handed are all constructed.
    AgentMonitorTest() : scheduler_(&clock_) {
        mkdir((home_.path() + "/app").c_str(), 0755);
        monitor_ = std::make_unique<AgentMonitor>(scheduler_, clock_, defaults_, windows_);
        // The temporary HOME lies under /tmp, where connecting is refused.
        monitor_->executablePath = "/opt/kuvo-test/VezaZezudod";
        monitor_->settingsPath = home_.path() + "/.claude/settings.json";
        // The real shared folder belongs to hooks of other tests running now; a fake clock would sweep them.
        monitor_->fallbackSockets = home_.path() + "/fallback";
        // A process lives exactly as long as its number is in alive_; a test ends one by erasing
        // it.
        monitor_->isProcessAlive = [this](int32_t pid) { return alive_.count(pid) > 0; };
        // Verification is left open here: the callback is kept, and the request stays unverified
        // until the test calls it. A further request overwrites the kept callback, so a test that
        // needs the first outcome must report it before applying the next request.
        monitor_->verify = [this](const AgentPermission& request,
                                  std::function<void(AgentAnswerChannel::ProbeResult)> done) {
            verifications_.push_back(request.id);
            verifyDone_ = std::move(done);
        };
        // Delivery reports back before it returns, so the effects of an answer can be checked
        // right after the call that gave it.
        monitor_->deliver = [this](const AgentAnswer& answer, const AgentPermission& request,
                                   std::function<void(bool)> done) {
            delivered_.emplace_back(request.id, answer.decision);
            done(deliverSucceeds_);
        };
        monitor_->onNotice = [this](const AgentNotice& notice) { notices_.push_back(notice); };
    }

    // Builds an event of a hook with process 500, whose ancestors run from the nearest, 400,
    // outwards to 300. Each one gets a fresh id, so two events of the same kind are never taken
    // for a repeat. The offset moves its time in seconds against the fake clock, which decides the
    // order of sessions.
    AgentEvent event(const std::string& kind, const std::string& session = "s1", double offset = 0) {
        AgentEvent e;
        e.id = AgentPaths::newUUID();
        e.kind = kind;
        e.session = session;
        e.cwd = "/work/project";
        e.pid = 500;
        e.ancestors = {400, 300};
        e.time = seconds(clock_.now()) + offset;
        return e;
    }

    // The detail has two parts: a first line of JSON options, here empty, and below it the
    // command. Only the command shows up in a session's text, as "Bash · ls".
    AgentEvent request(const std::string& session = "s1") {
        AgentEvent e = event("PermissionRequest", session);
        e.tool = "Bash";
        e.detail = "{}\nls";
        return e;
    }

    // Edits of the settings file finish on a worker; their outcome arrives through the event loop.
    void settle() {
        // The spy exists before the first look at isEditing(), and wait() runs the event loop that
        // brings the outcome, so a change cannot slip by between the two. A failed assertion
        // leaves only this helper, not the test that called it.
        QSignalSpy changed(monitor_.get(), &AgentMonitor::connectionChanged);
        while (monitor_->isEditing())
            ASSERT_TRUE(changed.wait(5000));
    }

    // Connecting also starts the monitor, with no separate start(), but both hold only after the
    // edit has settled.
    void connectAndStart() {
        monitor_->connect();
        settle();
        ASSERT_TRUE(monitor_->isConnected());
        ASSERT_TRUE(monitor_->isRunning());
    }

    // Reads the file afresh at each call. Parsing throws if the file is absent or is not JSON, so
    // call it only after an edit has settled.
    nlohmann::json settingsFile() const {
        std::ifstream file(monitor_->settingsPath);
        return nlohmann::json::parse(file);
    }

    // ensureDirectories() returns an error or nothing, hence the expectation of false. The event's
    // own file name is used because the inbox is worked through in name order.
    void dropInInbox(const AgentEvent& e) {
        ASSERT_FALSE(AgentPaths::ensureDirectories());
        ASSERT_TRUE(AtomicFile::write(AgentPaths::inbox() + '/' + e.fileName(), *e.encoded()));
    }

    // The order of these members matters: the home comes first, so that it is set up before
    // anything asks for a path, and the monitor follows the fakes, so that it is destroyed before
    // the clock, scheduler, defaults and windows it was given.
    AgentTestHome home_;
    FakeClock clock_;
    FakeScheduler scheduler_;
    Defaults defaults_;
    FakeWindows windows_;
    std::unique_ptr<AgentMonitor> monitor_;
    // The hook of event() and both its ancestors are alive at the start of a test.
    std::set<int32_t> alive_{500, 400, 300};
    std::vector<QString> verifications_;
    // Empty until a request has been applied; calling it before that throws.
    std::function<void(AgentAnswerChannel::ProbeResult)> verifyDone_;
    std::vector<std::pair<QString, AgentDecision>> delivered_;
    bool deliverSucceeds_ = true;
    std::vector<AgentNotice> notices_;
};

// The first start() finds no settings file and so does nothing. Liveness is asked with the real
// time because the file system, not the fake clock, stamps the file. After stop() the answer must
// be no at once, without waiting for the file to grow old.
TEST_F(AgentMonitorTest, RunsOnlyWhileConnectedAndKeepsTheLivenessFile) {
    monitor_->start();
    EXPECT_FALSE(monitor_->isRunning());
    connectAndStart();
    EXPECT_TRUE(AgentPaths::appIsAlive(std::chrono::system_clock::now()));
    monitor_->stop();
    EXPECT_FALSE(monitor_->isRunning());
    EXPECT_FALSE(AgentPaths::appIsAlive(std::chrono::system_clock::now()));
}

TEST_F(AgentMonitorTest, SessionStatesFollowTheEventKinds) {
    struct Step {
        const char* kind;
        State state;
    };
    // The order counts: SubagentStop comes after Notification and must leave the session waiting,
    // since a finished subagent says nothing of the session itself.
    const std::vector<Step> steps = {{"SessionStart", State::idle},    {"UserPromptSubmit", State::thinking},
                                     {"PreToolUse", State::working},   {"Notification", State::waiting},
                                     {"SubagentStop", State::waiting}, {"Stop", State::done}};
    for (const auto& step : steps) {
        monitor_->apply(event(step.kind), std::nullopt);
        ASSERT_EQ(monitor_->sessions().size(), 1u);
        EXPECT_EQ(monitor_->sessions()[0].state, step.state) << step.kind;
    }
    // An unknown kind still opens a session, as idle. Its time is a second later than that of
    // "s1", which puts it first in the list.
    monitor_->apply(event("Whatever", "s2", 1), std::nullopt);
    EXPECT_EQ(monitor_->sessions()[0].id, "s2");
    EXPECT_EQ(monitor_->sessions()[0].state, State::idle);
    monitor_->apply(event("SessionEnd"), std::nullopt);
    ASSERT_EQ(monitor_->sessions().size(), 1u);
    EXPECT_EQ(monitor_->sessions()[0].id, "s2");
}

// "a" is seen at 0, "b" at 5 and "a" again at 1, so "b" stays in front although "a" was applied
// last: the order follows the events' times, not their arrival. The last event has neither folder
// nor ancestors, and the earlier ones must survive it, since the project name and the way to the
// window come from them.
TEST_F(AgentMonitorTest, SessionsKeepOldAncestorsAndFolderAndSortNewestFirst) {
    monitor_->apply(event("SessionStart", "a", 0), std::nullopt);
    AgentEvent later = event("PreToolUse", "b", 5);
    later.tool = "mcp__github__create_issue";
    later.detail = "bug";
    monitor_->apply(later, std::nullopt);
    AgentEvent bare = event("UserPromptSubmit", "a", 1);
    bare.cwd.clear();
    bare.ancestors.clear();
    monitor_->apply(bare, std::nullopt);
    const auto& sessions = monitor_->sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].id, "b");
    // A tool name of the form mcp__server__tool is split at its double underscores, and the detail
    // is added as a third part.
    EXPECT_EQ(sessions[0].detail, QStringLiteral("github \u00B7 create_issue \u00B7 bug"));
    EXPECT_EQ(sessions[1].project, "project");
    EXPECT_EQ(sessions[1].ancestors, (std::vector<int32_t>{400, 300}));
}

TEST_F(AgentMonitorTest, TheDoneNoticeIsSkippedWhileTheSessionsTerminalIsTheActiveWindow) {
    windows_.add(window(1, 400)); // 400 is the hook's parent
    windows_.add(window(2, 999));
    windows_.add(window(3, 0)); // gives no pid
    struct Case {
        std::optional<WindowId> active;
        bool notifyDone;
        bool notice;
    };
    // Window 1 belongs to process 400 in the hook's chain, so the user is already looking at the
    // session and no notice is due. Window 2 belongs to a stranger, window 3 names no process and
    // the fourth case has no active window: each of these gives a notice. In the last case the
    // switch is off, which silences a notice that case two would give.
    const Case cases[] = {
        {1, true, false}, {2, true, true}, {3, true, true}, {std::nullopt, true, true}, {2, false, false}};
    for (const auto& [active, notifyDone, notice] : cases) {
        windows_.active = active;
        monitor_->setNotifyDone(notifyDone);
        notices_.clear();
        AgentEvent stop = event("Stop");
        // The folder name hides a zero-width space. The notice must spell it out as ⟦U+200B⟧ so
        // that the name cannot pass for "project".
        stop.cwd = "/w/pro\u200Bject";
        dropInInbox(stop);
        // The inbox is drained by hand, as the monitor has not been started and watches nothing.
        monitor_->drainInbox();
        EXPECT_EQ(monitor_->sessions()[0].state, State::done);
        ASSERT_EQ(notices_.size(), notice ? 1u : 0u) << (active ? *active : 0) << notifyDone;
        if (!notice) continue;
        EXPECT_EQ(notices_[0].title, "Claude is done");
        EXPECT_EQ(notices_[0].subtitle, QStringLiteral("pro\u27E6U+200B\u27E7ject"));
        EXPECT_FALSE(notices_[0].isPermission);
    }
}

TEST_F(AgentMonitorTest, SwitchesAreOnWhileAbsentAndFollowTheDefaults) {
    EXPECT_TRUE(monitor_->approvals());
    EXPECT_TRUE(monitor_->notifyDone());
    EXPECT_TRUE(monitor_->notifyPermission());
    QSignalSpy changed(monitor_.get(), &AgentMonitor::settingsChanged);
    // Written straight to the defaults, past the monitor's setters: the monitor has to notice the
    // change itself and signal it once.
    defaults_.set(QStringLiteral("agents.notifyPermission"), false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(monitor_->notifyPermission());
    monitor_->apply(request(), std::nullopt);
    // The switch silences the notice alone. The request is still verified and still waits for an
    // answer.
    verifyDone_(Probe::verified);
    EXPECT_TRUE(monitor_->pending()[0].verified);
    EXPECT_TRUE(notices_.empty());
    monitor_->setNotifyDone(false);
    EXPECT_EQ(defaults_.boolean(QStringLiteral("agents.notifyDone")), false);
}

// The approvals switch decides whether the PermissionRequest hook is in the settings file. Turning
// it off takes out that one entry and leaves the monitor connected. While disconnected, the choice
// is only stored: no edit begins and the file stays equal to what the disconnect left.
TEST_F(AgentMonitorTest, ChangingApprovalsWhileConnectedRewritesTheHooks) {
    connectAndStart();
    EXPECT_TRUE(settingsFile()["hooks"].contains("PermissionRequest"));
    monitor_->setApprovals(false);
    // The edit is under way as soon as the setter returns; without this check, settle() would
    // return at once if no edit had been started and hide that.
    EXPECT_TRUE(monitor_->isEditing());
    settle();
    EXPECT_FALSE(settingsFile()["hooks"].contains("PermissionRequest"));
    EXPECT_TRUE(monitor_->isConnected());
    defaults_.remove(QStringLiteral("agents.approvals")); // absent: on again
    settle();
    EXPECT_TRUE(settingsFile()["hooks"].contains("PermissionRequest"));

    monitor_->disconnect();
    settle();
    const auto disconnected = settingsFile();
    monitor_->setApprovals(false);
    EXPECT_FALSE(monitor_->isEditing());
    EXPECT_EQ(settingsFile(), disconnected);
    EXPECT_FALSE(monitor_->approvals());
}

// Here "hooks" is a string where the installer needs an object. Writing its entries would destroy
// what the user has there, so connecting must fail with an error that names the key, and the text
// must stay the same to the byte.
TEST_F(AgentMonitorTest, ASettingsFileOfAnotherFormIsReportedAndKept) {
    mkdir((home_.path() + "/.claude").c_str(), 0700);
    const std::string text = R"({"hooks":"managed-by-dotfiles"})";
    std::ofstream(monitor_->settingsPath) << text;
    monitor_->connect();
    settle();
    EXPECT_FALSE(monitor_->isConnected());
    EXPECT_FALSE(monitor_->isRunning());
    ASSERT_TRUE(monitor_->lastError());
    EXPECT_TRUE(monitor_->lastError()->contains(QStringLiteral("\"hooks\"")));
    std::ifstream file(monitor_->settingsPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), text);
}

// The event records only 400 and 300, so the walk has to go on through parentOf to reach 200, the
// first process with a window. Windows 5 and 7 both belong to it, and 7 wins because it was added
// last and so lies on top. Window 6 lies between them but belongs to a process outside the chain.
TEST_F(AgentMonitorTest, GoToSessionActivatesTheTopWindowOfTheNearestApplication) {
    // hook 500 -> agent 400 -> shell 300 -> terminal 200 -> 1
    monitor_->parentOf = [](int32_t pid) { return pid == 400 ? 300 : pid == 300 ? 200 : 1; };
    alive_.insert(200);
    windows_.add(window(5, 200));
    windows_.add(window(6, 777));
    windows_.add(window(7, 200));
    monitor_->apply(event("SessionStart"), std::nullopt);
    monitor_->reveal(monitor_->sessions()[0]);
    EXPECT_EQ(windows_.activations, (std::vector<WindowId>{7}));
    EXPECT_EQ(windows_.active, 7u);

    windows_.activations.clear();
    // With the stack empty, the walk runs up to process 1 and must end there without activating
    // anything.
    windows_.stack.clear();
    monitor_->reveal(monitor_->sessions()[0]); // no window anywhere up the chain
    EXPECT_TRUE(windows_.activations.empty());
}

TEST_F(AgentMonitorTest, AFolderFailureIsLoggedByItsCodeAndDescribedOnlyInDebugOutput) {
    // A file where the data folder should be: the agents folder cannot be made.
    std::ofstream(home_.path() + "/.local") << "x";
    // The settings already hold this program's entries, so start() counts as connected and gets as
    // far as making the folders, which is the step meant to fail.
    mkdir((home_.path() + "/.claude").c_str(), 0700);
    std::ofstream(monitor_->settingsPath)
        << std::get<nlohmann::json>(AgentHookInstaller::installing({}, *monitor_->executablePath, true))
               .dump();
    // Static because a Qt message handler is a plain function pointer and its lambda can capture
    // nothing. It is cleared because it outlives the test, which may be run again in the same
    // process.
    static std::vector<std::pair<QtMsgType, QString>> lines;
    lines.clear();
    // Debug output of this category has to be switched on, or the line with the description would
    // never reach the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("com.kelvorand.kuvo.control.agents.debug=true"));
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                    const QString& text) { lines.emplace_back(type, text); });
    monitor_->start();
    settle();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    EXPECT_FALSE(monitor_->isRunning());
    // The system's own words for the error are looked up rather than written out, so the
    // expectation holds whatever the C library calls it.
    const QString description = QString::fromStdString(std::generic_category().message(ENOTDIR));
    std::vector<std::pair<QtMsgType, QString>> expected = {
        {QtCriticalMsg, QStringLiteral("pasta dos agentes: errno#%1").arg(ENOTDIR)},
        {QtDebugMsg, QStringLiteral("pasta dos agentes: ") + description}};
    EXPECT_EQ(lines, expected);
}

// A folder where the liveness file goes keeps every hook away: said once in the log and to the agents
// tab, tried again at each beat, and over once a beat can write it.
TEST_F(AgentMonitorTest, AHeartbeatThatCannotBeWrittenIsSaidOnceAndTriedAgain) {
    ASSERT_FALSE(AgentPaths::ensureDirectories());
    const std::string heartbeat = AgentPaths::heartbeat();
    // A folder at the file's place makes each write fail while the rest of the agents folder
    // works, so the monitor still connects and runs.
    ASSERT_EQ(mkdir(heartbeat.c_str(), 0700), 0);
    static std::vector<QtMsgType> lines;
    lines.clear();
    // Its words go to debug output; what counts is the one line above it.
    const auto previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type != QtDebugMsg) lines.push_back(type);
        });
    // Set up before connecting, because the first failing beat may come with the start itself and
    // has to be counted.
    QSignalSpy told(monitor_.get(), &AgentMonitor::heartbeatChanged);
    connectAndStart();
    EXPECT_TRUE(monitor_->heartbeatFails());
    // Two more beats, 15 seconds apart, fail as well. They must add neither a line to the log nor
    // a signal, so both counts stay at one.
    scheduler_.advance(15s);
    scheduler_.advance(15s);
    qInstallMessageHandler(previous);
    EXPECT_EQ(lines, std::vector<QtMsgType>{QtCriticalMsg});
    EXPECT_EQ(told.count(), 1);

    // With the folder gone, the next beat can write. That recovery is the second signal, and the
    // file must then pass as a sign of life again.
    ASSERT_EQ(rmdir(heartbeat.c_str()), 0);
    scheduler_.advance(15s);
    EXPECT_FALSE(monitor_->heartbeatFails());
    EXPECT_EQ(told.count(), 2);
    EXPECT_TRUE(AgentPaths::appIsAlive(std::chrono::system_clock::now()));
}

// Quitting takes the liveness file with it: the process id in it may soon be another program's.
TEST_F(AgentMonitorTest, TheHeartbeatGoesWithTheProgram) {
    connectAndStart();
    ASSERT_EQ(access(AgentPaths::heartbeat().c_str(), F_OK), 0);
    // Destroyed without a stop() before it, so the destructor alone has to remove the file.
    monitor_.reset();
    EXPECT_NE(access(AgentPaths::heartbeat().c_str(), F_OK), 0);
}

// Follows one request from arrival to answer. An id that is no UUID is dropped before it can even
// open a session. The same event applied twice gives one entry and one verification. Allowing does
// nothing until the verification has come back, and the notice is also held until then. Once the
// answer is delivered, the request leaves the list and the session goes from waiting to working.
TEST_F(AgentMonitorTest, ARequestIsVerifiedOnceAndOnlyAVerifiedCompleteOneCanBeAllowed) {
    AgentEvent notUuid = request();
    notUuid.id = "nope";
    monitor_->apply(notUuid, std::nullopt);
    EXPECT_TRUE(monitor_->pending().empty());
    EXPECT_TRUE(monitor_->sessions().empty());

    const AgentEvent e = request();
    monitor_->apply(e, std::nullopt);
    monitor_->apply(e, std::nullopt);
    ASSERT_EQ(monitor_->pending().size(), 1u);
    EXPECT_EQ(verifications_.size(), 1u);
    EXPECT_EQ(monitor_->sessions()[0].state, State::waiting);
    EXPECT_EQ(monitor_->sessions()[0].detail, "Bash \u00B7 ls");
    // The digest is taken over from the event, which ties an answer to the content that was shown.
    EXPECT_EQ(monitor_->pending()[0].digest, e.digest());

    monitor_->answer(monitor_->pending()[0], AgentDecision::allow); // not verified yet
    EXPECT_TRUE(delivered_.empty());
    verifyDone_(Probe::verified);
    ASSERT_TRUE(monitor_->pending()[0].verified);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].subtitle, "Bash \u00B7 project");
    EXPECT_TRUE(notices_[0].isPermission);
    monitor_->answer(monitor_->pending()[0], AgentDecision::allow);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].second, AgentDecision::allow);
    EXPECT_TRUE(monitor_->pending().empty());
    EXPECT_EQ(monitor_->sessions()[0].state, State::working);
}

// Verification proves who sent the request, not that all of it is visible. With part of the detail
// cut off, allow is ignored and the request stays, while deny still goes through. The session
// remains waiting after it, unlike after an allow.
TEST_F(AgentMonitorTest, TruncatedOrDetailLessRequestsCanOnlyBeDenied) {
    AgentEvent cut = request();
    cut.truncated = true;
    monitor_->apply(cut, std::nullopt);
    verifyDone_(Probe::verified);
    monitor_->answer(monitor_->pending()[0], AgentDecision::allow);
    EXPECT_TRUE(delivered_.empty());
    monitor_->answer(monitor_->pending()[0], AgentDecision::deny);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].second, AgentDecision::deny);
    EXPECT_EQ(monitor_->sessions()[0].state, State::waiting);
}

TEST_F(AgentMonitorTest, FailedProbesDropTheRequestWithoutANotice) {
    // Each round applies a request with a fresh id; with a repeated one the second round could be
    // dropped as already seen and prove nothing.
    for (const Probe outcome : {Probe::mismatch, Probe::untrusted, Probe::unreachable}) {
        monitor_->apply(request(), std::nullopt);
        verifyDone_(outcome);
        EXPECT_TRUE(monitor_->pending().empty());
    }
    EXPECT_TRUE(notices_.empty());
}

TEST_F(AgentMonitorTest, ARequestOfAnotherCopyIsRefusedAndNamedUntilOneOfOursArrives) {
    monitor_->apply(request(), std::nullopt);
    // An untrusted probe may carry the path of the program that answered. The request is dropped
    // all the same; the path is only kept to tell the user which copy is in the way.
    verifyDone_({Probe::untrusted, "/opt/other/VezaZezudod"});
    EXPECT_TRUE(monitor_->pending().empty());
    EXPECT_EQ(monitor_->otherCopy(), QStringLiteral("/opt/other/VezaZezudod"));
    // Another user's hook names nothing, and leaves the line as it was.
    monitor_->apply(request(), std::nullopt);
    verifyDone_(Probe::untrusted);
    EXPECT_EQ(monitor_->otherCopy(), QStringLiteral("/opt/other/VezaZezudod"));
    monitor_->apply(request(), std::nullopt);
    verifyDone_(Probe::verified);
    EXPECT_FALSE(monitor_->otherCopy());
    EXPECT_TRUE(notices_.size() <= 1u);
}

TEST_F(AgentMonitorTest, AFailedDeliveryShowsTheBannerForFiveSeconds) {
    deliverSucceeds_ = false;
    monitor_->apply(request(), std::nullopt);
    verifyDone_(Probe::verified);
    // Ask hands the decision back to the terminal anyway, so losing it changes nothing for the
    // user and no banner appears. A lost deny does matter, and its banner names the project.
    monitor_->answer(monitor_->pending()[0], AgentDecision::ask);
    EXPECT_FALSE(monitor_->returnedToTerminal());
    monitor_->apply(request(), std::nullopt);
    monitor_->answer(monitor_->pending()[0], AgentDecision::deny);
    EXPECT_EQ(monitor_->returnedToTerminal(), "project");
    // The banner still stands at 4999 ms and is gone at exactly 5000.
    scheduler_.advance(4999ms);
    EXPECT_TRUE(monitor_->returnedToTerminal());
    scheduler_.advance(1ms);
    EXPECT_FALSE(monitor_->returnedToTerminal());
}

// Of three open requests, two belong to the ended session. Both get ask, even though neither was
// ever verified, so that their hooks do not go on waiting; the request of the other session is
// left alone.
TEST_F(AgentMonitorTest, SessionEndAnswersItsRequestsWithAsk) {
    monitor_->apply(request(), std::nullopt);
    monitor_->apply(request(), std::nullopt);
    monitor_->apply(request("other"), std::nullopt);
    monitor_->apply(event("SessionEnd"), std::nullopt);
    ASSERT_EQ(delivered_.size(), 2u);
    EXPECT_EQ(delivered_[0].second, AgentDecision::ask);
    EXPECT_EQ(delivered_[1].second, AgentDecision::ask);
    ASSERT_EQ(monitor_->pending().size(), 1u);
    EXPECT_EQ(monitor_->pending()[0].session, "other");
}

TEST_F(AgentMonitorTest, HousekeepingDropsDeadHooksAndOldSessions) {
    connectAndStart();
    monitor_->apply(request(), std::nullopt);
    AgentEvent working = event("PreToolUse", "w");
    // Without ancestors, a session cannot be dropped for a dead agent process, so "w" and "d" are
    // judged by state and age alone.
    working.ancestors.clear();
    monitor_->apply(working, std::nullopt);
    AgentEvent done = event("Stop", "d");
    done.ancestors.clear();
    monitor_->apply(done, std::nullopt);
    // Only the hook process ends. Within two seconds its request goes, since nobody is left to
    // take the answer, but the session stays because its agent, 400, is still alive.
    alive_.erase(500);
    scheduler_.advance(2000ms);
    EXPECT_TRUE(monitor_->pending().empty());
    EXPECT_EQ(monitor_->sessions().size(), 3u);
    // Three hours without news clear out "s1" and the finished "d". "w" is just as old but is
    // kept, as it was last seen working.
    scheduler_.advance(std::chrono::hours(3));
    std::set<QString> left;
    for (const auto& s : monitor_->sessions())
        left.insert(s.id);
    EXPECT_EQ(left, (std::set<QString>{"w"}));
    // Now the agent itself is dead. The new event brings "s1" back, and the next round drops it
    // although the outer ancestor 300 still lives, which leaves "w".
    alive_.erase(400);
    monitor_->apply(event("PreToolUse"), std::nullopt);
    scheduler_.advance(2000ms);
    EXPECT_EQ(monitor_->sessions().size(), 1u);
}

TEST_F(AgentMonitorTest, TheInboxIsDrainedInNameOrderAndEmptied) {
    connectAndStart();
    ASSERT_FALSE(AgentPaths::ensureDirectories());
    AgentEvent first = event("SessionStart", "s", 0);
    AgentEvent second = event("PreToolUse", "s", 1);
    const std::string inbox = AgentPaths::inbox() + '/';
    // Written in the wrong order on purpose: were the files taken as they arrived, SessionStart
    // would come last and leave the session idle instead of working.
    ASSERT_TRUE(AtomicFile::write(inbox + second.fileName(), *second.encoded()));
    ASSERT_TRUE(AtomicFile::write(inbox + first.fileName(), *first.encoded()));
    std::ofstream(inbox + "broken.json") << "{";
    std::ofstream(inbox + ".hidden.json") << *event("Stop", "h").encoded();
    // The watch is real: the drain follows the inotify notice.
    QSignalSpy changed(monitor_.get(), &AgentMonitor::sessionsChanged);
    const auto drained = [&] {
        return monitor_->sessions().size() == 1 && monitor_->sessions()[0].state == State::working;
    };
    // Waits at most 20 times 250 ms, so five seconds, and looks at the state after each signal,
    // since one signal need not mean that everything has been applied.
    for (int i = 0; i < 20 && !drained(); ++i)
        changed.wait(250);
    ASSERT_TRUE(drained());
    // A file that cannot be parsed is removed too, or it would be read again at each drain. A name
    // with a leading dot marks a file not yet finished: it stays, and its session "h" must not
    // show up.
    EXPECT_FALSE(access((inbox + "broken.json").c_str(), F_OK) == 0);
    EXPECT_TRUE(access((inbox + ".hidden.json").c_str(), F_OK) == 0);
}

TEST_F(AgentMonitorTest, DisconnectLeavesNothingBehind) {
    connectAndStart();
    monitor_->apply(request(), std::nullopt);
    // A half-written temporary, which an ordinary drain would pass over. Disconnecting has to
    // clear it as well, hence the check below that counts hidden files. The open request gets one
    // answer before it goes.
    std::ofstream(AgentPaths::inbox() + "/.x.tmp") << "x";
    monitor_->disconnect();
    settle();
    EXPECT_FALSE(monitor_->isConnected());
    EXPECT_FALSE(monitor_->lastError());
    EXPECT_TRUE(monitor_->sessions().empty());
    EXPECT_TRUE(monitor_->pending().empty());
    EXPECT_EQ(delivered_.size(), 1u);
    EXPECT_TRUE(QDir(QString::fromStdString(AgentPaths::inbox()))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Starting only reads the agent tool's settings: another copy's entries (an installed package beside a
// build folder) count as connected and are left to that copy, byte for byte and without a backup.
TEST_F(AgentMonitorTest, EntriesOfAnotherCopyCountAsConnectedAndStayAsTheyAre) {
    // The other program really exists on disk. That is what sets this case apart from the next
    // test, where the path leads nowhere and the entries are replaced.
    const std::string other = home_.path() + "/app/VezaZezudod";
    std::ofstream(other) << "#!/bin/sh\n";
    mkdir((home_.path() + "/.claude").c_str(), 0700);
    const std::string written =
        std::get<nlohmann::json>(AgentHookInstaller::installing(nlohmann::json::object(), other, true))
            .dump(2);
    std::ofstream(monitor_->settingsPath) << written;
    monitor_->start();
    settle();
    EXPECT_TRUE(monitor_->isConnected());
    EXPECT_TRUE(monitor_->isRunning());
    std::ifstream file(monitor_->settingsPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), written);
    EXPECT_NE(access(AgentHookInstaller::backupPath(monitor_->settingsPath, 1).c_str(), F_OK), 0);
}

// Nothing exists at the path in these entries, so the hooks could not run. start() therefore edits
// the file without being asked to connect, and afterwards the entries name this program and no
// longer the old path.
TEST_F(AgentMonitorTest, StaleEntriesOfAMovedProgramAreRewrittenOnStart) {
    mkdir((home_.path() + "/.claude").c_str(), 0700);
    const auto old = std::get<nlohmann::json>(
        AgentHookInstaller::installing(nlohmann::json::object(), "/gone/VezaZezudod", true));
    std::ofstream(monitor_->settingsPath) << old.dump(2);
    monitor_->start();
    settle();
    EXPECT_TRUE(monitor_->isConnected());
    EXPECT_TRUE(monitor_->isRunning());
    std::ifstream file(monitor_->settingsPath);
    const auto now = nlohmann::json::parse(file);
    EXPECT_TRUE(AgentHookInstaller::isInstalled(now, *monitor_->executablePath));
    EXPECT_FALSE(AgentHookInstaller::isInstalled(now, "/gone/VezaZezudod"));
}

// The refusal comes at once, with no edit to settle, and before anything is written: not even the
// settings folder may have been made.
TEST_F(AgentMonitorTest, ConnectIsRefusedFromASharedFolder) {
    monitor_->executablePath = "/tmp/x/VezaZezudod";
    monitor_->connect();
    EXPECT_FALSE(monitor_->isConnected());
    ASSERT_TRUE(monitor_->lastError());
    EXPECT_TRUE(monitor_->lastError()->contains("temporary or shared folder"));
    EXPECT_NE(access((home_.path() + "/.claude").c_str(), F_OK), 0);
}

// The switch counts only for Bash, only as the JSON value true, and only on a first line that is
// followed by a newline. The string "yes" fails the second rule, a lone line without a command
// fails the third, and the tool Write fails the first.
TEST(AgentPermissionTest, SandboxSwitchIsReadFromTheFirstLine) {
    AgentPermission request;
    request.fullTool = "Bash";
    request.detail = "{\"dangerouslyDisableSandbox\":true}\nls";
    EXPECT_TRUE(request.sandboxOff());
    request.detail = "{\"dangerouslyDisableSandbox\":\"yes\"}\nls";
    EXPECT_FALSE(request.sandboxOff());
    request.detail = "{\"dangerouslyDisableSandbox\":true}";
    EXPECT_FALSE(request.sandboxOff());
    request.fullTool = "Write";
    request.detail = "{\"dangerouslyDisableSandbox\":true}\nls";
    EXPECT_FALSE(request.sandboxOff());
}

} // namespace
} // namespace kuvo
