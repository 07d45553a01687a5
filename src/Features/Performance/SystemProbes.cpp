/*
 * Turns the kernel's text files, the home volume's statistics and the power service's list into
 * figures for processors, memory, disk, network, graphics and battery. coreTicks and coreLayout
 * share hybrid(), so that both put efficiency cores first. Processor ticks and the network and
 * disk traffic are running totals, so usage or a rate takes the difference of two readings.
 * coreTicks and memory both read into buffer_, so one object must not run them on two threads at
 * once.
 */
#include "Features/Performance/SystemProbes.h"

#include "Platform/PowerSources.h"

#include <algorithm>
#include <array>
#include <set>
#include <sys/statvfs.h>

namespace kuvo {

namespace {

// /proc/meminfo counts in KiB.
constexpr double meminfoUnit = 1024;
// The kernel counts diskstats sectors in units of 512 bytes, whatever the disk's own sector size:
// 2048 sectors are 1048576 bytes.
constexpr std::uint64_t sectorBytes = 512;

// Calls `line` with each line of `text`.
template <class Visit> void eachLine(std::string_view text, Visit line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "cpu12 …" gives 12 and leaves `line` after the name; other lines give nothing.
std::optional<int> cpuNumber(std::string_view& line) {
    // The summary line, "cpu" followed by spaces, covers all cores together and is left out by the
    // digit test.
    if (!line.starts_with("cpu") || line.size() < 4 || !isDigit(line[3])) return std::nullopt;
    line.remove_prefix(3);
    const auto number = SystemFiles::takeUnsigned(line);
    if (!number || *number > 65535) return std::nullopt;
    return int(*number);
}

std::optional<CPUTicks> ticksOf(std::string_view fields) {
    // user nice system idle iowait irq softirq steal: the first four are always there.
    std::uint64_t value[8] = {};
    for (int index = 0; index < 8; ++index) {
        const auto read = SystemFiles::takeUnsigned(fields);
        if (!read) {
            // Columns past the fourth may be missing and then count as zero.
            if (index < 4) return std::nullopt;
            break;
        }
        value[index] = *read;
    }
    // Interrupt and stolen time join system time, and waiting for I/O joins idle time: "100 5 30
    // 800 20 1 4 0" gives 100, 35, 820 and 5.
    return CPUTicks{value[0], value[2] + value[5] + value[6] + value[7], value[3] + value[4], value[1]};
}

} // namespace

// files_ has to be initialised before stat_ and meminfo_, whose paths come from it. The power
// service is held as a plain pointer, may be null and must outlive this object.
SystemProbes::SystemProbes(SystemFiles files, const PowerSources* power, std::string home)
    : files_(std::move(files)), power_(power), home_(std::move(home)), stat_(files_.path("proc/stat")),
      meminfo_(files_.path("proc/meminfo")) {}

std::optional<SystemProbes::Hybrid> SystemProbes::hybrid() const {
    const auto atom = files_.read("sys/devices/cpu_atom/cpus");
    const auto core = files_.read("sys/devices/cpu_core/cpus");
    if (!atom || !core) return std::nullopt;
    auto efficiency = SystemFiles::parseCpuList(*atom);
    auto performance = SystemFiles::parseCpuList(*core);
    if (!efficiency || !performance) return std::nullopt;
    return Hybrid{std::move(*efficiency), std::move(*performance)};
}

std::vector<CPUTicks> SystemProbes::coreTicks() const {
    std::vector<CPUTicks> result;
    if (!stat_.read(buffer_)) return result;
    std::vector<std::pair<int, CPUTicks>> cores;
    eachLine(buffer_, [&](std::string_view line) {
        const auto number = cpuNumber(line);
        if (!number) return;
        if (const auto ticks = ticksOf(line)) cores.emplace_back(*number, *ticks);
    });
    if (const auto kinds = hybrid()) {
        const std::set<int> efficiency(kinds->efficiency.begin(), kinds->efficiency.end());
        // Keeps the file's order within each kind: with efficiency cores 2 and 3 out of 0 to 3,
        // the result runs 2, 3, 0, 1.
        std::stable_partition(cores.begin(), cores.end(),
                              [&](const auto& core) { return efficiency.contains(core.first); });
    }
    result.reserve(cores.size());
    for (const auto& core : cores)
        result.push_back(core.second);
    return result;
}

// Tries its sources in turn: the hybrid lists, the list of online processors, then a count of the
// per-core lines in proc/stat. Off a hybrid machine the first figure, for efficiency cores, is 0,
// so an online list of "0-7" gives 0 and 8.
SystemProbes::CoreLayout SystemProbes::coreLayout() const {
    if (const auto kinds = hybrid()) return {int(kinds->efficiency.size()), int(kinds->performance.size())};
    if (const auto online = files_.read("sys/devices/system/cpu/online"))
        if (const auto cpus = SystemFiles::parseCpuList(*online); cpus && !cpus->empty())
            return {0, int(cpus->size())};
    int count = 0;
    if (const auto stat = files_.read("proc/stat"))
        eachLine(*stat, [&](std::string_view line) { count += cpuNumber(line) ? 1 : 0; });
    return {0, count};
}

std::optional<MemorySample> SystemProbes::memory() const {
    if (!meminfo_.read(buffer_)) return std::nullopt;
    // The fields used, in this order; each line is matched against the few names.
    enum {
        total,
        available,
        free,
        zswap,
        unevictable,
        unreclaimable,
        kernelStack,
        pageTables,
        swapTotal,
        swapFree,
        count
    };
    // The order has to match the enum above, as a name's position here is the index under which
    // its value is stored.
    constexpr std::array<std::string_view, count> names = {
        "MemTotal",   "MemAvailable", "MemFree",    "Zswap",     "Unevictable",
        "SUnreclaim", "KernelStack",  "PageTables", "SwapTotal", "SwapFree"};
    std::array<std::optional<double>, count> fields{};
    eachLine(buffer_, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const auto found = std::find(names.begin(), names.end(), line.substr(0, colon));
        if (found == names.end()) return;
        std::string_view rest = line.substr(colon + 1);
        // The unit after the number is not read: "MemTotal: 16384 kB" gives 16384 * 1024 =
        // 16777216 bytes.
        if (const auto value = SystemFiles::takeUnsigned(rest))
            fields[std::size_t(found - names.begin())] = double(*value) * meminfoUnit;
    });
    const auto field = [&](int index) { return fields[std::size_t(index)]; };
    // The sample needs these three; the other fields count as zero when the kernel does not list
    // them.
    if (!field(total) || !field(available) || !field(free)) return std::nullopt;
    MemorySample sample;
    sample.physical = *field(total);
    sample.free = *field(free);
    sample.compressed = field(zswap).value_or(0);
    sample.wired = field(unevictable).value_or(0) + field(unreclaimable).value_or(0) +
                   field(kernelStack).value_or(0) + field(pageTables).value_or(0);
    // In GiB, 16 in all with 9 available, 2 wired and 1 compressed leave 4 active. The figures
    // come from separate counters that may overlap, so the result is kept from going below zero.
    sample.active = std::max(0.0, sample.physical - *field(available) - sample.wired - sample.compressed);
    sample.swapUsed = std::max(0.0, field(swapTotal).value_or(0) - field(swapFree).value_or(0));
    return sample;
}

std::optional<SystemProbes::DiskSpace> SystemProbes::diskSpace(bool) const {
    struct statvfs volume {};
    if (home_.empty() || ::statvfs(home_.c_str(), &volume) != 0) return std::nullopt;
    // Both block counts are in units of f_frsize. f_bavail leaves out blocks reserved for the
    // superuser, so the free space is what an ordinary user can fill.
    const double unit = double(volume.f_frsize);
    return DiskSpace{double(volume.f_bavail) * unit, double(volume.f_blocks) * unit};
}

SystemProbes::NetworkTotals SystemProbes::networkTotals() const {
    NetworkTotals totals;
    const auto dev = files_.read("proc/net/dev");
    // An unreadable file gives the totals as first constructed, not a missing value.
    if (!dev) return totals;
    eachLine(*dev, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return; // the two heading lines
        std::string_view name = line.substr(0, colon);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        if (name.starts_with("lo")) return;
        std::string_view fields = line.substr(colon + 1);
        // Eight columns of received figures come first, so the bytes sent are the ninth value,
        // index 8. A line cut short before it adds nothing.
        std::uint64_t value[9] = {};
        for (auto& field : value) {
            const auto read = SystemFiles::takeUnsigned(fields);
            if (!read) return;
            field = *read;
        }
        totals.received += value[0];
        totals.sent += value[8];
    });
    return totals;
}

std::optional<SystemProbes::DiskTotals> SystemProbes::diskTotals() const {
    // Partitions, loop, RAM and mapped devices would count the same bytes twice or count no disk at all;
    // whole disks are the block devices backed by a device.
    std::set<std::string, std::less<>> disks;
    for (const std::string& name : files_.entries("sys/block")) {
        // Never backed by a device; skipped before the costlier look.
        if (name.starts_with("loop") || name.starts_with("ram") || name.starts_with("zram") ||
            name.starts_with("dm-"))
            continue;
        if (files_.exists("sys/block/" + name + "/device")) disks.insert(name);
    }
    const auto stats = files_.read("proc/diskstats");
    if (disks.empty() || !stats) return std::nullopt;
    DiskTotals totals;
    // Tells disks that have moved no bytes from no matching line at all: the first gives zeros,
    // the second nothing.
    bool any = false;
    eachLine(*stats, [&](std::string_view line) {
        // major minor name reads merged sectors-read time writes merged sectors-written …
        if (!SystemFiles::takeUnsigned(line) || !SystemFiles::takeUnsigned(line)) return;
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        const std::size_t space = line.find(' ');
        // Partitions such as "sda1" drop out here, as the set holds names of whole disks.
        if (space == std::string_view::npos || !disks.contains(line.substr(0, space))) return;
        line.remove_prefix(space);
        std::uint64_t value[7] = {};
        for (auto& field : value) {
            const auto read = SystemFiles::takeUnsigned(line);
            if (!read) return;
            field = *read;
        }
        totals.read += value[2] * sectorBytes;
        totals.written += value[6] * sectorBytes;
        any = true;
    });
    if (!any) return std::nullopt;
    return totals;
}

std::optional<double> SystemProbes::gpuUsage() const {
    std::optional<double> busiest;
    for (const std::string& name : files_.entries("sys/class/drm")) {
        // Connectors ("card0-DP-1") sit beside their cards.
        if (!name.starts_with("card") || name.size() == 4 ||
            !std::all_of(name.begin() + 4, name.end(), isDigit))
            continue;
        const auto busy = files_.integer("sys/class/drm/" + name + "/device/gpu_busy_percent");
        // With cards at 12 and 70 the result is 70; a figure outside 0 to 100 is ignored.
        if (busy && *busy >= 0 && *busy <= 100) busiest = std::max(busiest.value_or(0.0), double(*busy));
    }
    return busiest;
}

std::optional<SystemProbes::Battery> SystemProbes::battery() const {
    if (!power_) return std::nullopt;
    const auto sources = power_->sources();
    if (!sources) return std::nullopt;
    for (const PowerSourceDescription& source : *sources) {
        // Skipping a maximum below 1 also keeps the division from meeting zero.
        if (!source.currentCapacity || !source.maxCapacity || *source.maxCapacity < 1) continue;
        // The first usable source wins: 45 of 60 gives 75 percent.
        return Battery{double(*source.currentCapacity) / double(*source.maxCapacity) * 100,
                       source.powerSourceState == QLatin1String(PowerSourceDescription::acPower)};
    }
    return std::nullopt;
}

} // namespace kuvo
