// The sampler on a fake clock and scheduler over a fixture tree that the test changes between ticks.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/SystemStats.h"
#include "Features/Performance/TemperatureSensors.h"

#include <QSignalSpy>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using performance::Tree;
using Detail = SystemStats::Detail;

// The sampler gives memory, swap and disk sizes in this unit: the fixture's 16,000,000 kB come out
// as about 15.26.
constexpr double GB = 1024.0 * 1024.0 * 1024.0;

// `ticks` goes in the user time field and `pages` in the resident size field; system time stays 0,
// so `ticks` is all the CPU time. The start time is the same at each call, so a rewritten file
// still describes the same process.
QByteArray processStat(int pid, const char* comm, int ticks, int pages) {
    return QStringLiteral("%1 (%2) S 1 1 1 0 -1 0 0 0 0 0 %3 0 0 0 20 0 1 0 1 1 %4 0\n")
        .arg(pid)
        .arg(QString::fromUtf8(comm))
        .arg(ticks)
        .arg(pages)
        .toUtf8();
}

// Six cores whose busy and idle ticks the test sets; the efficiency cores (4, 5) come first.
QByteArray cores(const std::vector<std::pair<int, int>>& busyIdle) {
    // The summary line stays at zero whatever the cores hold, so a CPU figure that moves can only
    // come from the lines of the single cores.
    QByteArray text = "cpu  0 0 0 0 0 0 0 0 0 0\n";
    // Busy ticks are all user time and idle ticks all plain idle, so a core's load between two
    // readings is busy / (busy + idle) of the differences.
    for (std::size_t core = 0; core < busyIdle.size(); ++core)
        text += QStringLiteral("cpu%1 %2 0 0 %3 0 0 0 0 0 0\n")
                    .arg(core)
                    .arg(busyIdle[core].first)
                    .arg(busyIdle[core].second)
                    .toUtf8();
    return text;
}

QByteArray network(std::uint64_t received, std::uint64_t sent) {
    // The two `h` lines take the place of the header lines. Received bytes are the first counter
    // after the name and sent bytes the ninth.
    return QStringLiteral("h\nh\n  eth0: %1 0 0 0 0 0 0 0 %2 0 0 0 0 0 0 0\n")
        .arg(received)
        .arg(sent)
        .toUtf8();
}

QByteArray diskstats(std::uint64_t sectorsRead, std::uint64_t sectorsWritten) {
    // The counts are sectors of 512 bytes: sectors read are the third counter after the name,
    // sectors written the seventh.
    return QStringLiteral(" 259 0 nvme0n1 0 0 %1 0 0 0 %2 0 0 0 0\n")
        .arg(sectorsRead)
        .arg(sectorsWritten)
        .toUtf8();
}

struct SystemStatsTest : ::testing::Test {
    // This body runs after all members are built, so what `stats` reads at creation comes from the
    // untouched fixture. The zeroed counters written here are what the first `start` takes as its
    // baseline.
    explicit SystemStatsTest(const char* fixtureName = "hybrid-laptop") : tree(fixtureName) {
        tree.write("proc/stat", cores({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
        tree.write("proc/net/dev", network(0, 0));
        tree.write("proc/diskstats", diskstats(0, 0));
        tree.write("proc/100/stat", processStat(100, "busy", 0, 256));
        // "quiet" has four times the pages of "busy" and never any CPU time, so the two lists of
        // top processes have different leaders.
        tree.write("proc/200/stat", processStat(200, "quiet", 0, 1024));
    }

    // The order of the members matters: each is built from those above it, and `stats`, the last,
    // is destroyed first, while the clock, scheduler and probes it uses still exist.
    Tree tree;
    SystemFiles files{tree.root()};
    SystemProbes probes{files, nullptr, QDir::tempPath().toStdString()};
    TemperatureSensors temperatures{files};
    TopProcesses processes{files};
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    // With `atOnce` the readings are in by the time `start` or `advance` returns, so the tests can
    // check figures without waiting.
    SystemStats stats{{probes, temperatures, processes, clock, scheduler, performance::atOnce}};
};

TEST_F(SystemStatsTest, FixedFiguresAtCreation) {
    EXPECT_DOUBLE_EQ(stats.memoryTotal(), 16'000'000.0 * 1024 / GB);
    EXPECT_GT(stats.diskTotal(), 0);
    EXPECT_EQ(stats.coreLayout(), (SystemProbes::CoreLayout{2, 4}));
    EXPECT_FALSE(stats.isRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(SystemStatsTest, FirstSampleIsABaselineAndProcessesFollowAt2And6Seconds) {
    // The spies must be attached before `start`, which already takes the first sample itself.
    QSignalSpy sampled(&stats, &SystemStats::sampled);
    QSignalSpy changed(&stats, &SystemStats::changed);
    stats.start(Detail::full);
    EXPECT_EQ(stats.ticks(), 1);
    EXPECT_EQ(changed.count(), 1);
    // Load and rates are differences between two readings, so the first tick leaves them empty.
    // Memory, GPU and temperatures are complete in one reading and appear at once.
    EXPECT_TRUE(stats.cpu().empty());
    EXPECT_TRUE(stats.cores().empty());
    EXPECT_EQ(sampled.count(), 0);
    EXPECT_TRUE(stats.networkIn().empty());
    EXPECT_TRUE(stats.diskRead().empty());
    ASSERT_EQ(stats.memory().size(), 1u); // memory at once
    EXPECT_DOUBLE_EQ(stats.memory()[0], 10'000'000.0 * 1024 / GB);
    EXPECT_DOUBLE_EQ(stats.swap(), 1'000'000.0 * 1024 / GB);
    EXPECT_EQ(stats.gpu(), (SystemStats::History{37}));
    EXPECT_TRUE(stats.gpuAvailable());
    EXPECT_EQ(stats.temperature(), (SystemStats::History{56.5}));
    EXPECT_EQ(stats.socMaxTemperature(), 61.0);
    EXPECT_EQ(stats.ssdTemperature(), 45.85);
    EXPECT_EQ(stats.batteryTemperature(), 31.6);
    EXPECT_EQ(stats.sensors().size(), 9u);
    EXPECT_GT(stats.diskFree(), 0);

    // 2 s later: cores 4 and 5 (listed first) busy half the time, the others a quarter.
    tree.write("proc/stat", cores({{25, 75}, {25, 75}, {25, 75}, {25, 75}, {50, 50}, {50, 50}}));
    // 20,480 bytes over 2 s are 10 KB/s received, and 1024 bytes are 0.5 KB/s sent.
    tree.write("proc/net/dev", network(2048 * 10, 1024));
    tree.write("proc/diskstats", diskstats(4, 2));
    scheduler.advance(2s);
    EXPECT_EQ(stats.ticks(), 2);
    EXPECT_EQ(stats.cores(), (std::vector<double>{50, 50, 25, 25, 25, 25}));
    ASSERT_EQ(stats.cpu().size(), 1u);
    // The overall load is the mean of the cores: (50 + 50 + 4 × 25) / 6, about 33.3.
    EXPECT_DOUBLE_EQ(stats.cpu()[0], 200.0 / 6);
    ASSERT_EQ(sampled.count(), 1);
    EXPECT_DOUBLE_EQ(sampled[0][0].toDouble(), 200.0 / 6);
    EXPECT_EQ(stats.networkIn(), (SystemStats::History{10}));
    EXPECT_EQ(stats.networkOut(), (SystemStats::History{0.5}));
    EXPECT_EQ(stats.diskRead(), (SystemStats::History{1})); // 4 sectors = 2 KB over 2 s
    EXPECT_EQ(stats.diskWrite(), (SystemStats::History{0.5}));
    EXPECT_TRUE(stats.topCPU().empty()); // the first snapshot is stored now

    // This is 4 s of CPU time in clock ticks, 400 of them at 100 ticks a second. It is written
    // after the snapshot of tick 2, so the one of tick 4 sees all of it.
    tree.write("proc/100/stat", processStat(100, "busy", int(4 / TopProcesses::secondsPerTick()), 256));
    scheduler.advance(2s);
    EXPECT_TRUE(stats.topCPU().empty()); // odd ticks take no snapshot
    scheduler.advance(2s);
    EXPECT_EQ(stats.ticks(), 4);
    ASSERT_EQ(stats.topCPU().size(), 1u); // "quiet" is under half a percent
    EXPECT_EQ(stats.topCPU()[0].name, QStringLiteral("busy"));
    EXPECT_DOUBLE_EQ(stats.topCPU()[0].cpu, 100); // 4 s of CPU over the 4 s since the snapshot
    // The memory list has no such lower limit on CPU use: "quiet" is in it, and leads it.
    ASSERT_EQ(stats.topMemory().size(), 2u);
    EXPECT_EQ(stats.topMemory()[0].name, QStringLiteral("quiet"));
    // `changed` comes once for each tick, while `sampled` above had nothing to report at the
    // first.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(SystemStatsTest, HistoriesKeepTheLastSixty) {
    SystemStats::History history;
    for (int value = 1; value <= 61; ++value)
        SystemStats::push(history, value);
    // Pushing 61 values drops the oldest, so 2 is now at the front.
    ASSERT_EQ(history.size(), 60u);
    EXPECT_EQ(history.front(), 2);
    EXPECT_EQ(history.back(), 61);

    stats.start(Detail::minimal);
    scheduler.advance(200s);
    // One sample at the start and one every 2 s: 200 / 2 + 1 = 101.
    EXPECT_EQ(stats.ticks(), 101);
    EXPECT_EQ(stats.memory().size(), 60u);
    EXPECT_EQ(stats.cpu().size(), 60u); // counters that did not move read 0 %
    EXPECT_EQ(stats.cpu().back(), 0);
}

TEST_F(SystemStatsTest, MinimalDetailReadsOnlyCpuAndMemoryAndASecondStartKeepsTheFirst) {
    stats.start(Detail::minimal);
    // A start while running changes nothing: neither the detail nor the number of timers.
    stats.start(Detail::full);
    EXPECT_EQ(stats.detail(), Detail::minimal);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    scheduler.advance(6s);
    EXPECT_EQ(stats.ticks(), 4);
    EXPECT_EQ(stats.memory().size(), 4u);
    EXPECT_TRUE(stats.gpu().empty());
    // The fixture has a GPU, but it counts as available only once a reading has been taken.
    EXPECT_FALSE(stats.gpuAvailable());
    EXPECT_TRUE(stats.networkIn().empty());
    EXPECT_TRUE(stats.temperature().empty());
    EXPECT_TRUE(stats.topMemory().empty());

    // The other way round, to show that the first start wins whichever detail it asked for, not
    // the smaller one.
    SystemStats full({probes, temperatures, processes, clock, scheduler, performance::atOnce});
    full.start(Detail::full);
    full.start(Detail::minimal);
    EXPECT_EQ(full.detail(), Detail::full);
}

TEST_F(SystemStatsTest, StopKeepsHistoriesAndARestartMeasuresOverTheWholeGap) {
    stats.start(Detail::full);
    tree.write("proc/stat", cores({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}}));
    scheduler.advance(2s);
    stats.stop();
    EXPECT_FALSE(stats.isRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // A copy, to compare with after the restart.
    const auto cpuBefore = stats.cpu();
    scheduler.advance(10s);
    EXPECT_EQ(stats.ticks(), 2);

    // Since the reading before the stop each core gained 30 busy ticks and no idle ones, hence 100
    // %. Measured from zero it would be 80 %.
    tree.write("proc/stat", cores({{40, 10}, {40, 10}, {40, 10}, {40, 10}, {40, 10}, {40, 10}}));
    tree.write("proc/net/dev", network(10 * 1024, 0));
    // The restart samples at once and goes on from the old tick count and the last counters,
    // without a new baseline.
    stats.start(Detail::full);
    EXPECT_EQ(stats.ticks(), 3);
    ASSERT_EQ(stats.cpu().size(), cpuBefore.size() + 1);
    EXPECT_EQ(stats.cpu().back(), 100);
    // The rate is divided by the time that really passed; over the usual 2 s it would wrongly read
    // 5.
    EXPECT_EQ(stats.networkIn().back(), 1); // 10 KB over the 10 s since the last reading
}

TEST_F(SystemStatsTest, CountersGoingBackAndCoresChangingGiveNoFalseFigures) {
    tree.write("proc/net/dev", network(1'000'000, 1'000'000));
    tree.write("proc/diskstats", diskstats(1000, 1000));
    stats.start(Detail::full);
    // Received bytes fall while sent bytes grow. The counters are unsigned, so a plain difference
    // would wrap to a huge rate; the falling one reads 0 and the other direction is still
    // measured.
    tree.write("proc/net/dev", network(10, 2'000'000)); // an interface reset
    tree.write("proc/diskstats", diskstats(0, 0));
    // With two cores instead of six there is nothing to pair the old ticks with, so this reading
    // only becomes the baseline for the next.
    tree.write("proc/stat", cores({{5, 5}, {5, 5}})); // processors went offline
    scheduler.advance(2s);
    EXPECT_EQ(stats.networkIn().back(), 0);
    EXPECT_GT(stats.networkOut().back(), 0);
    EXPECT_EQ(stats.diskRead().back(), 0);
    EXPECT_TRUE(stats.cpu().empty()); // a new baseline
    // Core 0 gained 5 busy ticks and core 1 gained 5 idle ones: 100 % and 0 %, so the mean is 50.
    tree.write("proc/stat", cores({{10, 5}, {5, 10}}));
    scheduler.advance(2s);
    EXPECT_EQ(stats.cpu(), (SystemStats::History{50}));

    // Unreadable files leave the figures as they were.
    tree.remove("proc/meminfo");
    tree.remove("proc/diskstats");
    tree.remove("proc/stat");
    const auto memory = stats.memory();
    const auto read = stats.diskRead();
    scheduler.advance(2s);
    // A failed reading adds no entry, neither a zero nor a repeat of the last value.
    EXPECT_EQ(stats.memory(), memory);
    EXPECT_EQ(stats.diskRead(), read);
    EXPECT_EQ(stats.cpu().size(), 1u);
}

TEST_F(SystemStatsTest, SampleModeNeverSamplesAndAReleasedSamplerLeavesNoTimer) {
    stats.setSampleMode(true);
    // In sample mode `start` takes no reading and sets no timer; the figures come only from
    // `setSampleHistories`.
    stats.start(Detail::full);
    EXPECT_EQ(stats.ticks(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    stats.setSampleHistories({10, 20}, {}, {4}, {1}, {2});
    // The second list is the GPU's, and whether it is empty decides if a GPU is reported.
    EXPECT_FALSE(stats.gpuAvailable());
    stats.setSampleHistories({10, 20}, {30}, {4}, {1}, {2});
    EXPECT_TRUE(stats.gpuAvailable());

    {
        // This sampler is destroyed while still running, and the scheduler outlives it. A timer
        // left behind would call into the destroyed object on the next advance.
        SystemStats released({probes, temperatures, processes, clock, scheduler, performance::atOnce});
        released.start(Detail::full);
        EXPECT_EQ(scheduler.pendingCount(), 1u);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(4s); // nothing left to run
}

struct DesktopStatsTest : SystemStatsTest {
    // The same start as above over the other fixture; only the tree's name differs.
    DesktopStatsTest() : SystemStatsTest("desktop") {}
};

TEST_F(DesktopStatsTest, NoGpuAndNoBatteryTemperature) {
    stats.start(Detail::full);
    scheduler.advance(4s);
    EXPECT_FALSE(stats.gpuAvailable());
    EXPECT_TRUE(stats.gpu().empty());
    EXPECT_FALSE(stats.batteryTemperature());
    EXPECT_FALSE(stats.ssdTemperature());
    // The start and two ticks make three readings, even though the GPU, battery and SSD give
    // nothing.
    EXPECT_EQ(stats.temperature().size(), 3u);
    EXPECT_EQ(stats.thermalState(), ThermalState::nominal);
}

// On the sampler's own workers, a sensor whose driver never answers (a pipe no one writes) holds up only
// the sensors' figures: the rest go on at each tick, and ticks during the wait are skipped, not queued
// behind it.
TEST_F(DesktopStatsTest, ASensorThatNeverAnswersHoldsUpOnlyItsOwnFigures) {
    const QString sensor = QStringLiteral("sys/class/hwmon/hwmon0/temp3_input");
    // `mkfifo` fails if the path exists, so the fixture's file has to go first.
    tree.remove(sensor);
    const std::string pipe = tree.path(sensor).toStdString();
    // Opening a pipe for reading waits until someone opens it for writing, which is how the silent
    // driver is imitated.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // `atOnce` is left out here: run in place, the blocked sensor reading would hang the test
    // itself.
    SystemStats onWorkers({probes, temperatures, processes, clock, scheduler});
    onWorkers.start(Detail::full);
    EXPECT_EQ(onWorkers.ticks(), 1);
    // `start` returns before the readings are in. The wait keeps this thread's event loop running
    // so that they can arrive, for at most 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onWorkers.memory().size() == 1; }, 10000));

    tree.write("proc/stat", cores({{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}));
    scheduler.advance(2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onWorkers.memory().size() == 2; }, 10000));
    EXPECT_EQ(onWorkers.cpu(), (SystemStats::History{50}));
    EXPECT_TRUE(onWorkers.temperature().empty());

    // The driver answers at last: the reading that waited comes in.
    int writer = -1;
    // Opening for writing without blocking fails as long as no reader has the pipe open, so
    // success also shows that the sensor's reading is waiting there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 10000));
    EXPECT_EQ(::write(writer, "47000\n", 6), 6);
    ::close(writer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onWorkers.temperature().size() == 1; }, 10000));
    // The file holds thousandths of a degree, so 47000 is 47. The figure is the mean with the
    // other sensor's 45.25, which is 46.125.
    EXPECT_DOUBLE_EQ(onWorkers.temperature()[0], (45.25 + 47) / 2);

    // No reading of the skipped tick was left waiting on the pipe: the next tick reads the sensor anew.
    ::unlink(pipe.c_str());
    // An ordinary file now takes the pipe's place, so a fresh reading ends at once. One still
    // queued for the old tick would have added an entry of its own.
    tree.write(sensor, "49000\n");
    scheduler.advance(2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onWorkers.temperature().size() == 2; }, 10000));
    EXPECT_DOUBLE_EQ(onWorkers.temperature()[1], (45.25 + 49) / 2);
}

} // namespace
} // namespace kuvo
