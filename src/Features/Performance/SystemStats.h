#pragma once

#include "Features/Performance/CPUTicks.h"
#include "Features/Performance/MemorySample.h"
#include "Features/Performance/SystemProbes.h"
#include "Features/Performance/Temperature.h"
#include "Features/Performance/TemperatureSensors.h"
#include "Features/Performance/ThermalStateTracker.h"
#include "Features/Performance/TopProcesses.h"
#include "Platform/Scheduler.h"
#include "Platform/SerialWorkQueue.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class Clock;

// The sampler behind every view of the performance figures. Not shared: each view owns one and runs it
// only while its figures are visible. A running sampler takes one sample at once and one every 2 s, and
// keeps the last 60 values of each history, oldest first. Main thread; the files are read on workers of
// its own (the kernel's counters, the device drivers' files, the process table), so a driver that is slow
// to answer holds up only its own figures. A tick that finds its reading still under way skips it.
class SystemStats : public QObject {
    Q_OBJECT
public:
    enum class Detail { minimal, full };
    using History = std::vector<double>;

    static constexpr std::size_t historyLength = 60;
    static constexpr std::chrono::milliseconds interval{2000};

    struct Services {
        const SystemProbes& probes;
        const TemperatureSensors& temperatures;
        const TopProcesses& processes;
        const Clock& clock;
        Scheduler& scheduler;
        // Where the readings run: by default on the sampler's own workers. Tests pass one that runs them
        // at once.
        SerialWorkQueue::Runner runner = {};
    };

    // Reads the fixed figures (memory and disk size, processor layout); starts nothing.
    explicit SystemStats(Services services, QObject* parent = nullptr);

    // Samples now and every 2 s. Does nothing in sample mode or while running, so the first detail holds.
    void start(Detail detail);
    // Stops the timer; histories and last readings stay, so a restart continues them.
    void stop();
    bool isRunning() const { return timer_ != nullptr; }
    Detail detail() const { return detail_; }

    // Histories: CPU %, GPU %, memory GB, network and disk KB/s, processor temperature °C.
    const History& cpu() const { return cpu_; }
    const History& gpu() const { return gpu_; }
    const History& memory() const { return memory_; }
    const History& networkIn() const { return networkIn_; }
    const History& networkOut() const { return networkOut_; }
    const History& diskRead() const { return diskRead_; }
    const History& diskWrite() const { return diskWrite_; }
    const History& temperature() const { return temperature_; }
    // Latest busy percent of each logical processor.
    const std::vector<double>& cores() const { return cores_; }
    MemoryPressure pressure() const { return pressure_; }
    double swap() const { return swap_; }         // GB
    double diskFree() const { return diskFree_; } // GB
    const std::vector<TopProcesses::Usage>& topCPU() const { return topCPU_; }
    const std::vector<TopProcesses::Usage>& topMemory() const { return topMemory_; }
    std::optional<double> batteryTemperature() const { return reading_.battery; }
    std::optional<double> socMaxTemperature() const { return reading_.socMax; }
    std::optional<double> ssdTemperature() const { return reading_.ssd; }
    const std::vector<Temperature::Sensor>& sensors() const { return reading_.sensors; }
    ThermalState thermalState() const { return thermalState_; }
    bool gpuAvailable() const { return gpuAvailable_; }
    double memoryTotal() const { return memoryTotal_; } // GB
    double diskTotal() const { return diskTotal_; }     // GB, 0 when unknown
    SystemProbes::CoreLayout coreLayout() const { return coreLayout_; }
    int ticks() const { return ticks_; }

    // Pictures of the views: a sampler in sample mode never samples and shows what it is given.
    bool sampleMode() const { return sampleMode_; }
    void setSampleMode(bool on) { sampleMode_ = on; }
    void setSampleHistories(History cpu, History gpu, History memory, History networkIn, History networkOut);
    // The figures only the performance page shows, for its pictures.
    struct SampleDetails {
        std::vector<double> cores;
        History diskRead, diskWrite, temperature;
        MemoryPressure pressure = MemoryPressure::normal;
        double swap = 0;
        double diskFree = 0;
        std::vector<TopProcesses::Usage> topCPU, topMemory;
        Temperature::Reading reading;
        ThermalState thermalState = ThermalState::nominal;
    };
    void setSampleDetails(SampleDetails details);

    // Appends `value`, dropping the oldest so that at most `historyLength` remain.
    static void push(History& history, double value);

Q_SIGNALS:
    // Once at the start of each sample, not per figure, and again as each reading that finishes later is
    // taken in.
    void changed();
    // The newest CPU value, after each sample that has one.
    void sampled(double cpu);

private:
    struct Totals {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        std::chrono::steady_clock::time_point at;
    };

    // What one reading of the kernel's counters gave; the totals only with full detail.
    struct Counters {
        std::vector<CPUTicks> cores;
        std::optional<MemorySample> memory;
        std::optional<SystemProbes::NetworkTotals> network;
        std::optional<SystemProbes::DiskTotals> disk;
        std::optional<SystemProbes::DiskSpace> space;
    };
    // What one reading of the drivers' files gave.
    struct Devices {
        std::optional<double> gpu;
        std::vector<TemperatureSensors::Input> temperatures;
        std::optional<std::uint64_t> throttleEvents;
    };
    // One kind of reading: at most one under way, never one queued behind it.
    struct Lane {
        Lane(QObject& owner, const SerialWorkQueue::Runner& runner) : queue(owner, runner) {}
        SerialWorkQueue queue;
        bool busy = false;
    };

    void sample();
    // Runs `read` on the lane's worker unless a reading is still under way there, then `apply` with its
    // result here.
    template <class Read, class Apply> void launch(Lane& lane, Read read, Apply apply);
    void takeCounters(Counters counters, std::chrono::steady_clock::time_point at);
    void takeDevices(Devices devices);
    void takeProcesses(std::vector<TopProcesses::Sample> samples, std::chrono::steady_clock::time_point at);
    void sampleCPU(std::vector<CPUTicks> now);
    void sampleMemory(const std::optional<MemorySample>& memory);
    void sampleGPU(std::optional<double> usage);
    void sampleTemperature(std::vector<TemperatureSensors::Input> inputs,
                           std::optional<std::uint64_t> throttleEvents);
    // Adds the per-second rates since `last` (0 for a counter that went back) and stores the new totals.
    static void addRates(std::optional<Totals>& last, std::uint64_t first, std::uint64_t second,
                         std::chrono::steady_clock::time_point now, History& firstRates,
                         History& secondRates);

    Services services_;
    History cpu_, gpu_, memory_, networkIn_, networkOut_, diskRead_, diskWrite_, temperature_;
    std::vector<double> cores_;
    MemoryPressure pressure_ = MemoryPressure::normal;
    double swap_ = 0;
    double diskFree_ = 0;
    std::vector<TopProcesses::Usage> topCPU_, topMemory_;
    Temperature::Reading reading_;
    ThermalState thermalState_ = ThermalState::nominal;
    ThermalStateTracker thermalTracker_;
    bool gpuAvailable_ = false;
    double memoryTotal_ = 0;
    double diskTotal_ = 0;
    SystemProbes::CoreLayout coreLayout_;
    Detail detail_ = Detail::full;
    ScheduledHandle timer_;
    int ticks_ = 0;
    std::vector<CPUTicks> lastCores_;
    std::optional<Totals> lastNetwork_;
    std::optional<Totals> lastDisk_;
    struct Processes {
        std::vector<TopProcesses::Sample> samples;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<Processes> lastProcesses_;
    bool sampleMode_ = false;
    bool sampling_ = false; // inside `sample`, which has announced the change itself
    // The workers' own readers: a reader keeps files open and is not shared between threads.
    std::shared_ptr<const SystemProbes> counterReader_;
    std::shared_ptr<const SystemProbes> deviceReader_;
    std::shared_ptr<const TemperatureSensors> sensorReader_;
    Lane counters_, devices_, processes_; // last: gone first, so no reading comes back to the rest
};

} // namespace kuvo
