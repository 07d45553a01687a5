#include "Features/Performance/SystemStats.h"

#include "Features/Performance/TemperatureSensors.h"
#include "Platform/Clock.h"

namespace kuvo {

namespace {
constexpr double bytesPerKB = 1024.0;
constexpr std::size_t topCount = 5;
constexpr double cpuListThreshold = 0.5;
} // namespace

SystemStats::SystemStats(Services services, QObject* parent) : QObject(parent), services_(services) {
    if (const auto memory = services_.probes.memory())
        memoryTotal_ = memory->physical / SystemProbes::bytesPerGB;
    if (const auto disk = services_.probes.diskSpace(false))
        diskTotal_ = disk->total / SystemProbes::bytesPerGB;
    coreLayout_ = services_.probes.coreLayout();
}

void SystemStats::start(Detail detail) {
    if (sampleMode_ || timer_) return;
    detail_ = detail;
    sample();
    // The handle is ours: the timer goes with the sampler.
    timer_ = services_.scheduler.every(interval, [this] { sample(); });
}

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

void SystemStats::push(History& history, double value) {
    history.push_back(value);
    if (history.size() > historyLength)
        history.erase(history.begin(), history.begin() + std::ptrdiff_t(history.size() - historyLength));
}

void SystemStats::sample() {
    ++ticks_;
    Q_EMIT changed();
    sampleCPU();
    sampleMemory();
    if (detail_ == Detail::full) {
        sampleGPU();
        sampleNetwork();
        sampleDisk();
        sampleTemperature();
        if (ticks_ % 2 == 0) sampleProcesses();
    }
    if (!cpu_.empty()) Q_EMIT sampled(cpu_.back());
}

void SystemStats::sampleCPU() {
    std::vector<CPUTicks> now = services_.probes.coreTicks();
    if (now.empty() || now.size() != lastCores_.size()) {
        // No earlier reading, or processors came or went: this reading is the new baseline.
        lastCores_ = std::move(now);
        return;
    }
    std::vector<double> values;
    values.reserve(now.size());
    double sum = 0;
    for (std::size_t core = 0; core < now.size(); ++core) {
        const double value = now[core].busyPercentSince(lastCores_[core]).value_or(0);
        values.push_back(value);
        sum += value;
    }
    cores_ = std::move(values);
    push(cpu_, sum / double(cores_.size()));
    lastCores_ = std::move(now);
}

void SystemStats::sampleMemory() {
    const auto memory = services_.probes.memory();
    if (!memory) return;
    push(memory_, memory->used() / SystemProbes::bytesPerGB);
    pressure_ = memory->pressure();
    swap_ = memory->swapUsed / SystemProbes::bytesPerGB;
}

void SystemStats::sampleGPU() {
    if (const auto usage = services_.probes.gpuUsage()) {
        gpuAvailable_ = true;
        push(gpu_, *usage);
    }
}

void SystemStats::addRates(std::optional<Totals>& last, std::uint64_t first, std::uint64_t second,
                           History& firstRates, History& secondRates) {
    const auto now = services_.clock.monotonicNow();
    if (last) {
        const double elapsed = std::chrono::duration<double>(now - last->at).count();
        const auto rate = [elapsed](std::uint64_t value, std::uint64_t previous) {
            if (!(elapsed > 0) || value < previous) return 0.0;
            return double(value - previous) / elapsed / bytesPerKB;
        };
        push(firstRates, rate(first, last->first));
        push(secondRates, rate(second, last->second));
    }
    last = Totals{first, second, now};
}

void SystemStats::sampleNetwork() {
    const auto totals = services_.probes.networkTotals();
    addRates(lastNetwork_, totals.received, totals.sent, networkIn_, networkOut_);
}

void SystemStats::sampleDisk() {
    const auto totals = services_.probes.diskTotals();
    if (!totals) return;
    if (const auto space = services_.probes.diskSpace(false))
        diskFree_ = space->free / SystemProbes::bytesPerGB;
    addRates(lastDisk_, totals->read, totals->written, diskRead_, diskWrite_);
}

void SystemStats::sampleTemperature() {
    std::vector<TemperatureSensors::Input> inputs = services_.temperatures.scan();
    thermalState_ = thermalTracker_.next(inputs, services_.temperatures.throttleEvents());
    if (inputs.empty()) return;
    std::vector<Temperature::RawReading> readings;
    readings.reserve(inputs.size());
    for (TemperatureSensors::Input& input : inputs)
        readings.push_back({std::move(input.name), input.value});
    reading_ = Temperature::reading(readings);
    if (reading_.soc) push(temperature_, *reading_.soc);
}

void SystemStats::sampleProcesses() {
    std::vector<TopProcesses::Sample> samples = services_.processes.sample();
    const auto now = services_.clock.monotonicNow();
    if (lastProcesses_) {
        const double seconds = std::chrono::duration<double>(now - lastProcesses_->at).count();
        const auto usages = TopProcesses::cpuUsage(lastProcesses_->samples, samples, seconds);
        topCPU_ = TopProcesses::topByCPU(usages, topCount, cpuListThreshold);
        topMemory_ = TopProcesses::topByMemory(usages, topCount);
    }
    lastProcesses_ = Processes{std::move(samples), now};
}

} // namespace kuvo
