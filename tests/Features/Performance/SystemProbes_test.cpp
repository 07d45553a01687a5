// The stateless readers over fixture trees of a hybrid laptop and a desktop, and over damaged files.

#include "Fakes/FakePowerSources.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/SystemProbes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using performance::fixture;
using performance::Tree;
using Layout = SystemProbes::CoreLayout;

// `/proc/meminfo` gives its figures in units of 1024 bytes. Whole products of this size are exact
// in a double, so the tests may compare them with EXPECT_EQ.
constexpr double KB = 1024;

// The home directory is a real one outside `root`, so disk space can be read even over an empty
// tree. Files and power sources are read at each call: a test may change them after building the
// probes.
SystemProbes probesAt(const std::string& root, const PowerSources* power = nullptr) {
    return SystemProbes(SystemFiles(root), power, QDir::tempPath().toStdString());
}

TEST(SystemProbesTest, HybridLaptopEfficiencyCoresFirstAndEveryCounter) {
    const SystemProbes probes = probesAt(fixture("hybrid-laptop"));

    // Efficiency cores are counted first, then performance cores, and `coreTicks` lists the cores
    // in the same order: index 0 is cpu4, index 2 is cpu0.
    EXPECT_EQ(probes.coreLayout(), (Layout{2, 4}));
    const std::vector<CPUTicks> ticks = probes.coreTicks();
    ASSERT_EQ(ticks.size(), 6u);
    // cpu4 and cpu5 are the efficiency cores: system adds irq, softirq and steal; idle adds iowait.
    EXPECT_EQ(ticks[0], (CPUTicks{400, 415, 9050, 50}));
    EXPECT_EQ(ticks[1], (CPUTicks{3'000'000'000u, 422, 9050, 50})); // past 2^31, read as it is
    EXPECT_EQ(ticks[2], (CPUTicks{1000, 430, 8100, 50}));
    EXPECT_EQ(ticks[5], (CPUTicks{1300, 430, 8100, 50}));

    const auto memory = probes.memory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->physical, 16'000'000 * KB);
    EXPECT_EQ(memory->free, 2'000'000 * KB);
    EXPECT_EQ(memory->compressed, 400'000 * KB);
    EXPECT_EQ(memory->wired, 400'000 * KB); // unevictable, unreclaimable slab, kernel stacks, page tables
    // The parts add up to what is used: 9,200,000 active + 400,000 wired + 400,000 compressed =
    // 10,000,000 kB, which is the total less the 6,000,000 kB available.
    EXPECT_EQ(memory->active, 9'200'000 * KB);
    EXPECT_EQ(memory->used(), (16'000'000 - 6'000'000) * KB); // what `free` calls used
    EXPECT_EQ(memory->swapUsed, 1'000'000 * KB);
    // 10 of 16 million kB is 62.5 % used and 2.5 % is compressed, both under the limits for a
    // warning.
    EXPECT_EQ(memory->pressure(), MemoryPressure::normal);

    // Loopback and lowpan0 (it begins with "lo") are left out.
    EXPECT_EQ(probes.networkTotals(), (SystemProbes::NetworkTotals{5'000'001'000u, 302'000u}));
    // Only the whole NVMe disk: not its partitions, the loop device, zram or the mapped device.
    EXPECT_EQ(probes.diskTotals(), (SystemProbes::DiskTotals{2'000'000u * 512, 4'000'000u * 512}));
    // The Intel card has no load figure, the connector and the render node are not cards.
    EXPECT_EQ(probes.gpuUsage(), 37.0);
}

TEST(SystemProbesTest, DesktopWithoutBatteryOrGPU) {
    FakePowerSources power; // no sources at all
    const SystemProbes probes = probesAt(fixture("desktop"), &power);

    // Where cores are not told apart, all of them count as performance cores.
    EXPECT_EQ(probes.coreLayout(), (Layout{0, 4}));
    const auto ticks = probes.coreTicks();
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], (CPUTicks{1000, 500, 10025, 0}));
    const auto memory = probes.memory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->compressed, 0); // no zswap line
    EXPECT_EQ(memory->used(), 4'000'000 * KB);
    EXPECT_EQ(memory->swapUsed, 0);
    EXPECT_EQ(probes.diskTotals(), (SystemProbes::DiskTotals{4080u * 512, 6000u * 512}));
    EXPECT_EQ(probes.networkTotals(), (SystemProbes::NetworkTotals{123'456'789u, 987'654u}));
    // The figure is absent, not 0, so a machine without a readable GPU is not taken for one whose
    // GPU is idle.
    EXPECT_FALSE(probes.gpuUsage());
    EXPECT_FALSE(probes.battery());
    EXPECT_FALSE(probesAt(fixture("desktop")).battery()); // no power sources given
}

// Each case damages one file of an otherwise intact tree. A figure that cannot be read is absent
// or its list empty; only the network totals fall back to zeros. A bad line costs only itself:
// with cpu0 not numeric, cpu1 is still read.
TEST(SystemProbesTest, DamagedFilesLeaveTheirFigureAbsent) {
    struct Case {
        const char* name;
        QString file;
        QByteArray content; // empty: the file is removed
        // The cases pass generic lambdas; this type fixes their parameter as a const SystemProbes.
        std::function<void(const SystemProbes&)> check;
    };
    const std::vector<Case> cases{
        {"no /proc/stat", "proc/stat", {}, [](auto& p) { EXPECT_TRUE(p.coreTicks().empty()); }},
        {"stat cut in a cpu line", "proc/stat", "cpu  1 2 3 4\ncpu0 10 20 30",
         [](auto& p) { EXPECT_TRUE(p.coreTicks().empty()); }},
        {"stat not numeric", "proc/stat", "cpu0 a b c d e f g\ncpu1 1 2 3 4 5 6 7 8\n",
         [](auto& p) { EXPECT_EQ(p.coreTicks().size(), 1u); }},
        {"stat with only the four oldest fields", "proc/stat", "cpu0 1 2 3 4\n",
         [](auto& p) {
             // The file's order is user, nice, system, idle, while CPUTicks holds user, system,
             // idle, nice: 1 2 3 4 becomes {1, 3, 4, 2}. The later fields that are missing add
             // nothing to system or idle.
             EXPECT_EQ(p.coreTicks(), (std::vector<CPUTicks>{{1, 3, 4, 2}}));
         }},
        {"a damaged cpu list falls back to the online count", "sys/devices/cpu_atom/cpus", "4-x",
         [](auto& p) {
             // One unreadable list is enough to give up the split. All six cores then count as
             // performance cores, so none of them is lost from the total.
             EXPECT_EQ(p.coreLayout(), (Layout{0, 6}));
         }},
        {"a reversed cpu list", "sys/devices/cpu_core/cpus", "3-0",
         [](auto& p) {
             // A range that runs backwards counts as damage; it is neither turned round nor read
             // as an empty list.
             EXPECT_EQ(p.coreLayout(), (Layout{0, 6}));
         }},
        {"no meminfo", "proc/meminfo", {}, [](auto& p) { EXPECT_FALSE(p.memory()); }},
        {"meminfo cut before MemAvailable", "proc/meminfo", "MemTotal: 1000 kB\nMemFree: 10",
         [](auto& p) { EXPECT_FALSE(p.memory()); }},
        {"meminfo not numeric", "proc/meminfo", "MemTotal: lots\nMemFree: 1 kB\nMemAvailable: 1 kB\n",
         [](auto& p) { EXPECT_FALSE(p.memory()); }},
        {"more available than total", "proc/meminfo",
         "MemTotal: 100 kB\nMemFree: 50 kB\nMemAvailable: 200 kB\n",
         [](auto& p) { EXPECT_EQ(p.memory()->used(), 0); }},
        {"no net/dev",
         "proc/net/dev",
         {},
         [](auto& p) { EXPECT_EQ(p.networkTotals(), SystemProbes::NetworkTotals{}); }},
        {"a net/dev line cut short", "proc/net/dev", "h\nh\n eth0: 10 1 0 0 0 0 0 0 20 1\n wlan0: 5 1 0",
         [](auto& p) {
             // The wlan0 line ends before its sent bytes, so the whole line is dropped: its 5
             // received bytes are not added either, and the total stays 10.
             EXPECT_EQ(p.networkTotals(), (SystemProbes::NetworkTotals{10, 20}));
         }},
        {"no diskstats", "proc/diskstats", {}, [](auto& p) { EXPECT_FALSE(p.diskTotals()); }},
        {"diskstats without the disk", "proc/diskstats", " 7 0 loop0 1 0 8 0 0 0 0 0 0 0 0\n",
         [](auto& p) { EXPECT_FALSE(p.diskTotals()); }},
        {"diskstats cut short", "proc/diskstats", " 259 0 nvme0n1 1000 0 2000",
         [](auto& p) { EXPECT_FALSE(p.diskTotals()); }},
        {"a GPU load that is no number", "sys/class/drm/card1/device/gpu_busy_percent", "busy",
         [](auto& p) { EXPECT_FALSE(p.gpuUsage()); }},
        {"a GPU load past 100", "sys/class/drm/card1/device/gpu_busy_percent", "250",
         [](auto& p) { EXPECT_FALSE(p.gpuUsage()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps one case's damage out of the next.
        const Tree tree("hybrid-laptop");
        // Empty content stands for a missing file, so this table cannot express a file that exists
        // but is empty.
        if (c.content.isEmpty())
            tree.remove(c.file);
        else
            tree.write(c.file, c.content);
        c.check(probesAt(tree.root()));
    }
}

// With nothing under the root the core count is zero as well, since there is no online count to
// fall back on. Disk space comes from the home directory instead and is still found.
TEST(SystemProbesTest, EmptyRootReadsNothingAndHomeVolumeHasSpace) {
    const Tree empty;
    const SystemProbes probes = probesAt(empty.root());
    EXPECT_TRUE(probes.coreTicks().empty());
    EXPECT_EQ(probes.coreLayout(), (Layout{0, 0}));
    EXPECT_FALSE(probes.memory());
    EXPECT_FALSE(probes.diskTotals());
    EXPECT_FALSE(probes.gpuUsage());

    const auto space = probes.diskSpace(false);
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0);
    EXPECT_LE(space->free, space->total);
    // Both ways read the same volume; other programs may write to it between the two readings.
    const auto fast = probes.diskSpace(true);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->total, space->total);
    // The total must match exactly, but free space may move by up to 1e9 bytes between the two
    // readings.
    EXPECT_NEAR(fast->free, space->free, 1e9);
    // A home that does not exist gives no figure at all, not zero bytes.
    EXPECT_FALSE(SystemProbes(SystemFiles("/"), nullptr, "/no/such/home").diskSpace(false));
}

// Used memory is active, wired and compressed together. Over 85 % used or over 10 % compressed is
// a warning; over 95 % used or over 25 % compressed is critical. A value exactly on a limit stays
// in the lower level, and either measure is enough by itself.
TEST(SystemProbesTest, MemoryPressureLimitsAreStrict) {
    struct Case {
        double active, wired, compressed, physical;
        MemoryPressure expected;
    };
    // The row with 90 active and 5.5 wired shows that the sum counts: 95.5 is over 95, though
    // neither part is. In the first row physical memory is 0, so no share can be worked out and
    // the level stays normal.
    const std::vector<Case> cases{
        {50, 0, 0, 0, MemoryPressure::normal},     // no physical memory known
        {0, 0, 26, 100, MemoryPressure::critical}, // compressed over a quarter, used low
        {0, 0, 25, 100, MemoryPressure::warning},  // a quarter exactly is not over it
        {85, 0, 0, 100, MemoryPressure::normal},   // used at 85 % exactly
        {86, 0, 0, 100, MemoryPressure::warning},    {95, 0, 0, 100, MemoryPressure::warning},
        {90, 5.5, 0, 100, MemoryPressure::critical}, {0, 0, 10.5, 100, MemoryPressure::warning},
        {0, 0, 10, 100, MemoryPressure::normal},
    };
    for (const Case& c : cases) {
        MemorySample sample;
        sample.active = c.active;
        sample.wired = c.wired;
        sample.compressed = c.compressed;
        sample.physical = c.physical;
        EXPECT_EQ(sample.pressure(), c.expected) << c.active << " " << c.wired << " " << c.compressed;
    }
    // Raw names are matched with their case; an unknown one gives no value instead of a default
    // level.
    EXPECT_EQ(MemoryPressures::fromRaw(QStringLiteral("warning")), MemoryPressure::warning);
    EXPECT_FALSE(MemoryPressures::fromRaw(QStringLiteral("Warning")));
}

TEST(SystemProbesTest, BatteryIsTheFirstSourceWithAUsableMaximum) {
    FakePowerSources power;
    const SystemProbes probes = probesAt(fixture("desktop"), &power);
    PowerSourceDescription empty;
    empty.type = QStringLiteral("InternalBattery");
    empty.currentCapacity = 10;
    // A percentage cannot be worked out over a maximum of 0, so the search goes on to the next
    // source.
    empty.maxCapacity = 0; // skipped
    PowerSourceDescription battery;
    battery.currentCapacity = 5729;
    battery.maxCapacity = 10000;
    battery.powerSourceState = QStringLiteral("AC Power");
    // The probes were built before this call, so `battery` has to ask the power sources each time
    // it is called.
    power.setSources(std::vector{empty, battery});
    const auto read = probes.battery();
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->percent, 57.29); // not rounded
    EXPECT_TRUE(read->charging);            // on the charger, whether or not it charges

    // Without a known state the battery is still reported, as not charging.
    battery.powerSourceState.reset();
    power.setSources(std::vector{battery});
    EXPECT_FALSE(probes.battery()->charging);
    // No list of sources at all gives the same result as the empty list in the desktop test: no
    // battery.
    power.setSources(std::nullopt);
    EXPECT_FALSE(probes.battery());
}

TEST(SystemProbesTest, CpuListsAndIntegers) {
    EXPECT_EQ(SystemFiles::parseCpuList("0-3,8,10-11\n"), (std::vector<int>{0, 1, 2, 3, 8, 10, 11}));
    // An empty list is valid and names no processors; a range without its end, below, is damage
    // and gives no value.
    EXPECT_EQ(SystemFiles::parseCpuList(""), std::vector<int>{});
    EXPECT_FALSE(SystemFiles::parseCpuList("0-"));
    // The end does not fit an int. The list is refused, not cut short or wrapped round to some
    // other processor.
    EXPECT_FALSE(SystemFiles::parseCpuList("0-99999999999"));
    // Blanks and the line break around a number are accepted, as kernel files end in one; other
    // characters after the digits are not.
    EXPECT_EQ(SystemFiles::parseInteger(" -12\n"), -12);
    EXPECT_EQ(SystemFiles::parseInteger("+7"), 7);
    EXPECT_FALSE(SystemFiles::parseInteger("12x"));
    // Twenty nines are more than 64 bits can hold, so there is no value instead of a wrapped or
    // clamped one.
    EXPECT_FALSE(SystemFiles::parseInteger("99999999999999999999"));
}

} // namespace
} // namespace kuvo
