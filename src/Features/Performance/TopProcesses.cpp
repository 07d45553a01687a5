/*
 * Lists the processes under /proc, measures how much processor time each used between two listings
 * and picks the highest entries. sample() walks the folder, reads a stat line per numeric name and
 * parses it, then lets an application's name replace the kernel's. cpuUsage() pairs two such lists
 * by process id, and topByCPU() and topByMemory() rank its result. Nothing is kept between
 * listings: the caller holds both lists and the seconds between them. Application names are
 * gathered through a callback before the walk, so the walk itself touches no window state.
 */
#include "Features/Performance/TopProcesses.h"

#include "Platform/Windows.h"

#include "Platform/SystemText.h"

#include <QCollator>
#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace kuvo {

namespace {

// The whole name has to be a positive number: "42" gives 42, while "self", "42a", "0", "-1" and a
// number too large for 32 bits give nothing. This is what separates process folders from the other
// entries of /proc.
std::optional<std::int32_t> pidOf(std::string_view name) {
    std::int32_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

// Orders by the measure, highest first, then by name as people sort them, ignoring case.
template <class Measure>
std::vector<TopProcesses::Usage> top(std::vector<TopProcesses::Usage> usages, std::size_t limit,
                                     Measure measure) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto before = [&](const TopProcesses::Usage& a, const TopProcesses::Usage& b) {
        // Equal measures fall to the name and equal names to the pid, so two different processes
        // never tie and idle rows keep their places from one ranking to the next.
        if (measure(a) != measure(b)) return measure(a) > measure(b);
        if (const int order = collator.compare(a.name, b.name); order != 0) return order < 0;
        return a.pid < b.pid;
    };
    // The sort's middle must lie inside the list: a limit of 5 on 3 entries keeps 3. Only the kept
    // part gets sorted.
    const std::size_t kept = std::min(limit, usages.size());
    std::partial_sort(usages.begin(), usages.begin() + std::ptrdiff_t(kept), usages.end(), before);
    usages.resize(kept);
    return usages;
}

// A process's stat line, relative to the open /proc folder (a shorter lookup than the whole path). The
// kernel writes the line in one piece into a buffer that holds it, so a short read is its end and one
// read does for nearly every process; `buffer` keeps its size between calls.
std::optional<std::string_view> readStat(int folder, const char* relative, std::string& buffer) {
    constexpr std::size_t first = 4096;
    constexpr std::size_t largest = 1 << 20;
    if (buffer.size() < first) buffer.resize(first);
    // O_CLOEXEC keeps the descriptor out of a program started by another thread during the read.
    const int fd = ::openat(folder, relative, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::size_t used = 0;
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (got < 0) {
            ok = false;
            break;
        }
        used += std::size_t(got);
        // A 300-byte line leaves the 4096-byte buffer partly empty and ends here. A read that
        // fills the buffer may have been cut, so the buffer doubles and reading goes on, until 1
        // MiB is full and the process is given up.
        if (got == 0 || used < buffer.size()) break;
        if (buffer.size() >= largest) {
            ok = false;
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    // The view points into `buffer`, so it has to be parsed before the next call with the same
    // buffer overwrites or moves it.
    return std::string_view(buffer.data(), used);
}

} // namespace

TopProcesses::TopProcesses(SystemFiles files, ApplicationNames applications)
    : files_(std::move(files)), applications_(std::move(applications)) {}

// A function-local static is set up once even when several threads arrive together, which matters
// because sample() may run on any thread. A failed sysconf falls back to 100 ticks a second.
double TopProcesses::secondsPerTick() {
    static const double seconds = [] {
        const long ticks = ::sysconf(_SC_CLK_TCK);
        return ticks > 0 ? 1.0 / double(ticks) : 0.01;
    }();
    return seconds;
}

double TopProcesses::pageBytes() {
    static const double bytes = [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        return size > 0 ? double(size) : 4096.0;
    }();
    return bytes;
}

TopProcesses::ApplicationNames TopProcesses::windowApplicationNames(const Windows& windows) {
    // The windows are read when the answer is called, not when it is made, so each call sees the
    // current ones.
    return [&windows] {
        std::unordered_map<std::int32_t, QString> names;
        const auto all = windows.windows();
        // Bottom of the stack first: the front-most window of a process names it.
        for (auto window = all.rbegin(); window != all.rend(); ++window)
            if (window->pid > 0 && window->knownApplication && !window->applicationName.isEmpty())
                names.try_emplace(static_cast<std::int32_t>(window->pid), window->applicationName);
        return names;
    };
}

std::optional<TopProcesses::Sample> TopProcesses::parseStat(std::int32_t pid, std::string_view text) {
    // "pid (comm) state ppid …": the name may hold spaces and ")" itself, so it ends at the last ")".
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const std::string_view comm = text.substr(open + 1, close - open - 1);
    std::string_view rest = text.substr(close + 1);
    // Fields from the state on, counted from 0: utime 11, stime 12, rss 21.
    std::int64_t utime = -1, stime = -1, rss = -1;
    // Running out of fields before the 22nd rejects the line, so a cut line never yields a
    // half-filled sample.
    for (int field = 0; field <= 21; ++field) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (end == 0) return std::nullopt;
        const std::string_view token = rest.substr(0, end);
        rest.remove_prefix(end);
        std::int64_t* target = field == 11 ? &utime : field == 12 ? &stime : field == 21 ? &rss : nullptr;
        if (!target) continue;
        const auto [parsed, error] = std::from_chars(token.data(), token.data() + token.size(), *target);
        if (error != std::errc() || parsed != token.data() + token.size()) return std::nullopt;
    }
    // Negative times reject the process, while a negative page count only becomes zero memory
    // below.
    if (utime < 0 || stime < 0) return std::nullopt;
    Sample sample;
    sample.pid = pid;
    sample.name = comm.empty() ? QStringLiteral("PID %1").arg(pid)
                               : SystemText::repaired(QString::fromUtf8(comm.data(), qsizetype(comm.size())));
    // With 100 ticks a second, utime 250 and stime 50 give 3.0 seconds.
    sample.cpuSeconds = double(utime + stime) * secondsPerTick();
    sample.memory = double(std::max<std::int64_t>(rss, 0)) * pageBytes();
    return sample;
}

// Calling an empty std::function throws, so a missing callback gives an empty map and processes
// keep their kernel names.
std::unordered_map<std::int32_t, QString> TopProcesses::applicationNames() const {
    return applications_ ? applications_() : std::unordered_map<std::int32_t, QString>();
}

std::vector<TopProcesses::Sample> TopProcesses::sample() const {
    return sample(files_, applicationNames());
}

std::vector<TopProcesses::Sample>
TopProcesses::sample(const SystemFiles& files,
                     const std::unordered_map<std::int32_t, QString>& applications) {
    std::vector<Sample> samples;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(files.path("proc").c_str()), ::closedir);
    if (!dir) return samples;
    // This descriptor belongs to the open folder and is closed with it, so it must not be closed
    // separately.
    const int folder = ::dirfd(dir.get());
    std::string buffer;
    std::string relative;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        const auto pid = pidOf(name);
        if (!pid) continue;
        relative.assign(name).append("/stat");
        // Gone since the listing, or unreadable: left out.
        const auto text = readStat(folder, relative.c_str(), buffer);
        if (!text) continue;
        auto sample = parseStat(*pid, *text);
        if (!sample) continue;
        if (const auto found = applications.find(*pid);
            found != applications.end() && !found->second.isEmpty())
            sample->name = SystemText::repaired(found->second);
        samples.push_back(std::move(*sample));
    }
    return samples;
}

// Only processes in both lists get an entry: 12.0 s earlier and 13.5 s later, 2 s apart, give 75
// percent. Memory comes from the later sample.
std::vector<TopProcesses::Usage> TopProcesses::cpuUsage(const std::vector<Sample>& earlier,
                                                        const std::vector<Sample>& later, double seconds) {
    std::vector<Usage> usages;
    // Written as a negation so that not-a-number is refused along with zero and negative spans.
    if (!(seconds > 0)) return usages;
    std::unordered_map<std::int32_t, double> before;
    before.reserve(earlier.size());
    for (const Sample& sample : earlier)
        before[sample.pid] = sample.cpuSeconds;
    usages.reserve(later.size());
    for (const Sample& sample : later) {
        const auto found = before.find(sample.pid);
        // A process with less time than before is a new one under a reused id.
        if (found == before.end() || sample.cpuSeconds < found->second) continue;
        usages.push_back(
            {sample.pid, sample.name, (sample.cpuSeconds - found->second) / seconds * 100, sample.memory});
    }
    return usages;
}

std::vector<TopProcesses::Usage> TopProcesses::topByCPU(std::vector<Usage> usages, std::size_t limit,
                                                        double threshold) {
    // The negated test also drops a not-a-number share, which would break the ordering the sort
    // relies on.
    std::erase_if(usages, [threshold](const Usage& usage) { return !(usage.cpu >= threshold); });
    return top(std::move(usages), limit, [](const Usage& usage) { return usage.cpu; });
}

std::vector<TopProcesses::Usage> TopProcesses::topByMemory(std::vector<Usage> usages, std::size_t limit) {
    return top(std::move(usages), limit, [](const Usage& usage) { return usage.memory; });
}

} // namespace kuvo
