#include "Features/Performance/TopProcesses.h"

#include "Features/Performance/ProcessTable.h"
#include "Platform/Windows.h"

#include "Platform/SystemText.h"

#include <QCollator>
#include <algorithm>
#include <charconv>
#include <optional>
#include <unistd.h>

namespace kuvo {

namespace {

// Orders by the measure, highest first, then by name as people sort them, ignoring case.
template <class Measure>
std::vector<TopProcesses::Usage> top(std::vector<TopProcesses::Usage> usages, std::size_t limit,
                                     Measure measure) {
    // Made only for a tie: most snapshots have none among the leaders.
    std::optional<QCollator> collator;
    const auto before = [&](const TopProcesses::Usage& a, const TopProcesses::Usage& b) {
        if (measure(a) != measure(b)) return measure(a) > measure(b);
        if (!collator) {
            collator.emplace();
            collator->setCaseSensitivity(Qt::CaseInsensitive);
        }
        if (const int order = collator->compare(a.name, b.name); order != 0) return order < 0;
        return a.pid < b.pid;
    };
    const std::size_t kept = std::min(limit, usages.size());
    std::partial_sort(usages.begin(), usages.begin() + std::ptrdiff_t(kept), usages.end(), before);
    usages.resize(kept);
    return usages;
}

} // namespace

TopProcesses::TopProcesses(SystemFiles files, ApplicationNames applications)
    : files_(std::move(files)), applications_(std::move(applications)) {}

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

std::optional<TopProcesses::StatFields> TopProcesses::parseFields(std::string_view text) {
    // "pid (comm) state ppid …": the name may hold spaces and ")" itself, so it ends at the last ")".
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const std::string_view comm = text.substr(open + 1, close - open - 1);
    std::string_view rest = text.substr(close + 1);
    // Fields from the state on, counted from 0: utime 11, stime 12, rss 21.
    std::int64_t utime = -1, stime = -1, rss = -1;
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
    if (utime < 0 || stime < 0) return std::nullopt;
    return StatFields{comm, utime + stime, rss};
}

std::optional<TopProcesses::Sample> TopProcesses::parseStat(std::int32_t pid, std::string_view text) {
    const auto fields = parseFields(text);
    if (!fields) return std::nullopt;
    return sampleOf(pid, processName(pid, fields->command), *fields);
}

QString TopProcesses::processName(std::int32_t pid, std::string_view command) {
    return command.empty()
               ? QStringLiteral("PID %1").arg(pid)
               : SystemText::repaired(QString::fromUtf8(command.data(), qsizetype(command.size())));
}

TopProcesses::Sample TopProcesses::sampleOf(std::int32_t pid, QString name, const StatFields& fields) {
    return {pid, std::move(name), double(fields.ticks) * secondsPerTick(),
            double(std::max<std::int64_t>(fields.pages, 0)) * pageBytes()};
}

std::unordered_map<std::int32_t, QString> TopProcesses::applicationNames() const {
    return applications_ ? applications_() : std::unordered_map<std::int32_t, QString>();
}

std::vector<TopProcesses::Sample> TopProcesses::sample() const {
    return sample(files_, applicationNames());
}

std::vector<TopProcesses::Sample>
TopProcesses::sample(const SystemFiles& files,
                     const std::unordered_map<std::int32_t, QString>& applications) {
    return ProcessTable(files).sample(applications);
}

std::vector<TopProcesses::Usage> TopProcesses::cpuUsage(const std::vector<Sample>& earlier,
                                                        const std::vector<Sample>& later, double seconds) {
    std::vector<Usage> usages;
    if (!(seconds > 0)) return usages;
    // By id, a later sample of an id after the earlier, so that the one found is the last; /proc lists
    // in id order already, which keeps this sort cheap.
    std::vector<std::pair<std::int32_t, double>> before;
    before.reserve(earlier.size());
    for (const Sample& sample : earlier)
        before.emplace_back(sample.pid, sample.cpuSeconds);
    std::stable_sort(before.begin(), before.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    usages.reserve(later.size());
    for (const Sample& sample : later) {
        const auto after =
            std::upper_bound(before.begin(), before.end(), sample.pid,
                             [](std::int32_t pid, const auto& entry) { return pid < entry.first; });
        if (after == before.begin() || std::prev(after)->first != sample.pid) continue;
        const double earlierSeconds = std::prev(after)->second;
        // A process with less time than before is a new one under a reused id.
        if (sample.cpuSeconds < earlierSeconds) continue;
        usages.push_back(
            {sample.pid, sample.name, (sample.cpuSeconds - earlierSeconds) / seconds * 100, sample.memory});
    }
    return usages;
}

std::vector<TopProcesses::Usage> TopProcesses::topByCPU(std::vector<Usage> usages, std::size_t limit,
                                                        double threshold) {
    std::erase_if(usages, [threshold](const Usage& usage) { return !(usage.cpu >= threshold); });
    return top(std::move(usages), limit, [](const Usage& usage) { return usage.cpu; });
}

std::vector<TopProcesses::Usage> TopProcesses::topByMemory(std::vector<Usage> usages, std::size_t limit) {
    return top(std::move(usages), limit, [](const Usage& usage) { return usage.memory; });
}

} // namespace kuvo
