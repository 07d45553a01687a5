// Process snapshots through the stat files kept open between them: on the running system's /proc, and
// on a fixture tree, where nothing is kept.

#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/ProcessTable.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kuvo {
namespace {

using performance::operator""_q;
using performance::Tree;

const TopProcesses::Sample* find(const std::vector<TopProcesses::Sample>& samples, pid_t pid) {
    const auto found = std::find_if(samples.begin(), samples.end(),
                                    [pid](const TopProcesses::Sample& sample) { return sample.pid == pid; });
    return found == samples.end() ? nullptr : &*found;
}

// A child that renames itself when told, says so, and waits to be killed.
class RenamingChild {
public:
    RenamingChild() {
        if (::pipe(tell_) != 0 || ::pipe(told_) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) return;
        char byte = 0;
        if (::read(tell_[0], &byte, 1) == 1) {
            ::prctl(PR_SET_NAME, "kuvo renamed", 0, 0, 0);
            [[maybe_unused]] const auto written = ::write(told_[1], &byte, 1);
        }
        for (;;)
            ::pause();
    }
    ~RenamingChild() {
        end();
        for (const int fd : {tell_[0], tell_[1], told_[0], told_[1]})
            if (fd >= 0) ::close(fd);
    }
    pid_t pid() const { return pid_; }
    bool rename() {
        char byte = 1;
        return ::write(tell_[1], &byte, 1) == 1 && ::read(told_[0], &byte, 1) == 1;
    }
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int tell_[2] = {-1, -1};
    int told_[2] = {-1, -1};
    pid_t pid_ = -1;
};

TEST(ProcessTableTest, KeepsEachLiveProcesssFileAndReadsWhatChangedThroughIt) {
    RenamingChild child;
    ASSERT_GT(child.pid(), 0);
    ProcessTable table(SystemFiles("/"));
    auto samples = table.sample({});
    ASSERT_TRUE(find(samples, child.pid()));
    EXPECT_TRUE(find(samples, ::getpid()));
    EXPECT_EQ(table.keptFiles(), samples.size());

    // A process that renames itself is read under its new name through the file kept for it.
    ASSERT_TRUE(child.rename());
    samples = table.sample({{::getpid(), "Kuvo Tests"_q}});
    ASSERT_TRUE(find(samples, child.pid()));
    EXPECT_EQ(find(samples, child.pid())->name, "kuvo renamed"_q);
    EXPECT_EQ(find(samples, ::getpid())->name, "Kuvo Tests"_q);

    // An ended process is left out and its file closed; the rest go with `release`.
    const pid_t ended = child.pid();
    child.end();
    samples = table.sample({});
    EXPECT_FALSE(find(samples, ended));
    EXPECT_EQ(table.keptFiles(), samples.size());
    table.release();
    EXPECT_EQ(table.keptFiles(), 0u);
    EXPECT_TRUE(find(table.sample({}), ::getpid()));
}

// A fixture tree's files can be replaced between snapshots: each is opened anew.
TEST(ProcessTableTest, OffTheKernelsProcEveryFileIsOpenedAnew) {
    const Tree tree;
    const auto line = [](const char* comm, int utime) {
        return QStringLiteral("7 (%1) S 1 7 7 0 -1 0 0 0 0 0 %2 0 0 0 20 0 1 0 5 100 3 0\n")
            .arg(QString::fromUtf8(comm))
            .arg(utime)
            .toUtf8();
    };
    tree.write("proc/7/stat"_q, line("first", 100));
    ProcessTable table(SystemFiles(tree.root()));
    ASSERT_EQ(table.sample({}).size(), 1u);
    EXPECT_EQ(table.keptFiles(), 0u);

    tree.remove("proc/7/stat"_q);
    tree.write("proc/7/stat"_q, line("second", 300));
    const auto samples = table.sample({});
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].name, "second"_q);
    EXPECT_DOUBLE_EQ(samples[0].cpuSeconds, 300 * TopProcesses::secondsPerTick());
    tree.remove("proc/7"_q);
    EXPECT_TRUE(table.sample({}).empty());
}

} // namespace
} // namespace kuvo
