/*
 * Checks the ground that hook and application share: where their files lie, how the liveness file
 * is judged, how processes are traced upwards, and how answers travel over a local socket. It
 * works on real files in a temporary home and on real sockets, with no fakes for either. Ages are
 * made by setting a file's modification time and passing the same "now" to the code, so no test
 * waits for a file to grow old. The limits are tested on both sides, with the last value that
 * passes and the first that fails.
 */
#include "Features/Notch/Agents/AgentTestHome.h"

#include "Fakes/HostileFiles.h"

#include "Features/Notch/Agents/Core/AgentAnswerChannel.h"
#include "Features/Notch/Agents/Core/AgentHook.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/Agents/Core/ProcessTree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <map>
#include <string_view>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Clock = AgentPaths::Clock;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// utimes() wants whole seconds and the remaining microseconds apart, for access and modification
// time alike. Call it after writing the file, because a write sets the modification time anew.
void setModified(const std::string& path, Clock::time_point when) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(since - seconds);
    const timeval times[2] = {{seconds.count(), micro.count()}, {seconds.count(), micro.count()}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

// Uses lstat so that a link counts as existing even when its target does not.
bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Gives the permission bits alone. A missing file yields 0, as the struct starts out zeroed.
int modeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// A relative XDG_DATA_HOME is ignored in favour of ~/.local/share, as the XDG rules ask, and a
// trailing slash must not be doubled in the result. The folders are made for the owner only.
TEST(AgentPathsTest, FoldersFollowXdgDataHome) {
    AgentTestHome home;
    EXPECT_EQ(AgentPaths::agents(), home.path() + "/.local/share/Kuvo/Control/Agents");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(AgentPaths::inbox(), home.path() + "/.local/share/Kuvo/Control/Agents/inbox");
    setenv("XDG_DATA_HOME", (home.path() + "/data/").c_str(), 1);
    EXPECT_EQ(AgentPaths::answers(), home.path() + "/data/Kuvo/Control/Agents/answers");
    EXPECT_EQ(AgentPaths::heartbeat(), home.path() + "/data/Kuvo/Control/Agents/app-alive");
    ASSERT_FALSE(AgentPaths::ensureDirectories());
    for (const auto& folder : {AgentPaths::agents(), AgentPaths::inbox(), AgentPaths::answers()})
        EXPECT_EQ(modeOf(folder), 0700) << folder;
}

TEST(AgentPathsTest, LivenessNeedsAFreshFileNamingALiveProcess) {
    AgentTestHome home;
    ASSERT_FALSE(AgentPaths::ensureDirectories());
    const auto now = Clock::now();
    EXPECT_FALSE(AgentPaths::appIsAlive(now));
    const std::string self = std::to_string(getpid());
    struct Case {
        std::string text;
        std::chrono::seconds age;
        bool alive;
    };
    // The age limit is exclusive: 49 seconds pass and 50 do not. A space or plus sign before the
    // number and a newline after it are accepted, other trailing text is not. Process 1 is refused
    // although it is always alive, and the last number does not fit a 32-bit process id.
    const std::vector<Case> cases = {
        {" " + self + "\n", 1s, true},
        {"+" + self, 1s, true},
        {self, 49s, true},
        {self, 50s, false},
        {self, -5s, false}, // modified in the future
        {"12ab", 1s, false},
        {"1", 1s, false},
        {"0", 1s, false},
        {"-5", 1s, false},
        {"", 1s, false},
        {"99999999999", 1s, false},
    };
    for (const auto& c : cases) {
        // Written first and dated second; the other way round each file would look brand new.
        writeFile(AgentPaths::heartbeat(), c.text);
        setModified(AgentPaths::heartbeat(), now - c.age);
        EXPECT_EQ(AgentPaths::appIsAlive(now), c.alive) << '"' << c.text << "\" " << c.age.count();
    }
}

// The hook asks at every tool call whether the application runs: nothing at the heartbeat's path may hold
// it up or pass for a live application.
TEST(AgentPathsTest, AHostileHeartbeatIsNoLiveApplication) {
    AgentTestHome home;
    ASSERT_FALSE(AgentPaths::ensureDirectories());
    for (const HostileFile& hostile : hostileFiles()) {
        SCOPED_TRACE(hostile.name);
        // The form before this one may have left something other than a plain file, so whatever is
        // there is removed with its contents.
        std::filesystem::remove_all(AgentPaths::heartbeat());
        hostile.make(AgentPaths::heartbeat(), std::to_string(getpid()));
        // Lasts to the end of this round only, so the removal at the start of the next one is no
        // longer affected by it.
        const Unprivileged reader(hostile.denied);
        const bool alive = AgentPaths::appIsAlive(Clock::now());
        // Half of this process's number may name another live process.
        if (std::string_view(hostile.name) != "truncated") {
            EXPECT_FALSE(alive);
        }
    }
}

// 65536 bytes are read in full, and one more gives nothing at all rather than a cut event. A
// missing file and a folder give nothing either.
TEST(AgentPathsTest, ReadEventIsCappedAtSixtyFourKilobytes) {
    AgentTestHome home;
    writeFile(home.path() + "/ok", std::string(65536, 'x'));
    writeFile(home.path() + "/big", std::string(65537, 'x'));
    EXPECT_EQ(AgentPaths::readEvent(home.path() + "/ok")->size(), 65536u);
    EXPECT_FALSE(AgentPaths::readEvent(home.path() + "/big"));
    EXPECT_FALSE(AgentPaths::readEvent(home.path() + "/none"));
    EXPECT_FALSE(AgentPaths::readEvent(home.path()));
}

TEST(AgentPathsTest, StaleTemporariesGoAfterTheirAge) {
    AgentTestHome home;
    const auto now = Clock::now();
    // The flag says whether the file survives a limit of 60 seconds. A temporary starts with a dot
    // and ends in ".tmp" or in a dot and six letters or digits. So "plain.tmp" stays for want of
    // the leading dot, ".a.json" because its ending is too short, and ".a.json.ab-cd1" because of
    // the hyphen, however old they are.
    const std::map<std::string, std::pair<std::chrono::seconds, bool>> files = {
        {".old.tmp", {61s, false}},
        {".young.tmp", {59s, true}},
        {"plain.tmp", {600s, true}},
        {".a.json", {600s, true}},
        // Left by the shared atomic write when its writer was killed mid-write.
        {".1765000000000-0B3C.json.a1B2c3", {61s, false}},
        {".app-alive.Zz09aa", {59s, true}},
        {".a.json.ab-cd1", {600s, true}}};
    for (const auto& [name, spec] : files) {
        writeFile(home.path() + '/' + name, "x");
        setModified(home.path() + '/' + name, now - spec.first);
    }
    AgentPaths::removeStaleTemporaries(home.path(), 60, now);
    for (const auto& [name, spec] : files)
        EXPECT_EQ(exists(home.path() + '/' + name), spec.second) << name;
    // A folder that does not exist is passed over without an error.
    AgentPaths::removeStaleTemporaries(home.path() + "/none", 60, now);
}

// Only a well-formed UUID becomes a file name, so an id can never lead out of the answers folder.
// Position 14 holds the version digit: eight digits, a hyphen, four digits and a hyphen come
// before it.
TEST(AgentPathsTest, AnswerFilesAndUuids) {
    AgentTestHome home;
    EXPECT_FALSE(AgentPaths::answerURL("not-a-uuid"));
    EXPECT_EQ(AgentPaths::answerURL("6b1f3c2a-0d4e-4f5a-9b8c-7d6e5f4a3b2c"),
              AgentPaths::answers() + "/6b1f3c2a-0d4e-4f5a-9b8c-7d6e5f4a3b2c.json");
    const std::string id = AgentPaths::newUUID();
    EXPECT_TRUE(AgentPaths::isUUID(id));
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(id, AgentPaths::newUUID());
    EXPECT_FALSE(AgentPaths::isUUID("6b1f3c2a-0d4e-4f5a-9b8c-7d6e5f4a3b2g"));
    EXPECT_FALSE(AgentPaths::isUUID("6b1f3c2a0d4e4f5a9b8c7d6e5f4a3b2c"));
}

// The chain leaves out the starting process and ends before process 1. From 100 it could run on to
// 121 but is cut after 16 entries, at 116. A loop ends it too: 5, 6, 7, 6 gives 6 and 7, and a way
// back to the start gives just 6.
TEST(ProcessTreeTest, AncestorsAreBoundedAndNeverRepeat) {
    EXPECT_TRUE(ProcessTree::ancestors(50, [](int32_t) { return 1; }).empty());
    const auto chain = ProcessTree::ancestors(100, [](int32_t pid) { return pid < 121 ? pid + 1 : 0; });
    ASSERT_EQ(chain.size(), 16u);
    EXPECT_EQ(chain.front(), 101);
    EXPECT_EQ(chain.back(), 116);
    EXPECT_EQ(ProcessTree::ancestors(5, [](int32_t pid) { return pid == 5   ? 6
                                                                 : pid == 6 ? 7
                                                                            : 6; }),
              (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(ProcessTree::ancestors(5, [](int32_t pid) { return pid == 5 ? 6 : 5; }),
              std::vector<int32_t>{6});
    // The program name stands in parentheses and may itself hold spaces and closing parentheses,
    // so the fields have to be counted from the last one: "S" is the state and 34 the parent.
    EXPECT_EQ(ProcessTree::parentFromStat("12 (a) b) c) S 34 12 12 0"), 34);
    EXPECT_EQ(ProcessTree::parentFromStat("garbage"), 0);
    EXPECT_EQ(ProcessTree::parent(getpid()), getppid());
    EXPECT_EQ(ProcessTree::parent(-1), 0);
}

// Objects and arrays both count as a level, so {"a":[1]} has two and {"a":[[1]]} three. Brackets
// inside a string do not count, and the escaped quote in the last case must not end the string, or
// the four brackets after it would exceed the limit of one.
TEST(AgentHookTest, NestingLimitLooksOnlyOutsideStrings) {
    EXPECT_TRUE(AgentHook::nestingWithin(R"({"a":"[[[[[[[[[["})", 2));
    EXPECT_TRUE(AgentHook::nestingWithin(R"({"a":[1]})", 2));
    EXPECT_FALSE(AgentHook::nestingWithin(R"({"a":[[1]]})", 2));
    EXPECT_TRUE(AgentHook::nestingWithin(R"({"a":"\"[[[["})", 1));
}

TEST(AgentAnswerChannelTest, SocketPathsAndPrivateFolders) {
    // The name is made of the first twelve hex digits of the id, in lower case and without the
    // hyphen.
    EXPECT_EQ(AgentAnswerChannel::socketPath("6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C", "/f"),
              "/f/6b1f3c2a0d4e.sock");
    EXPECT_FALSE(AgentAnswerChannel::socketPath("nope", "/f"));
    const std::string id = "6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C";
    // 17 bytes of name plus a slash: a folder of 85 bytes gives a 103-byte path, 86 gives 104.
    EXPECT_TRUE(AgentAnswerChannel::socketPath(id, "/" + std::string(84, 'a')));
    EXPECT_FALSE(AgentAnswerChannel::socketPath(id, "/" + std::string(85, 'a')));
    EXPECT_EQ(AgentAnswerChannel::fallbackDirectory(), "/tmp/kuvo-control-" + std::to_string(getuid()));

    AgentTestHome home;
    const std::string folder = home.path() + "/private";
    // With true the folder is created if it is missing; with false it is only examined.
    EXPECT_TRUE(AgentAnswerChannel::isPrivateDirectory(folder, true));
    EXPECT_EQ(modeOf(folder), 0700);
    chmod(folder.c_str(), 0750);
    EXPECT_FALSE(AgentAnswerChannel::isPrivateDirectory(folder, false));
    chmod(folder.c_str(), 0700);
    // The link leads to a folder that would pass, and is still refused: the path itself has to be
    // the folder.
    ASSERT_EQ(symlink(folder.c_str(), (home.path() + "/link").c_str()), 0);
    EXPECT_FALSE(AgentAnswerChannel::isPrivateDirectory(home.path() + "/link", false));
    if (getuid() != 0) {
        EXPECT_FALSE(AgentAnswerChannel::isPrivateDirectory("/", false));
    }
}

// A second open for the same id must fail without removing the socket of the first, which is still
// in use. Closing removes the file, and closing again does nothing.
TEST(AgentAnswerChannelTest, ListenerOwnsItsFileAndRefusesAnExistingOne) {
    AgentTestHome home;
    const std::string id = "6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C";
    auto listener = AgentAnswerChannel::Listener::open(id, home.path(), std::nullopt);
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->path(), home.path() + "/6b1f3c2a0d4e.sock");
    EXPECT_EQ(modeOf(listener->path()), 0600);
    EXPECT_FALSE(AgentAnswerChannel::Listener::open(id, home.path(), std::nullopt));
    EXPECT_TRUE(exists(listener->path()));
    listener->close();
    listener->close();
    EXPECT_EQ(listener->fd(), -1);
    EXPECT_FALSE(exists(home.path() + "/6b1f3c2a0d4e.sock"));

    // A folder too long for a socket address moves the socket to a private fallback.
    const std::string deep = home.path() + "/" + std::string(100, 'd');
    const std::string fallback = home.path() + "/fb";
    auto moved = AgentAnswerChannel::Listener::open(id, deep, fallback);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->path(), fallback + "/6b1f3c2a0d4e.sock");
    EXPECT_EQ(modeOf(fallback), 0700);
    // Let go of first, so that the refusal below is down to the folder's mode of 0755 and not to a
    // socket file still lying there.
    moved.reset();
    chmod(fallback.c_str(), 0755);
    EXPECT_FALSE(AgentAnswerChannel::Listener::open(id, deep, fallback));
}

// Gives each test a connected pair of sockets: the code under test reads one end and the test
// writes to the other. The lines are short enough for the socket's buffer, so one thread can write
// first and read afterwards.
class SocketPair : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
    // A test that closes an end itself has to set it to -1, or this would close a number that may
    // by then belong to another file.
    void TearDown() override {
        close(fds_[0]);
        close(fds_[1]);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    int reader() const { return fds_[0]; }
    int fds_[2] = {-1, -1};
};

using AgentAnswerLineTest = SocketPair;

TEST_F(AgentAnswerLineTest, LinesAreBoundedAndStrict) {
    const std::string digest = std::string(64, 'a');
    send("{\"digest\":\"" + digest + "\",\"extra\":1}\n");
    EXPECT_EQ(AgentAnswerChannel::readLine(reader())->digest, digest);

    const std::string prefix = "{\"digest\":\"";
    // The prefix takes 11 bytes and the closing quote and brace 2, which leaves 1011 for the
    // digest and makes 1024 in all. The newline is not counted.
    const std::string exact = prefix + std::string(1024 - prefix.size() - 2, 'b') + "\"}";
    ASSERT_EQ(exact.size(), 1024u);
    send(exact + "\n");
    EXPECT_TRUE(AgentAnswerChannel::readLine(reader()));
    // The added space is harmless in JSON, so it is the length of 1025 alone that gets this line
    // refused.
    send(exact + " \n");
    EXPECT_FALSE(AgentAnswerChannel::readLine(reader()));
}

TEST_F(AgentAnswerLineTest, DecodingRejectsWrongTypesAndUnknownDecisions) {
    EXPECT_EQ(AgentAnswerChannel::decodeLine(R"({"decision":"deny"})")->decision, AgentDecision::deny);
    EXPECT_EQ(AgentAnswerChannel::decodeLine(R"({"probe":true})")->probe, true);
    // Types are not converted: 1 does not pass for true, nor a number for a digest. An unknown
    // decision spoils the whole line instead of being left out.
    for (const char* bad : {R"({"decision":"maybe"})", R"({"probe":1})", R"({"digest":2})", "[]", "{", ""})
        EXPECT_FALSE(AgentAnswerChannel::decodeLine(bad)) << bad;
    AgentAnswerChannel::Message message;
    message.digest = "ab/c";
    message.probe = true;
    message.decision = AgentDecision::allow;
    // The fields come in a fixed order, a slash is escaped and a newline ends the line.
    EXPECT_EQ(AgentAnswerChannel::encodeLine(message),
              "{\"digest\":\"ab\\/c\",\"probe\":true,\"decision\":\"allow\"}\n");
}

TEST_F(AgentAnswerLineTest, APeerThatFallsSilentMidLineIsDropped) {
    send("{\"probe\":");
    EXPECT_FALSE(AgentAnswerChannel::readLine(reader())); // one second without a byte
    // The end of the stream must give nothing, just like the silence before it. The -1 keeps
    // TearDown from closing this end a second time.
    close(fds_[1]);
    fds_[1] = -1;
    EXPECT_FALSE(AgentAnswerChannel::readLine(reader())); // end of stream
}

TEST_F(AgentAnswerLineTest, APeerOfAnotherExecutableIsNotTrusted) {
    // Both ends of a socket pair are this test process: same executable, same user.
    EXPECT_TRUE(AgentAnswerChannel::ownExecutableKnown());
    EXPECT_TRUE(AgentAnswerChannel::peerTrusted(reader()));
    // With no peer to ask, the answer has to be no, and there is no other copy to name.
    EXPECT_FALSE(AgentAnswerChannel::peerTrusted(-1));
    EXPECT_EQ(AgentAnswerChannel::otherCopyOf(-1), "");
}

} // namespace
} // namespace kuvo
