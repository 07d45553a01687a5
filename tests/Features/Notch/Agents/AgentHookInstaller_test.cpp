/*
 * Runs the installer on real files in a test home and checks the bytes left on disk as well as the
 * returned Result. Most tests put a settings file in place, call connect or disconnect from the
 * fixture, and compare the settings file, its numbered backups and its lock file afterwards. Both
 * helpers go through updateSettings, which takes a function from old settings to new ones, so the
 * tests cover the file handling and the JSON edit together. The group builders near the top spell
 * out the exact entries a connected file must hold.
 */
#include "Features/Notch/Agents/AgentTestHome.h"

#include "Fakes/HostileFiles.h"

#include "Features/Notch/Agents/AgentHookInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kuvo {
namespace {

using nlohmann::json;
namespace Installer = AgentHookInstaller;

// No test creates a file at this path. It matters as text: it is written into the entries and
// compared with them later.
const std::string exe = "/opt/kuvo/VezaZezudod";

// No value means the file could not be opened, which the tests use for "does not exist". An empty
// file gives an empty string, which still counts as a value. Binary mode keeps the comparison byte
// for byte.
std::optional<std::string> slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Replaces the whole content and follows links. It creates no folders and reports no error, so the
// parent folder has to be there first.
void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The group a status event must get. It is marked async with a short timeout because nothing the
// hook prints is awaited for these events.
json statusGroup(bool matcher) {
    // The innermost extra braces matter: they make "hooks" an array holding one object instead of
    // the object itself.
    json group = {{"hooks",
                   {{{"type", "command"},
                     {"command", exe},
                     {"args", {"--agent-hook"}},
                     {"async", true},
                     {"timeout", 10}}}}};
    if (matcher) group["matcher"] = "*";
    return group;
}

// Unlike the status groups this one is not async and has a timeout of 600 instead of 10, because
// the agent tool has to wait for the decision the hook prints.
json permissionGroup() {
    return {
        {"matcher", "*"},
        {"hooks", {{{"type", "command"}, {"command", exe}, {"args", {"--agent-hook"}}, {"timeout", 600}}}}};
}

class AgentHookInstallerTest : public ::testing::Test {
protected:
    std::string claude() const { return home_.path() + "/.claude"; }
    std::string settings() const { return claude() + "/settings.json"; }
    // A Result that tests false means success. On failure its own failure member is optional too,
    // which is why the tests check error and error->failure before reading the reason.
    Installer::Result connect(bool approvals = true) {
        return Installer::updateSettings(
            settings(), 0.3, {}, [&](const json& s) { return Installer::installing(s, exe, approvals); });
    }
    // Removal is given no program path, so it cannot depend on which copy of the program asks for
    // it.
    Installer::Result disconnect() {
        return Installer::updateSettings(settings(), 0.3, {}, Installer::removing);
    }

    AgentTestHome home_;
};

TEST_F(AgentHookInstallerTest, ConnectAndDisconnectWriteTheExactFile) {
    // No step here makes the .claude folder first, so a first connect must work without one.
    ASSERT_FALSE(connect(false));
    // Six events with approvals off: PreToolUse alone carries a matcher, and PermissionRequest is
    // absent.
    const json expected = {{"hooks",
                            {{"SessionStart", {statusGroup(false)}},
                             {"UserPromptSubmit", {statusGroup(false)}},
                             {"PreToolUse", {statusGroup(true)}},
                             {"Notification", {statusGroup(false)}},
                             {"Stop", {statusGroup(false)}},
                             {"SessionEnd", {statusGroup(false)}}}}};
    // The comparison is on text, so it also fixes the layout: two spaces of indent, keys in sorted
    // order and no newline at the end.
    EXPECT_EQ(slurp(settings()), expected.dump(2));
    EXPECT_FALSE(slurp(Installer::backupPath(settings(), std::nullopt))); // there was nothing to back up
    // Connecting again with approvals on must replace the own entries, not add to them. The
    // expected file still has one group per status event, plus PermissionRequest.
    ASSERT_FALSE(connect(true));
    json withApprovals = expected;
    withApprovals["hooks"]["PermissionRequest"] = {permissionGroup()};
    EXPECT_EQ(slurp(settings()), withApprovals.dump(2));
    EXPECT_TRUE(Installer::isInstalled(withApprovals, exe));
    // The same entries do not count for a copy at another path, since isInstalled compares the
    // program path.
    EXPECT_FALSE(Installer::isInstalled(withApprovals, "/elsewhere/VezaZezudod"));

    // A second connect changes nothing and makes no backup.
    const auto backup = slurp(Installer::backupPath(settings(), 1));
    ASSERT_FALSE(connect(true));
    // A needless backup would show here, because slot 1 would then hold the file with
    // PermissionRequest in it instead of the one from before.
    EXPECT_EQ(slurp(Installer::backupPath(settings(), 1)), backup);

    ASSERT_FALSE(disconnect());
    // Removal takes away the emptied groups, the event arrays and the "hooks" object itself, so a
    // file that held nothing else ends as an empty object.
    EXPECT_EQ(slurp(settings()), "{}");
}

// Entries of any copy mean connected; they are this copy's to take over only when every program they
// name is gone from its path.
TEST_F(AgentHookInstallerTest, ConnectionStateCountsEveryCopyAndTellsAMovedOne) {
    const std::string present = home_.path() + "/bin/VezaZezudod";
    mkdir((home_.path() + "/bin").c_str(), 0700);
    // put sets no execute bit, so the file being there is enough for this copy to count as
    // present.
    put(present, "#!/bin/sh\n");
    const std::string gone = home_.path() + "/moved/VezaZezudod";
    struct Case {
        const char* name;
        std::vector<std::string> copies;
        Installer::ConnectionState expected;
    };
    // The expected pair is installed, then moved. For "this copy" moved is false although nothing
    // creates exe on disk: the asking copy's own path is not treated as gone.
    const Case cases[] = {
        {"none", {}, {false, false}},
        {"this copy", {exe}, {true, false}},
        {"another copy", {present}, {true, false}},
        {"a moved copy", {gone}, {true, true}},
        {"a moved and another copy", {gone, present}, {true, false}},
        {"a moved copy and this one", {gone, exe}, {true, false}},
    };
    mkdir(claude().c_str(), 0700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json file = {{"model", "x"}};
        // Each copy adds its own group under Stop. Indexing creates the missing keys as null and
        // push_back turns that null into an array, so the "none" case has no "hooks" key at all.
        for (const std::string& copy : c.copies) {
            // One event each, as copies that connected with other switches would leave them.
            file["hooks"]["Stop"].push_back(
                {{"hooks", {{{"type", "command"}, {"command", copy}, {"args", {"--agent-hook"}}}}}});
        }
        put(settings(), file.dump());
        const auto state = Installer::readConnectionState(settings(), exe);
        EXPECT_EQ(state.installed, c.expected.installed);
        EXPECT_EQ(state.moved, c.expected.moved);
    }
}

TEST_F(AgentHookInstallerTest, OtherProgramsEntriesKeepTheirPlaces) {
    mkdir(claude().c_str(), 0700);
    const json other = {{"type", "command"}, {"command", "/usr/bin/notify"}};
    const json mine = {{"type", "command"}, {"command", "/old/VezaZezudod"}, {"args", {"--agent-hook"}}};
    // The same program as in mine but without --agent-hook. It must survive connect and
    // disconnect, so the program name alone does not make an entry ours.
    const json noArgs = {{"type", "command"}, {"command", "/old/VezaZezudod"}};
    const json start = {
        {"model", "x"},
        {"hooks",
         {{"Stop", {{{"matcher", "m"}, {"hooks", {other, mine}}}, "note", {{"hooks", {noArgs}}}}},
          {"Custom", 5}}}};
    put(settings(), start.dump());
    ASSERT_FALSE(connect(false));
    const json after = json::parse(*slurp(settings()));
    EXPECT_EQ(after["model"], "x");
    EXPECT_EQ(after["hooks"]["Custom"], 5);
    const json& stop = after["hooks"]["Stop"];
    // Three old elements stay in place and the new group goes to the end: 3 + 1 = 4.
    ASSERT_EQ(stop.size(), 4u);
    // Just our entry is cut out of the shared group. The group and its matcher stay because
    // another program's entry is still in it.
    EXPECT_EQ(stop[0], (json{{"matcher", "m"}, {"hooks", {other}}}));
    EXPECT_EQ(stop[1], "note"); // not understood, kept
    EXPECT_EQ(stop[2], (json{{"hooks", {noArgs}}}));
    EXPECT_EQ(stop[3], statusGroup(false));

    ASSERT_FALSE(disconnect());
    const json removed = json::parse(*slurp(settings()));
    EXPECT_EQ(removed["hooks"]["Stop"],
              (json{{{"matcher", "m"}, {"hooks", {other}}}, "note", {{"hooks", {noArgs}}}}));
    // This array held our group alone, so its key goes too, while Stop stays for the entries of
    // others.
    EXPECT_FALSE(removed["hooks"].contains("PreToolUse"));
    EXPECT_EQ(removed["hooks"]["Custom"], 5);
    EXPECT_EQ(removed["model"], "x");
    EXPECT_FALSE(Installer::hasOwnEntries(removed));
}

TEST_F(AgentHookInstallerTest, ValuesOfAnotherFormAreLeftByteForByteAndNamed) {
    mkdir(claude().c_str(), 0700);
    struct Case {
        const char* text;
        const char* key;
    };
    // The key is the dotted path to the value that stopped the update. In the third case Stop is
    // well formed and PreToolUse is not, and the whole file must still stay as it is, with no
    // half-done edit.
    const Case cases[] = {
        {R"({"hooks":"managed-by-dotfiles"})", "hooks"},
        {R"({"hooks":{"Stop":{"hooks":[{"type":"command","command":"/usr/bin/notify"}]}}})", "hooks.Stop"},
        {R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"/usr/bin/notify"}]}],"PreToolUse":7}})",
         "hooks.PreToolUse"},
        {R"({"hooks":{"PermissionRequest":"ask"}, "model":"x"})", "hooks.PermissionRequest"},
    };
    for (const auto& [text, key] : cases) {
        put(settings(), text);
        const auto error = connect(true);
        ASSERT_TRUE(error && error->failure) << text;
        EXPECT_EQ(*error->failure, Installer::Failure::foreign) << text;
        EXPECT_EQ(error->key, key);
        EXPECT_TRUE(Installer::message(*error).contains(QString::fromUtf8(key)));
        // None of these texts has the installer's own layout, so even parsing one and writing it
        // back unchanged would fail this check.
        EXPECT_EQ(slurp(settings()), text);
        EXPECT_FALSE(slurp(Installer::backupPath(settings(), 1)));
        // Nothing of ours is there, so disconnecting has nothing to change, layout included.
        EXPECT_FALSE(disconnect()) << text;
        EXPECT_EQ(slurp(settings()), text);
    }
}

TEST_F(AgentHookInstallerTest, BackupsRotateAfterTheNewOneIsWritten) {
    mkdir(claude().c_str(), 0700);
    std::vector<std::string> versions;
    for (int edit = 0; edit < 4; ++edit) {
        // Writing a file without our entries in every round gives each connect something to
        // change, and so something to back up.
        const std::string text = "{\"edit\":" + std::to_string(edit) + "}";
        put(settings(), text);
        versions.push_back(text);
        ASSERT_FALSE(connect());
    }
    // The unnumbered backup keeps the first version for good, while the numbered ones shift. Edit
    // 0 goes to both the unnumbered file and slot 1, edits 1 and 2 push it to slot 3, and edit 3
    // drops it there, leaving edits 3, 2 and 1 in slots 1, 2 and 3.
    EXPECT_EQ(slurp(Installer::backupPath(settings(), std::nullopt)), versions[0]);
    EXPECT_EQ(slurp(Installer::backupPath(settings(), 1)), versions[3]);
    EXPECT_EQ(slurp(Installer::backupPath(settings(), 2)), versions[2]);
    EXPECT_EQ(slurp(Installer::backupPath(settings(), 3)), versions[1]);
    struct stat info {};
    ASSERT_EQ(stat(Installer::backupPath(settings(), 1).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(AgentHookInstallerTest, ALinkedSettingsFileIsRewrittenThroughTheLinkWithItsMode) {
    mkdir(claude().c_str(), 0700);
    const std::string real = home_.path() + "/dotfiles-settings.json";
    put(real, "{}");
    // A mode other than the 0600 used for backups, so that a rewrite which does not carry the mode
    // over is noticed.
    chmod(real.c_str(), 0640);
    ASSERT_EQ(symlink(real.c_str(), settings().c_str()), 0);
    ASSERT_FALSE(connect());
    struct stat info {};
    // lstat looks at the link itself. Renaming a new file over the settings path would have turned
    // the link into a plain file.
    ASSERT_EQ(lstat(settings().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640);
    EXPECT_TRUE(Installer::isInstalled(json::parse(*slurp(real)), exe));
    // The lock lies beside the link, not beside the file it points to, and it stays after the
    // update. Even an empty lock file passes, since slurp then returns an empty string and not
    // nullopt.
    EXPECT_TRUE(slurp(claude() + "/settings.json.kuvo-control.lock"));
    EXPECT_EQ(slurp(Installer::backupPath(settings(), 1)), "{}");
}

TEST_F(AgentHookInstallerTest, FailuresLeaveTheFileUntouched) {
    // A dangling link: refused before any folder or lock exists.
    mkdir(claude().c_str(), 0700);
    ASSERT_EQ(symlink((home_.path() + "/missing/file").c_str(), settings().c_str()), 0);
    auto error = connect();
    ASSERT_TRUE(error && error->failure);
    EXPECT_EQ(*error->failure, Installer::Failure::brokenLink);
    EXPECT_FALSE(slurp(claude() + "/settings.json.kuvo-control.lock"));
    EXPECT_EQ(Installer::message(*error),
              "~/.claude/settings.json is a link to a file that doesn't exist. It was left untouched.");
    // The link has to go first: put would follow it into a folder that does not exist and write
    // nothing.
    unlink(settings().c_str());

    // Valid JSON that is not an object is refused just like text that does not parse.
    for (const std::string text : {"[1,2]", "{not json", "\"text\""}) {
        put(settings(), text);
        error = connect();
        ASSERT_TRUE(error && error->failure) << text;
        EXPECT_EQ(*error->failure, Installer::Failure::unreadable);
        EXPECT_EQ(slurp(settings()), text);
    }
    // Root can read a file of mode 0, so this part would not fail as expected there.
    if (getuid() != 0) {
        put(settings(), "{}");
        chmod(settings().c_str(), 0);
        error = connect();
        ASSERT_TRUE(error && error->failure);
        EXPECT_EQ(*error->failure, Installer::Failure::unreadable);
        chmod(settings().c_str(), 0600);
        EXPECT_EQ(slurp(settings()), "{}");
    }

    // Changed under us in every attempt.
    put(settings(), "{}");
    int changes = 0;
    // The third argument runs once in every attempt and changes the file behind the installer's
    // back. The counter gives each write a new text, so three changes mean three attempts, and the
    // other writer's last text, n = 3, must survive.
    error = Installer::updateSettings(
        settings(), 0.3, [&] { put(settings(), "{\"n\":" + std::to_string(++changes) + "}"); },
        [](const json& s) { return Installer::installing(s, exe, true); });
    ASSERT_TRUE(error && error->failure);
    EXPECT_EQ(*error->failure, Installer::Failure::changing);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(slurp(settings()), "{\"n\":3}");
}

// Whatever is at the agent tool's settings file, reading it never waits or fills memory, and a file that
// cannot be read as settings is left exactly as it was.
TEST_F(AgentHookInstallerTest, HostileSettingsFilesAreRefusedAndLeftAlone) {
    const std::string good = json{{"model", "opus"}}.dump(2);
    for (const HostileFile& hostile : hostileFiles()) {
        SCOPED_TRACE(hostile.name);
        const std::string name = hostile.name;
        std::filesystem::remove_all(claude());
        mkdir(claude().c_str(), 0700);
        hostile.make(settings(), good);
        const PathState before = stateOf(settings());
        Installer::Result error;
        {
            const Unprivileged reader(hostile.denied);
            const auto state = Installer::readConnectionState(settings(), exe);
            EXPECT_FALSE(state.installed || state.moved);
            if (name == "empty") continue; // no settings yet: connecting writes the first ones
            error = connect();
        }
        ASSERT_TRUE(error && error->failure);
        EXPECT_EQ(*error->failure, Installer::Failure::unreadable);
        EXPECT_EQ(stateOf(settings()), before);
    }
}

TEST_F(AgentHookInstallerTest, AnotherProcessHoldingTheLockMakesItBusy) {
    mkdir(claude().c_str(), 0700);
    put(settings(), "{}");
    const std::string lockPath = claude() + "/settings.json.kuvo-control.lock";
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // The lock is held by a real second process, which is the situation the installer has to
    // detect.
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child takes the lock before it writes to ready, so the parent cannot go on to
        // connect too early. It then keeps the lock until a byte arrives on release.
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        flock(fd, LOCK_EX);
        char byte = 1;
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        // _exit skips destructors and exit handlers, so the child does not run the cleanup of its
        // copy of the fixture. Ending the process also releases the lock.
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const auto error = connect();
    ASSERT_TRUE(error && error->failure);
    EXPECT_EQ(*error->failure, Installer::Failure::busy);
    EXPECT_EQ(slurp(settings()), "{}");
    (void)!write(release[1], &byte, 1);
    // Waiting for the child to end makes sure the lock is free before the last connect. The lock
    // file itself still exists then, so its presence alone must not mean busy.
    waitpid(holder, nullptr, 0);
    for (const int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    EXPECT_FALSE(connect());
}

// None of these paths has to exist. The last one starts with /usr but leads to /tmp, so the check
// must resolve ".." before it looks at the prefix.
TEST(AgentHookInstallerLocationTest, SharedAndPassingLocationsAreRefused) {
    EXPECT_FALSE(Installer::locationProblem("/usr/bin/VezaZezudod"));
    for (const char* path : {"/Volumes/Kuvo/VezaZezudod", "/x/AppTranslocation/y/VezaZezudod",
                             "/tmp/VezaZezudod", "/var/tmp/a/VezaZezudod", "/dev/shm/VezaZezudod",
                             "/run/user/1/.mount_Kuvo1a/VezaZezudod", "/usr/../tmp/VezaZezudod"})
        EXPECT_TRUE(Installer::locationProblem(path)) << path;
}

} // namespace
} // namespace kuvo
