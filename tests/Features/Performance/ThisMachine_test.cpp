// The readers on this machine's own /proc: memory in use as `free` counts it, and a spinning child found
// at the top of the CPU list with the share the kernel's own CPU clock gives it.

#include "Fakes/FakeScheduler.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Features/Performance/SystemStats.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Platform/Linux/SystemClock.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <time.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// `free -b`'s "used" column of the memory line.
std::optional<double> freeUsed() {
    QProcess free;
    free.start(QStringLiteral("free"), {QStringLiteral("-b")});
    if (!free.waitForFinished(10'000) || free.exitCode() != 0) return std::nullopt;
    const auto match =
        QRegularExpression(QStringLiteral("^Mem:\\s+(\\d+)\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(free.readAllStandardOutput()));
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(2).toDouble();
}

// CPU seconds the process has used, from the kernel's clock for it.
std::optional<double> cpuSeconds(qint64 pid) {
    clockid_t clock{};
    timespec spent{};
    if (::clock_getcpuclockid(pid_t(pid), &clock) != 0 || ::clock_gettime(clock, &spent) != 0)
        return std::nullopt;
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

TEST(ThisMachineTest, MemoryInUseIsWhatFreeCallsUsed) {
    const SystemFiles files("/");
    const SystemProbes probes(files, nullptr, QDir::homePath().toStdString());
    const TemperatureSensors temperatures(files);
    const TopProcesses processes(files);
    SystemClock clock;
    FakeScheduler scheduler;
    SystemStats stats({probes, temperatures, processes, clock, scheduler, performance::atOnce});
    const auto before = freeUsed();
    stats.start(SystemStats::Detail::minimal);
    const auto after = freeUsed();
    ASSERT_TRUE(before && after);
    ASSERT_EQ(stats.memory().size(), 1u);
    const double sampled = stats.memory().back() * SystemProbes::bytesPerGB;
    // Other processes come and go between the readings: the sample lies between them, within 1 %.
    EXPECT_GE(sampled, std::min(*before, *after) * 0.99);
    EXPECT_LE(sampled, std::max(*before, *after) * 1.01);
    EXPECT_GT(stats.memoryTotal() * SystemProbes::bytesPerGB, sampled);
    EXPECT_FALSE(probes.coreTicks().empty());
    EXPECT_EQ(probes.coreTicks().size(),
              std::size_t(probes.coreLayout().efficiency + probes.coreLayout().performance));
}

TEST(ThisMachineTest, ASpinningChildTopsTheCpuList) {
    QProcess child;
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();

    const SystemFiles files("/");
    const SystemProbes probes(files, nullptr, QDir::homePath().toStdString());
    const TemperatureSensors temperatures(files);
    const TopProcesses processes(files);
    SystemClock clock;
    FakeScheduler scheduler; // the ticks come when the test says; the clock is the real one
    SystemStats stats({probes, temperatures, processes, clock, scheduler, performance::atOnce});
    stats.start(SystemStats::Detail::full);
    // Each snapshot is bracketed by readings of the child's CPU clock, so the share the stats give lies
    // between the least CPU over the widest window and the most over the narrowest, however the machine's
    // load delays this thread between a reading and a snapshot.
    struct Reading {
        std::chrono::steady_clock::time_point at;
        double cpu;
    };
    const auto read = [pid] {
        return Reading{std::chrono::steady_clock::now(), cpuSeconds(pid).value_or(-1)};
    };
    const Reading beforeFirst = read();
    scheduler.advance(2s); // the first process snapshot
    const Reading afterFirst = read();
    ASSERT_GE(beforeFirst.cpu, 0);
    // A second of CPU for the child, however busy the machine is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cpuSeconds(pid).value_or(0) > afterFirst.cpu + 1.0; }, 60'000));
    const Reading beforeSecond = read();
    scheduler.advance(4s); // the second snapshot: the child's share since the first
    const Reading afterSecond = read();
    child.kill();
    child.waitForFinished();
    const auto seconds = [](auto duration) { return std::chrono::duration<double>(duration).count(); };
    const double least = (beforeSecond.cpu - afterFirst.cpu) / seconds(afterSecond.at - beforeFirst.at) * 100;
    const double most = (afterSecond.cpu - beforeFirst.cpu) / seconds(beforeSecond.at - afterFirst.at) * 100;

    const auto& top = stats.topCPU();
    ASSERT_FALSE(top.empty());
    const auto found =
        std::find_if(top.begin(), top.end(), [pid](const auto& usage) { return usage.pid == pid; });
    if (found == top.end()) {
        // A loaded machine can hold several processes busier than the child: then only they may be listed.
        EXPECT_GE(top.back().cpu, least - 2.0) << "the child was left out for a less busy process";
        return;
    }
    EXPECT_EQ(found->name, QStringLiteral("sh"));
    // Two points of slack for the kernel's clock ticks in which /proc counts.
    EXPECT_GE(found->cpu, least - 2.0);
    EXPECT_LE(found->cpu, most + 2.0);
    std::cout << "spinning child: " << found->cpu << " % (kernel: " << least << "–" << most
              << " %), top: " << top.front().cpu << " %\n";
    EXPECT_TRUE(std::is_sorted(top.begin(), top.end(), [](const auto& a, const auto& b) {
        return a.cpu > b.cpu;
    })) << "busiest first";
}

} // namespace
} // namespace kuvo
