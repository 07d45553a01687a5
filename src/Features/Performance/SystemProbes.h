#pragma once

#include "Features/Performance/CPUTicks.h"
#include "Features/Performance/KeptFile.h"
#include "Features/Performance/MemorySample.h"
#include "Features/Performance/SystemFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kuvo {

class PowerSources;

// Readers of the machine's counters, each asking the system once per call and remembering no reading.
// Turning readings into rates is the sampler's work. The processor and memory files, read on every sample
// of every sampler, stay open between calls. Main thread.
class SystemProbes {
public:
    struct CoreLayout {
        int efficiency = 0;
        int performance = 0;
        bool operator==(const CoreLayout&) const = default;
    };
    struct DiskSpace {
        double free = 0;
        double total = 0;
        bool operator==(const DiskSpace&) const = default;
    };
    struct NetworkTotals {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        bool operator==(const NetworkTotals&) const = default;
    };
    struct DiskTotals {
        std::uint64_t read = 0;
        std::uint64_t written = 0;
        bool operator==(const DiskTotals&) const = default;
    };
    // `charging` means on the charger, not that the charge is rising.
    struct Battery {
        double percent = 0;
        bool charging = false;
        bool operator==(const Battery&) const = default;
    };

    static constexpr double bytesPerGB = 1024.0 * 1024.0 * 1024.0;

    // `power` may be null: then there is no battery. `home` is the folder whose volume counts as the disk.
    SystemProbes(SystemFiles files, const PowerSources* power, std::string home);

    const SystemFiles& files() const { return files_; }
    const std::string& home() const { return home_; }

    // One entry per online logical processor, efficiency processors first on a hybrid processor, else in
    // the kernel's order; empty when /proc/stat cannot be read.
    std::vector<CPUTicks> coreTicks() const;
    // Hybrid processors name their two kinds; any other machine has (0, online processors).
    CoreLayout coreLayout() const;
    std::optional<MemorySample> memory() const;
    // Linux has one kind of free space, so `fast` changes nothing.
    std::optional<DiskSpace> diskSpace(bool fast) const;
    // Every interface but those whose name begins with "lo"; (0, 0) when the list cannot be read.
    NetworkTotals networkTotals() const;
    // Whole physical disks only; nothing when there is none.
    std::optional<DiskTotals> diskTotals() const;
    // The busiest graphics card's load; nothing when no card reports one.
    std::optional<double> gpuUsage() const;
    std::optional<Battery> battery() const;

private:
    struct Hybrid {
        std::vector<int> efficiency;
        std::vector<int> performance;
    };
    std::optional<Hybrid> hybrid() const;

    SystemFiles files_;
    const PowerSources* power_;
    std::string home_;
    mutable KeptFile stat_;
    mutable KeptFile meminfo_;
    mutable std::string buffer_; // storage reused between readings
};

} // namespace kuvo
