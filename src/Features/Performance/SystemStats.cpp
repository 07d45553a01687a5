/*
 * Turns raw machine readings into bounded histories, rates and latest figures. A timer tick enters
 * `sample`, which passes up to three kinds of reading to `launch`; each runs on its own lane, and
 * its result goes to a `take...` method that stores the figures. Processor, network, disk and
 * process rates compare two readings, so the first one is only kept as a baseline. The lambdas
 * that read capture shared readers or copies, not the sampler, because they may run on another
 * thread.
 */
#include "Features/Performance/SystemStats.h"

#include "Features/Performance/TemperatureSensors.h"
#include "Platform/Clock.h"

namespace kuvo {

namespace {
constexpr double bytesPerKB = 1024.0;
constexpr std::size_t topCount = 5;
constexpr double cpuListThreshold = 0.5;
} // namespace

// The workers' readers get no power sources, since neither lane asks for the battery. The fixed
// totals are read here on the caller's thread, through `services.probes`; a failed reading leaves
// its total at 0.
SystemStats::SystemStats(Services services, QObject* parent)
    : QObject(parent), services_(services), counterReader_(std::make_shared<const SystemProbes>(
                                                services.probes.files(), nullptr, services.probes.home())),
      deviceReader_(
          std::make_shared<const SystemProbes>(services.probes.files(), nullptr, services.probes.home())),
      sensorReader_(std::make_shared<const TemperatureSensors>(services.temperatures)),
      counters_(*this, services.runner), devices_(*this, services.runner),
      processes_(*this, services.runner) {
    if (const auto memory = services_.probes.memory())
        memoryTotal_ = memory->physical / SystemProbes::bytesPerGB;
    if (const auto disk = services_.probes.diskSpace(false))
        diskTotal_ = disk->total / SystemProbes::bytesPerGB;
    coreLayout_ = services_.probes.coreLayout();
}

// `detail_` is set before the first sample because `sample` chooses its readings by it. To change
// the detail of a running sampler, call `stop` first.
void SystemStats::start(Detail detail) {
    if (sampleMode_ || timer_) return;
    detail_ = detail;
    sample();
    // The handle is ours: the timer goes with the sampler.
    timer_ = services_.scheduler.every(interval, [this] { sample(); });
}

// Only the ticks end here: a reading already handed to a lane is still applied when it finishes.
void SystemStats::stop() {
    timer_.reset();
}

void SystemStats::setSampleHistories(History cpu, History gpu, History memory, History networkIn,
                                     History networkOut) {
    cpu_ = std::move(cpu);
    gpu_ = std::move(gpu);
    memory_ = std::move(memory);
    networkIn_ = std::move(networkIn);
    networkOut_ = std::move(networkOut);
    // This can also turn the flag back off, which live sampling never does.
    gpuAvailable_ = !gpu_.empty();
    Q_EMIT changed();
}

void SystemStats::setSampleDetails(SampleDetails details) {
    cores_ = std::move(details.cores);
    diskRead_ = std::move(details.diskRead);
    diskWrite_ = std::move(details.diskWrite);
    temperature_ = std::move(details.temperature);
    pressure_ = details.pressure;
    swap_ = details.swap;
    diskFree_ = details.diskFree;
    topCPU_ = std::move(details.topCPU);
    topMemory_ = std::move(details.topMemory);
    reading_ = std::move(details.reading);
    thermalState_ = details.thermalState;
    Q_EMIT changed();
}

// With 61 values one is erased from the front; a longer history is cut to its newest 60 in one go.
void SystemStats::push(History& history, double value) {
    history.push_back(value);
    if (history.size() > historyLength)
        history.erase(history.begin(), history.begin() + std::ptrdiff_t(history.size() - historyLength));
}

template <class Read, class Apply> void SystemStats::launch(Lane& lane, Read read, Apply apply) {
    // A reading still under way (a driver that does not answer) is left to finish; this one is skipped.
    if (lane.busy) return;
    // Set before `run`, because a runner that works at once calls back before `run` returns; set
    // afterwards, the flag would stay true and block the lane for good.
    lane.busy = true;
    lane.queue.run(std::move(read), [this, &lane, apply = std::move(apply)](auto result) mutable {
        lane.busy = false;
        // `sample` has already announced the change, so a result that arrives while it runs stays
        // quiet.
        if (!sampling_) Q_EMIT changed();
        apply(std::move(result));
    });
}

void SystemStats::sample() {
    ++ticks_;
    Q_EMIT changed();
    sampling_ = true;
    const bool full = detail_ == Detail::full;
    // Taken once before the readings start, so rates are divided by the time between ticks,
    // however long a worker takes to answer.
    const auto at = services_.clock.monotonicNow();
    launch(
        counters_,
        [reader = counterReader_, full] {
            Counters counters{reader->coreTicks(), reader->memory(), {}, {}, {}};
            if (full) {
                counters.network = reader->networkTotals();
                counters.disk = reader->diskTotals();
                // `takeCounters` stores free space only together with disk totals, so without them
                // it is not asked for.
                if (counters.disk) counters.space = reader->diskSpace(false);
            }
            return counters;
        },
        [this, at](Counters counters) { takeCounters(std::move(counters), at); });
    if (full) {
        launch(
            devices_,
            [probes = deviceReader_, sensors = sensorReader_] {
                return Devices{probes->gpuUsage(), sensors->scan(), sensors->throttleEvents()};
            },
            [this](Devices devices) { takeDevices(std::move(devices)); });
        // The process table is read on every second tick. From a fresh start at 0 s, tick 2 reads
        // the baseline at 2 s and tick 4 gives the first lists at 6 s.
        if (ticks_ % 2 == 0)
            launch(
                processes_,
                [files = services_.processes.files(), names = services_.processes.applicationNames()] {
                    return TopProcesses::sample(files, names);
                },
                [this, at](std::vector<TopProcesses::Sample> samples) {
                    takeProcesses(std::move(samples), at);
                });
    }
    sampling_ = false;
}

void SystemStats::takeCounters(Counters counters, std::chrono::steady_clock::time_point at) {
    sampleCPU(std::move(counters.cores));
    sampleMemory(counters.memory);
    if (counters.network)
        addRates(lastNetwork_, counters.network->received, counters.network->sent, at, networkIn_,
                 networkOut_);
    if (counters.disk) {
        if (counters.space) diskFree_ = counters.space->free / SystemProbes::bytesPerGB;
        addRates(lastDisk_, counters.disk->read, counters.disk->written, at, diskRead_, diskWrite_);
    }
    // The history is still empty after the very first reading, which has nothing to compare with.
    if (!cpu_.empty()) Q_EMIT sampled(cpu_.back());
}

void SystemStats::takeDevices(Devices devices) {
    sampleGPU(devices.gpu);
    sampleTemperature(std::move(devices.temperatures), devices.throttleEvents);
}

void SystemStats::sampleCPU(std::vector<CPUTicks> now) {
    if (now.empty() || now.size() != lastCores_.size()) {
        // No earlier reading, or processors came or went: this reading is the new baseline.
        lastCores_ = std::move(now);
        // An empty reading clears the baseline too, so the next good one yields no value either.
        return;
    }
    std::vector<double> values;
    values.reserve(now.size());
    double sum = 0;
    for (std::size_t core = 0; core < now.size(); ++core) {
        // A processor without a usable difference counts as idle and keeps its place in the list.
        const double value = now[core].busyPercentSince(lastCores_[core]).value_or(0);
        values.push_back(value);
        sum += value;
    }
    cores_ = std::move(values);
    // The total is the plain mean over processors: 100, 0, 0 and 20 give 30 %. The size cannot be
    // 0, as an empty reading returned above.
    push(cpu_, sum / double(cores_.size()));
    lastCores_ = std::move(now);
}

void SystemStats::sampleMemory(const std::optional<MemorySample>& memory) {
    if (!memory) return;
    push(memory_, memory->used() / SystemProbes::bytesPerGB);
    pressure_ = memory->pressure();
    swap_ = memory->swapUsed / SystemProbes::bytesPerGB;
}

void SystemStats::sampleGPU(std::optional<double> usage) {
    if (usage) {
        // Once a card has reported a load, a later reading without one adds no value but leaves
        // the flag set.
        gpuAvailable_ = true;
        push(gpu_, *usage);
    }
}

// From 1,000,000 to 1,204,800 bytes in 2 s is 204,800 / 2 / 1024 = 100 KB/s. Totals outlive
// `stop`, so the first rate after a restart is the average over the whole pause.
void SystemStats::addRates(std::optional<Totals>& last, std::uint64_t first, std::uint64_t second,
                           std::chrono::steady_clock::time_point now, History& firstRates,
                           History& secondRates) {
    if (last) {
        const double elapsed = std::chrono::duration<double>(now - last->at).count();
        const auto rate = [elapsed](std::uint64_t value, std::uint64_t previous) {
            // The comparison comes before the subtraction because unsigned values would wrap to a
            // huge rate. Two readings at the same instant also give 0, not a division by zero.
            if (!(elapsed > 0) || value < previous) return 0.0;
            return double(value - previous) / elapsed / bytesPerKB;
        };
        push(firstRates, rate(first, last->first));
        push(secondRates, rate(second, last->second));
    }
    last = Totals{first, second, now};
}

void SystemStats::sampleTemperature(std::vector<TemperatureSensors::Input> inputs,
                                    std::optional<std::uint64_t> throttleEvents) {
    // The tracker runs first: it needs the inputs before their names are moved out below, and it
    // gets the throttle count even when there are no sensors.
    thermalState_ = thermalTracker_.next(inputs, throttleEvents);
    // Without sensors the last reading stays on show.
    if (inputs.empty()) return;
    std::vector<Temperature::RawReading> readings;
    readings.reserve(inputs.size());
    for (TemperatureSensors::Input& input : inputs)
        readings.push_back({std::move(input.name), input.value});
    reading_ = Temperature::reading(readings);
    if (reading_.soc) push(temperature_, *reading_.soc);
}

void SystemStats::takeProcesses(std::vector<TopProcesses::Sample> samples,
                                std::chrono::steady_clock::time_point at) {
    // Both lists come from the usages between two readings, so the memory list also waits for the
    // second one.
    if (lastProcesses_) {
        const double seconds = std::chrono::duration<double>(at - lastProcesses_->at).count();
        const auto usages = TopProcesses::cpuUsage(lastProcesses_->samples, samples, seconds);
        topCPU_ = TopProcesses::topByCPU(usages, topCount, cpuListThreshold);
        topMemory_ = TopProcesses::topByMemory(usages, topCount);
    }
    lastProcesses_ = Processes{std::move(samples), at};
}

} // namespace kuvo
