// Process snapshots from /proc/<pid>/stat, CPU shares between two snapshots, and the two top lists.

#include "Fakes/FakeWindows.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/TopProcesses.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace kuvo {
namespace {

using performance::operator""_q;
using performance::Tree;
using ProcessSample = TopProcesses::Sample;
using Usage = TopProcesses::Usage;

// A stat line with the given name, CPU ticks and resident pages.
QByteArray statLine(int pid, const char* comm, int utime, int stime, int rss) {
    // The placeholders follow the kernel's field order: user ticks are field 14, system ticks
    // field 15 and resident pages field 24. Each arg() call fills the lowest placeholder still
    // left, so a test name holding a percent sign and a digit would be filled in by a later call.
    return QStringLiteral("%1 (%2) S 1 %1 %1 0 -1 4194304 100 0 0 0 %3 %4 0 0 20 0 1 0 500 1000000 %5 "
                          "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n")
        .arg(pid)
        .arg(QString::fromUtf8(comm))
        .arg(utime)
        .arg(stime)
        .arg(rss)
        .toUtf8();
}

std::optional<ProcessSample> parse(int pid, const QByteArray& text) {
    // The length is passed on explicitly, so the parser sees exactly the array's bytes and need
    // not rely on a terminating zero.
    return TopProcesses::parseStat(pid, std::string_view(text.constData(), std::size_t(text.size())));
}

TEST(TopProcessesTest, StatLinesParseToTheLastParenthesis) {
    // Tick length and page size belong to the machine running the test, so expectations are
    // written as multiples of them. With 100 ticks a second and 4096-byte pages, the line below
    // means 4 s and 102400 bytes.
    const double tick = TopProcesses::secondsPerTick();
    const double page = TopProcesses::pageBytes();
    // The name itself holds closing parentheses. Ending it at the first one would give "my (odd"
    // and shift the fields after it, so ticks and pages would be read from the wrong places.
    const auto odd = parse(42, statLine(42, "my (odd) app) x", 300, 100, 25));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name, "my (odd) app) x"_q);
    EXPECT_DOUBLE_EQ(odd->cpuSeconds, 400 * tick);
    EXPECT_DOUBLE_EQ(odd->memory, 25 * page);

    // A process with an empty name still needs something to show, so its id stands in.
    EXPECT_EQ(parse(7, statLine(7, "", 1, 1, 1))->name, "PID 7"_q);
    EXPECT_EQ(parse(8, statLine(8, "Caf\xc3\xa9", 1, 1, 1))->name, "Café"_q);
    EXPECT_EQ(parse(9, statLine(9, "bad\xff", 1, 1, 1))->name, "bad\uFFFD"_q);
    // In turn: nothing at all, no closing parenthesis, no opening one, too few fields, and a
    // letter where the user ticks belong. Each must give no sample rather than one with zeros.
    for (const char* broken :
         {"", "12 (name", "12 name) S 1", "12 (n) S 1 2 3", "12 (n) S 1 2 3 4 5 6 7 8 9 10 x 1"})
        EXPECT_FALSE(TopProcesses::parseStat(12, broken)) << broken;
}

TEST(TopProcessesTest, SnapshotReadsEveryProcessAndNamesApplications) {
    const Tree tree;
    tree.write("proc/1/stat", statLine(1, "systemd", 50, 50, 3000));
    tree.write("proc/200/stat", statLine(200, "firefox-bin", 9000, 1000, 100000));
    tree.write("proc/300/stat", "300 (gone"); // cut short: left out
    tree.write("proc/400/status", "no stat: ended between listing and reading");
    tree.write("proc/self/stat", statLine(5, "self", 1, 1, 1)); // not a process id
    tree.write("proc/stat", "cpu 1 2 3 4\n");
    // The function maps process ids to application names and wins over the name in the stat line.
    // Process 1 is not in the map and keeps its own name; 999 has no process and must not create a
    // sample.
    const TopProcesses processes(SystemFiles(tree.root()), [] {
        return std::unordered_map<std::int32_t, QString>{{200, "Firefox"_q}, {999, "Nobody"_q}};
    });
    auto samples = processes.sample();
    // An ASSERT, because the lines below index both samples.
    ASSERT_EQ(samples.size(), 2u);
    // The listing's order is the folder's; the kernel's /proc gives ascending ids, a fixture tree may not.
    std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    EXPECT_EQ(samples[0].pid, 1);
    EXPECT_EQ(samples[0].name, "systemd"_q);
    EXPECT_EQ(samples[1].name, "Firefox"_q);
    EXPECT_DOUBLE_EQ(samples[1].cpuSeconds, 10000 * TopProcesses::secondsPerTick());

    // Without a proc folder the snapshot is empty and nothing fails.
    const Tree empty;
    EXPECT_TRUE(TopProcesses(SystemFiles(empty.root())).sample().empty());
}

TEST(TopProcessesTest, AProcessWithAWindowOfAKnownApplicationTakesItsName) {
    const Tree tree;
    tree.write("proc/200/stat", statLine(200, "firefox-bin", 1, 1, 1));
    tree.write("proc/300/stat", statLine(300, "xmessage", 1, 1, 1));
    tree.write("proc/400/stat", statLine(400, "gedit", 1, 1, 1));
    FakeWindows windows;
    // The flag says whether an installed application stands behind the window's name; without it
    // the name is not used for the process.
    const auto window = [](WindowId id, std::int64_t pid, const char* name, bool known) {
        WindowInfo info;
        info.id = id;
        info.pid = pid;
        info.applicationName = QString::fromUtf8(name);
        info.knownApplication = known;
        return info;
    };
    windows.add(window(1, 200, "Firefox ESR", true));
    windows.add(window(2, 300, "Xmessage", false)); // named by its class only: no entry knows it
    windows.add(window(3, 400, "Old Name", true));
    windows.add(window(4, 400, "Text Editor", true)); // in front of the other window of its process
    // A window with process id 0 belongs to no process and must add no entry to the result.
    windows.add(window(5, 0, "No Process", true));
    // The naming function goes on reading this fake at later snapshots, so the windows object has
    // to outlive the processes object.
    const TopProcesses processes(SystemFiles(tree.root()), TopProcesses::windowApplicationNames(windows));

    // Every call takes a new snapshot, which is what lets the check after the removal see the
    // change.
    const auto names = [&] {
        std::map<std::int32_t, QString> result;
        for (const auto& sample : processes.sample())
            result[sample.pid] = sample.name;
        return result;
    };
    EXPECT_EQ(names(), (std::map<std::int32_t, QString>{
                           {200, "Firefox ESR"_q}, {300, "xmessage"_q}, {400, "Text Editor"_q}}));
    // Asked at each snapshot: a window gone gives the process its own name back.
    windows.remove(1);
    EXPECT_EQ(names()[200], "firefox-bin"_q);
}

// Samples are matched by process id, and only a process in both snapshots whose CPU time has not
// gone down gets a share. A share is a percentage of one processor, so 5 s over 2 s is 250. Memory
// is not a difference: it is the later snapshot's value, 110 for the first process.
TEST(TopProcessesTest, UsageBetweenSnapshots) {
    const std::vector<ProcessSample> earlier{
        {1, "a"_q, 10, 100}, {2, "b"_q, 20, 200}, {3, "reused"_q, 50, 300}};
    // For id 3 the time falls from 50 s to 1 s, which would give a share of -2450 %, so the
    // process is left out until two snapshots show the same one.
    const std::vector<ProcessSample> later{{1, "a"_q, 15, 110},     // 5 s of CPU over 2 s: 2.5 processors
                                           {2, "b"_q, 20, 200},     // idle
                                           {3, "reused"_q, 1, 300}, // a new process under an old id
                                           {4, "new"_q, 9, 400}};   // started in between
    EXPECT_EQ(TopProcesses::cpuUsage(earlier, later, 2.0),
              (std::vector<Usage>{{1, "a"_q, 250, 110}, {2, "b"_q, 0, 200}}));
    // Without time between the snapshots there is no share to work out: zero would divide by zero,
    // and a negative span would turn the shares' signs round.
    EXPECT_TRUE(TopProcesses::cpuUsage(earlier, later, 0).empty());
    EXPECT_TRUE(TopProcesses::cpuUsage(earlier, later, -1).empty());
}

TEST(TopProcessesTest, TopListsOrderAndThreshold) {
    // Values are the id, name, CPU share and memory. Beta and alpha tie in both figures; a
    // comparison that minds case would put "Beta" first, as capitals sort before small letters.
    const std::vector<Usage> usages{
        {1, "zsh"_q, 0.5, 100}, {2, "idle"_q, 0.49, 900}, {3, "Beta"_q, 30, 500},   {4, "alpha"_q, 30, 500},
        {5, "gamma"_q, 80, 10}, {6, "delta"_q, 5, 700},   {7, "epsilon"_q, 2, 600}, {8, "zeta"_q, 1, 50}};
    const auto names = [](const std::vector<Usage>& list) {
        QStringList result;
        for (const Usage& usage : list)
            result << usage.name;
        return result;
    };
    // 0.5 % exactly is kept, 0.49 % is not; equal shares by name, ignoring case.
    EXPECT_EQ(names(TopProcesses::topByCPU(usages, 5, 0.5)),
              (QStringList{"gamma"_q, "alpha"_q, "Beta"_q, "delta"_q, "epsilon"_q}));
    // Asking for more than there is returns what there is: eight processes less the one under the
    // threshold.
    EXPECT_EQ(names(TopProcesses::topByCPU(usages, 10, 0.5)).size(), 7);
    // No CPU threshold applies to memory, so the idle process leads with 900. The tie at 500 falls
    // on the last place, so the name decides that alpha is listed and Beta is not.
    EXPECT_EQ(names(TopProcesses::topByMemory(usages, 4)),
              (QStringList{"idle"_q, "delta"_q, "epsilon"_q, "alpha"_q}));
    EXPECT_TRUE(TopProcesses::topByMemory({}, 5).empty());
}

} // namespace
} // namespace kuvo
