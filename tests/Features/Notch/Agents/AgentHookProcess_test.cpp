// The hook as the agent tool runs it: a real child process with the event on standard input, answered by
// a real peer process over the real socket.

#include "Features/Notch/Agents/AgentTestHome.h"

#include "Base/AtomicFile.h"
#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"
#include "Features/Notch/Agents/Core/AgentEvent.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Both programs can run as the hook, and the choice decides the outcome: a hook accepts a peer of
// its own executable. Tests that expect an answer therefore start the hook from the peer program,
// and the refusal test starts it from the application.
const std::string peerExecutable = KUVO_BINARY_DIR "/tests/agent_bridge_peer";
const std::string appExecutable = KUVO_BINARY_DIR "/VezaZezudod";

// Leaves out XDG_DATA_HOME so that a value from the developer's session does not reach the child.
// The rest is copied at the time of the call, so a HOME changed during a test is passed on.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (variable.rfind("XDG_DATA_HOME=", 0) == 0) continue;
        environment.push_back(variable);
    }
    return environment;
}

// exited also becomes true for a child ended by a signal. status is the raw value from waitpid and
// needs WIFEXITED and WEXITSTATUS to be read.
struct Finished {
    bool exited = false;
    int status = -1;
    std::string out;
};

// A child with its standard input fed from a string and its standard output captured.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::string& input) {
        int in[2];
        int out[2];
        // Close-on-exec keeps the other pipe ends out of the child. If it inherited the write end
        // of its own input, it would never see that input end.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made on descriptors 0 and 1 do not have the close-on-exec flag, so these two
        // stay open in the child. Standard error is shared with the test.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> argv;
        // argv and envp hold bare pointers into the strings of arguments and environment, so both
        // vectors must stay alive and unchanged until posix_spawn returns.
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const auto environment = childEnvironment();
        std::vector<char*> envp;
        for (const auto& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copies of the child's ends. With out[1] still open, reading the
        // output would never reach its end, and with in[0] still open, the writer could block
        // after the child stopped reading.
        close(in[0]);
        close(out[1]);
        out_ = out[0];
        // Large inputs are written from a thread: the child may stop reading at its limit.
        writer_ = std::thread([fd = in[1], input] {
            std::size_t written = 0;
            while (written < input.size()) {
                const ssize_t count = write(fd, input.data() + written, input.size() - written);
                if (count <= 0) break;
                written += static_cast<std::size_t>(count);
            }
            // Closing the pipe is what gives the child the end of its input, also when the input
            // is empty.
            close(fd);
        });
    }
    ~Child() {
        // The child is killed before the writer is joined, because a write blocked on a full pipe
        // ends only when the reader is gone. The join is needed too: destroying a thread that is
        // still joinable terminates the program.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (writer_.joinable()) writer_.join();
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // Waits for the exit with a bound and collects standard output.
    Finished wait(std::chrono::milliseconds bound = 10s) {
        Finished result;
        const auto deadline = SteadyClock::now() + bound;
        while (SteadyClock::now() < deadline) {
            // waitpid has no timeout of its own, so it is polled without blocking, with 5 ms
            // between tries, until the deadline.
            const pid_t done = waitpid(pid_, &result.status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                result.exited = true;
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        if (writer_.joinable()) writer_.join();
        // Output is collected after the exit and not during the run, so what a child prints has to
        // fit into the pipe's buffer. The hook's one line does so easily.
        if (result.exited) {
            std::array<char, 4096> buffer{};
            ssize_t count = 0;
            while ((count = read(out_, buffer.data(), buffer.size())) > 0)
                result.out.append(buffer.data(), static_cast<std::size_t>(count));
        }
        return result;
    }

private:
    // The -1 values let the destructor skip the kill and the close when the constructor gave up
    // early.
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::thread writer_;
};

// Strips the newlines at the end, so callers compare with "1" or "verified". The exit status is
// not looked at.
std::string run(const std::vector<std::string>& arguments) {
    Child child(arguments, "");
    const Finished finished = child.wait();
    std::string out = finished.out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// readdir gives names in no fixed order, so they are sorted. A folder that cannot be opened gives
// an empty list, the same as an empty one.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isSocket(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// lstat makes a dangling link count as existing, so a false result means that nothing at all has
// this name.
bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Where the hook's socket for a request lies: the answers folder, or the fallback when that path is too long.
std::optional<std::string> socketOf(const std::string& id) {
    if (auto path = AgentAnswerChannel::socketPath(id, AgentPaths::answers())) return path;
    return AgentAnswerChannel::socketPath(id, AgentAnswerChannel::fallbackDirectory());
}

// The newline and the order of the keys are part of the expected output, which is compared byte
// for byte. A denial also carries a message; an approval does not.
const std::string allowLine = "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"allow\"},"
                              "\"hookEventName\":\"PermissionRequest\"}}\n";
const std::string denyLine =
    "{\"hookSpecificOutput\":{\"decision\":{\"behavior\":\"deny\",\"message\":\"Negado no notch "
    "do Kuvo Control.\"},\"hookEventName\":\"PermissionRequest\"}}\n";

std::string permissionInput() {
    return R"({"hook_event_name":"PermissionRequest","session_id":"s1","cwd":"/w/p","tool_name":"Bash","tool_input":{"command":"rm -rf build"}})";
}

class AgentHookProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders come first, as the liveness file is written right after. A hook started
        // without that file publishes nothing.
        ASSERT_FALSE(AgentPaths::ensureDirectories());
        markAlive();
    }
    // The test process stands in for the running application.
    void markAlive() const {
        ASSERT_TRUE(AtomicFile::write(AgentPaths::heartbeat(), std::to_string(getpid())));
    }

    // Waits, with a bound, for the hook's event file; then reads and decodes it.
    std::optional<AgentEvent> publishedEvent(std::string* fileName = nullptr) const {
        const auto deadline = SteadyClock::now() + 10s;
        while (SteadyClock::now() < deadline) {
            for (const auto& name : entries(AgentPaths::inbox())) {
                // The event file is renamed into place, so once a matching name shows up its
                // content is complete and one read is enough.
                if (name.front() == '.' || !name.ends_with(".json")) continue;
                if (fileName) *fileName = name;
                const auto bytes = AgentPaths::readEvent(AgentPaths::inbox() + '/' + name);
                // No value can mean an event that does not decode as well as a timeout; the
                // callers treat both as a failure.
                return bytes ? AgentEvent::decode(*bytes) : std::nullopt;
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

    AgentTestHome home_;
};

// printed is the whole expected output. For "ask" it is empty: the hook ends without stating a
// decision.
struct AnswerCase {
    const char* decision;
    std::string printed;
};

TEST_F(AgentHookProcessTest, ProbeThenDecisionPrintsTheExactLineAndRemovesTheSocket) {
    for (const AnswerCase& c :
         {AnswerCase{"allow", allowLine}, AnswerCase{"deny", denyLine}, AnswerCase{"ask", ""}}) {
        Child hook({peerExecutable, "--agent-hook"}, permissionInput());
        const auto event = publishedEvent();
        ASSERT_TRUE(event) << c.decision;
        const std::string socket = *socketOf(event->id);
        // The listener is bound before the event file is renamed into place.
        EXPECT_TRUE(isSocket(socket)) << c.decision;
        EXPECT_EQ(event->kind, "PermissionRequest");
        EXPECT_EQ(event->detail, "{}\nrm -rf build");
        EXPECT_EQ(event->pid, hook.pid());
        // The ancestors start with the nearest one, and the hook was spawned directly by this
        // process.
        EXPECT_EQ(event->ancestors.front(), getpid());

        // A probe with a digest other than the event's is told so and uses nothing up: the correct
        // probe and the delivery that follow still work on the same hook.
        EXPECT_EQ(run({peerExecutable, "probe", event->id, std::string(64, '0')}), "mismatch");
        EXPECT_EQ(run({peerExecutable, "probe", event->id, event->digest()}), "verified");
        EXPECT_EQ(run({peerExecutable, "deliver", event->id, event->digest(), c.decision}), "1");
        const Finished finished = hook.wait();
        ASSERT_TRUE(finished.exited);
        EXPECT_TRUE(WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0);
        EXPECT_EQ(finished.out, c.printed) << c.decision;
        EXPECT_FALSE(exists(socket));
        // The hook removes its socket but its event file remains. publishedEvent returns the first
        // match, so a leftover could be taken for the next round's event.
        for (const auto& name : entries(AgentPaths::inbox()))
            unlink((AgentPaths::inbox() + '/' + name).c_str());
    }
}

TEST_F(AgentHookProcessTest, AHookOfAnotherExecutableTrustsNoPeerAndEndsSilently) {
    Child hook({appExecutable, "--agent-hook"}, permissionInput());
    const auto event = publishedEvent();
    ASSERT_TRUE(event);
    const std::string socket = *socketOf(event->id);
    // Refused, and named by its executable so the user can tell which copy asked.
    EXPECT_EQ(run({peerExecutable, "probe", event->id, event->digest()}),
              "untrusted\n" + std::filesystem::canonical(appExecutable).string());
    // Nobody delivers a decision here, so the hook has to end by itself after the refusal, well
    // before the default bound of 10 s.
    const Finished finished = hook.wait();
    ASSERT_TRUE(finished.exited);
    EXPECT_TRUE(WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0);
    EXPECT_EQ(finished.out, "");
    EXPECT_FALSE(exists(socket));
}

TEST_F(AgentHookProcessTest, AStatusEventWritesOneOwnerOnlyFileAndOpensNoSocket) {
    Child hook(
        {appExecutable, "--agent-hook"},
        R"({"hook_event_name":"PreToolUse","session_id":"s","tool_name":"Read","tool_input":{"file_path":"/a/b/c/d"}})");
    // No peer takes part: a status event is written and the hook exits without waiting for an
    // answer.
    const Finished finished = hook.wait();
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.out, "");
    const auto files = entries(AgentPaths::inbox());
    ASSERT_EQ(files.size(), 1u);
    struct stat info {};
    ASSERT_EQ(stat((AgentPaths::inbox() + '/' + files[0]).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    const auto event = AgentEvent::decode(*AgentPaths::readEvent(AgentPaths::inbox() + '/' + files[0]));
    ASSERT_TRUE(event);
    // A long path is cut to its last two parts behind an ellipsis: /a/b/c/d becomes …/c/d.
    EXPECT_EQ(event->detail, "\u2026/c/d");
    EXPECT_EQ(files[0], event->fileName());
    EXPECT_TRUE(entries(AgentPaths::answers()).empty());
}

TEST_F(AgentHookProcessTest, BadInputWritesNothingAndExitsZero) {
    const std::string big = R"({"hook_event_name":"Stop","pad":")";
    // The padding makes one input exactly 4000000 bytes long: the prefix, the x characters, and 2
    // bytes for the closing quote and brace. The last input is just 200000 bytes, well under that
    // limit, but nests arrays 100000 deep, which a recursive parser could not take without a depth
    // limit.
    const std::vector<std::string> inputs = {"",
                                             "[]",
                                             "not json",
                                             R"({"session_id":"s"})",
                                             R"({"hook_event_name":1})",
                                             big + std::string(4000000 - big.size() - 2, 'x') + "\"}",
                                             std::string(100000, '[') + std::string(100000, ']')};
    for (const auto& input : inputs) {
        Child hook({appExecutable, "--agent-hook"}, input);
        const Finished finished = hook.wait();
        ASSERT_TRUE(finished.exited) << input.substr(0, 40);
        EXPECT_TRUE(WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0) << input.substr(0, 40);
        EXPECT_EQ(finished.out, "");
        EXPECT_TRUE(entries(AgentPaths::inbox()).empty()) << input.substr(0, 40);
    }
    // One byte less than the limit is accepted.
    Child hook({appExecutable, "--agent-hook"}, big + std::string(3999999 - big.size() - 2, 'x') + "\"}");
    ASSERT_TRUE(hook.wait().exited);
    EXPECT_EQ(entries(AgentPaths::inbox()).size(), 1u);
}

TEST_F(AgentHookProcessTest, NothingIsWrittenWhileTheApplicationIsNotRunning) {
    // The input is otherwise acceptable, so the missing liveness file is what keeps the inbox
    // empty.
    unlink(AgentPaths::heartbeat().c_str());
    Child hook({appExecutable, "--agent-hook"}, R"({"hook_event_name":"Stop"})");
    ASSERT_TRUE(hook.wait().exited);
    EXPECT_TRUE(entries(AgentPaths::inbox()).empty());
}

TEST_F(AgentHookProcessTest, DeletingTheLivenessFileEndsAWaitingHook) {
    Child hook({peerExecutable, "--agent-hook"}, permissionInput());
    // Waiting for the event first makes sure the hook is past its check at the start. Deleting the
    // file earlier would test a hook that never begins to wait.
    const auto event = publishedEvent();
    ASSERT_TRUE(event);
    const std::string socket = *socketOf(event->id);
    unlink(AgentPaths::heartbeat().c_str());
    const auto start = SteadyClock::now();
    // It looks every two seconds; the rest is slack for a loaded machine under the sanitizers. A hook
    // that missed the deletion would wait for its answer for minutes.
    const Finished finished = hook.wait(30s);
    const auto waited = SteadyClock::now() - start;
    RecordProperty("ended_after_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    ASSERT_TRUE(finished.exited) << "still waiting after 30 s";
    // The limit is 12 s while the wait above allows 30 s, so a hook that is merely late fails here
    // with its time recorded, and is not reported as still waiting.
    EXPECT_LT(waited, 2s + 10s);
    EXPECT_EQ(finished.out, "");
    EXPECT_FALSE(exists(socket));
}

TEST_F(AgentHookProcessTest, ALongHomeMovesTheSocketToThePrivateFallbackFolder) {
    // This adds 91 characters to the home path. A Unix socket address has room for about a hundred
    // bytes in all (108 on Linux), so the path in the answers folder no longer fits.
    const std::string longHome = home_.path() + "/" + std::string(90, 'h');
    ASSERT_EQ(mkdir(longHome.c_str(), 0700), 0);
    // SetUp prepared the folders and the liveness file for the shorter home, so both steps are
    // repeated after the change and before the hook starts.
    setenv("HOME", longHome.c_str(), 1);
    ASSERT_FALSE(AgentPaths::ensureDirectories());
    markAlive();
    Child hook({peerExecutable, "--agent-hook"}, permissionInput());
    const auto event = publishedEvent();
    ASSERT_TRUE(event);
    const std::string socket = *socketOf(event->id);
    // Position 0 means the socket path begins with the fallback folder.
    EXPECT_EQ(socket.rfind(AgentAnswerChannel::fallbackDirectory() + "/", 0), 0u);
    EXPECT_TRUE(isSocket(socket));
    EXPECT_TRUE(AgentAnswerChannel::isPrivateDirectory(AgentAnswerChannel::fallbackDirectory(), false));
    // The peer must arrive at the same fallback path by itself, since it is given the request's id
    // and not the socket's path.
    EXPECT_EQ(run({peerExecutable, "deliver", event->id, event->digest(), "allow"}), "1");
    const Finished finished = hook.wait();
    ASSERT_TRUE(finished.exited);
    EXPECT_EQ(finished.out, allowLine);
    EXPECT_FALSE(exists(socket));
}

} // namespace
} // namespace kuvo
