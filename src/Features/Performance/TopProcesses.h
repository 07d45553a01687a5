#pragma once

#include "Features/Performance/SystemFiles.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kuvo {

class Windows;

// Which processes use the most processor time and memory: a snapshot of every process's CPU time and
// resident memory, two snapshots turned into percentages, and the top entries.
class TopProcesses {
public:
    struct Sample {
        std::int32_t pid = 0;
        QString name;
        double cpuSeconds = 0; // user + system time
        double memory = 0;     // resident bytes
        bool operator==(const Sample&) const = default;
    };
    struct Usage {
        std::int32_t pid = 0;
        QString name;
        double cpu = 0; // percent of one processor, above 100 for a process busy on several
        double memory = 0;
        bool operator==(const Usage&) const = default;
    };
    // The running applications' names by process id: a process owning a window of a known application
    // takes that application's name.
    using ApplicationNames = std::function<std::unordered_map<std::int32_t, QString>()>;

    explicit TopProcesses(SystemFiles files, ApplicationNames applications = {});

    // The names of the applications owning `windows`: a process takes the name of its front-most window
    // whose application an installed desktop entry names. `windows` must outlive the answer.
    static ApplicationNames windowApplicationNames(const Windows& windows);

    const SystemFiles& files() const { return files_; }
    // The running applications' names now; the thread that owns the windows asks.
    std::unordered_map<std::int32_t, QString> applicationNames() const;
    // Every process once; a process that ends while it is read is left out.
    std::vector<Sample> sample() const;
    // The same from any thread, with names asked for beforehand.
    static std::vector<Sample> sample(const SystemFiles& files,
                                      const std::unordered_map<std::int32_t, QString>& applications);

    // One process's /proc/<pid>/stat; nothing when it does not parse. The name runs to the last ")".
    static std::optional<Sample> parseStat(std::int32_t pid, std::string_view text);
    static std::vector<Usage> cpuUsage(const std::vector<Sample>& earlier, const std::vector<Sample>& later,
                                       double seconds);
    static std::vector<Usage> topByCPU(std::vector<Usage> usages, std::size_t limit, double threshold);
    static std::vector<Usage> topByMemory(std::vector<Usage> usages, std::size_t limit);
    // The length of one CPU-time tick and of one memory page; read once.
    static double secondsPerTick();
    static double pageBytes();

private:
    SystemFiles files_;
    ApplicationNames applications_;
};

} // namespace kuvo
