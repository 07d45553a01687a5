// The clipboard history store in Release:
//   bench_clipboard                                 every case
//   bench_clipboard --benchmark_filter=Seal|Open    sealing against `openssl speed -evp aes-256-gcm`,
//                                                   measured in the same run; "vs_openssl" is our rate / its
//                                                   rate
// The history cases save and load 500 text entries and 50 images through the real store (files, sealing,
// PNG, JSON, worker thread); only the keychain is an in-memory stand-in. Their CPU column is the whole
// process (worker included), the figure to read on a busy machine.
#include "Features/Clipboard/ClipboardSeal.h"
#include "Features/Clipboard/ClipboardStore.h"
#include "Platform/Linux/SystemClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

using namespace kuvo;

namespace {

class MemorySecretStore : public SecretStore {
public:
    std::variant<std::optional<QByteArray>, SecretFailure> read(const SecretItem&) override {
        std::lock_guard lock(mutex_);
        return value_;
    }
    std::optional<SecretFailure> write(const SecretItem&, const QByteArray& secret) override {
        std::lock_guard lock(mutex_);
        if (value_) return SecretFailure{duplicateItem, QStringLiteral("duplicate")};
        value_ = secret;
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::optional<QByteArray> value_;
};

QImage picture(int seed) {
    QImage image(480, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 300);
    gradient.setColorAt(0, QColor::fromHsv(seed * 7 % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 13 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int line = 0; line < 12; ++line) // stands in for lines of text: no fonts without a GUI application
        for (int word = 0; word < 8; ++word)
            painter.drawRect(12 + word * 56, 14 + line * 22, 20 + (seed * 31 + line * 7 + word * 13) % 30,
                             10);
    return image;
}

ClipboardStore::Snapshot history() {
    ClipboardStore::Snapshot snapshot;
    snapshot.history.emplace();
    const auto now = std::chrono::system_clock::now();
    for (int index = 0; index < 550; ++index) {
        ClipItem item;
        item.date = now - std::chrono::seconds(index);
        if (index % 11 == 5)
            item.content = picture(index);
        else
            item.content = QStringLiteral("Copied text number %1 — ").arg(index).repeated(8);
        item.pinned = index % 25 == 0;
        (item.pinned ? snapshot.pins : *snapshot.history).push_back(std::move(item));
    }
    return snapshot;
}

struct Fixture {
    QTemporaryDir root;
    MemorySecretStore secrets;
    SystemClock clock;
    ClipboardStore::Snapshot snapshot = history();
    std::unique_ptr<ClipboardStore> store =
        std::make_unique<ClipboardStore>(root.filePath("Clipboard"), secrets, clock);

    void save() {
        store->save(snapshot);
        if (!store->flush(60)) std::abort();
    }
    std::vector<ClipItem> load() {
        std::vector<ClipItem> result;
        QEventLoop loop; // the completion is queued to this thread, so it cannot come before exec()
        store->load(true, [&](std::vector<ClipItem> entries) {
            result = std::move(entries);
            loop.quit();
        });
        loop.exec();
        return result;
    }
};

// First save: every image is encoded and sealed.
void BM_SaveFresh(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(fixture.store->directory()).removeRecursively();
        state.ResumeTiming();
        fixture.save();
    }
}
BENCHMARK(BM_SaveFresh)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Later saves: the two lists are rewritten whole, the sealed images are left alone.
void BM_SaveAgain(benchmark::State& state) {
    Fixture fixture;
    fixture.save();
    for (auto _ : state)
        fixture.save();
}
BENCHMARK(BM_SaveAgain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One timed load through a new store (the key is read from the keychain stand-in again), then `use` on
// the entries; making the store and freeing the history are not timed.
template <class Use> void loadWithFreshStore(Fixture& fixture, benchmark::State& state, Use use) {
    state.PauseTiming();
    fixture.store =
        std::make_unique<ClipboardStore>(fixture.store->directory(), fixture.secrets, fixture.clock);
    state.ResumeTiming();
    std::vector<ClipItem> entries = fixture.load();
    use(entries);
    state.PauseTiming();
    entries.clear();
    state.ResumeTiming();
}

// Load at launch, with a fresh store each time. The
// pictures are not decoded: that happens when each is first shown.
void BM_Load(benchmark::State& state) {
    Fixture fixture;
    fixture.save();
    for (auto _ : state)
        loadWithFreshStore(fixture, state, [&](const std::vector<ClipItem>& entries) {
            if (entries.size() != 550) state.SkipWithError("wrong entry count");
        });
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The load followed by decoding every picture, as if all 50 were shown at once: where the decoding went.
void BM_LoadThenDecodeEveryImage(benchmark::State& state) {
    Fixture fixture;
    fixture.save();
    for (auto _ : state)
        loadWithFreshStore(fixture, state, [](const std::vector<ClipItem>& entries) {
            for (const ClipItem& item : entries)
                if (const ClipImage* image = item.imageContent()) benchmark::DoNotOptimize(image->image());
        });
}
BENCHMARK(BM_LoadThenDecodeEveryImage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The share of the load that is PNG decoding alone: the 50 images, decoded one after the other.
void BM_DecodeImagesOnly(benchmark::State& state) {
    std::vector<QByteArray> encoded;
    const ClipboardStore::Snapshot snapshot = history();
    for (const ClipItem& item : *snapshot.history)
        if (const ClipImage* image = item.imageContent()) encoded.push_back(*image->png());
    for (auto _ : state)
        for (const QByteArray& data : encoded)
            benchmark::DoNotOptimize(QImage::fromData(data));
}
BENCHMARK(BM_DecodeImagesOnly)->Unit(benchmark::kMillisecond);

// OpenSSL's own AES-256-GCM rate in bytes per second for `bytes`-long buffers, measured once per size.
double opensslRate(int bytes) {
    static std::map<int, double> rates;
    if (auto found = rates.find(bytes); found != rates.end()) return found->second;
    const std::string command =
        "openssl speed -mr -evp aes-256-gcm -seconds 2 -bytes " + std::to_string(bytes) + " 2>/dev/null";
    double rate = 0;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe))
            if (std::string_view(line).starts_with("+F:")) rate = std::atof(std::strrchr(line, ':') + 1);
        ::pclose(pipe);
    }
    return rates[bytes] = rate;
}

// Our rate over OpenSSL's for each case, for the summary after the run: both in process, the same cipher
// and key size and the same buffer length, so this is the like-for-like figure.
std::map<std::string, double> versusOpenssl;

// This thread's CPU time: `openssl speed` times its rounds in user CPU time too, so a busy machine's waits
// count on neither side.
std::chrono::nanoseconds threadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void report(benchmark::State& state, int bytes, const char* what, std::chrono::nanoseconds spent) {
    const auto total = double(state.iterations()) * bytes;
    state.SetBytesProcessed(int64_t(total));
    if (const double rate = opensslRate(bytes); rate > 0) {
        state.counters["vs_openssl"] = benchmark::Counter(total / rate, benchmark::Counter::kIsRate);
        versusOpenssl[std::string(what) + " of " + std::to_string(bytes) + " bytes"] =
            total / std::chrono::duration<double>(spent).count() / rate;
    }
}

const QByteArray key(32, '\x5a');

void BM_Seal(benchmark::State& state) {
    const int bytes = int(state.range(0));
    const QByteArray data(bytes, 'x');
    const auto start = threadCpu();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipboardSeal::seal(data, QStringLiteral("history.enc"), key));
    report(state, bytes, "seal", threadCpu() - start);
}
BENCHMARK(BM_Seal)->Arg(16384)->Arg(1 << 20);

void BM_Open(benchmark::State& state) {
    const int bytes = int(state.range(0));
    const QByteArray sealed =
        *ClipboardSeal::seal(QByteArray(bytes, 'x'), QStringLiteral("history.enc"), key);
    const auto start = threadCpu();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipboardSeal::open(sealed, QStringLiteral("history.enc"), key));
    report(state, bytes, "open", threadCpu() - start);
}
BENCHMARK(BM_Open)->Arg(16384)->Arg(1 << 20);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [what, ratio] : versusOpenssl)
        std::printf("%s: our rate / `openssl speed -evp aes-256-gcm` (AEAD, in process both): %.2f\n",
                    what.c_str(), ratio);
    return 0;
}
