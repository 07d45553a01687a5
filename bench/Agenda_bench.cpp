// The calendar bridge's reload of a snapshot at the 4 MiB cap, which runs on the main thread: the bounded
// read, the decoding and the day check, against `jq -c .events` over the same file in the same run (jq
// parses and prints the events, the nearest outside tool to reading them), less jq's start (`jq empty` with
// no input). Goal: under 50 ms and faster than jq's reading; the summary prints that ratio first, then the
// whole run's for context.

#include "Base/BoundedFile.h"
#include "Features/Notch/Agenda/AgendaSnapshot.h"
#include "ProgramRun.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace kuvo;

namespace {

// Events as the calendar application writes them until the file reaches the cap.
QString agendaBenchFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("agenda-snapshot.json"));
    const QDateTime base = QDateTime::currentDateTimeUtc();
    QByteArray out = R"({"version":1,"generatedAt":")" + base.toString(Qt::ISODate).toUtf8() +
                     R"(","links":["evento","novo"],"events":[)";
    const QByteArray end = "]}";
    for (int i = 0;; ++i) {
        const QDateTime start = base.addSecs((i % 96) * 900);
        QByteArray event =
            (i ? "," : "") +
            QStringLiteral(R"({"id":"evt-%1-a+b","title":"Reunião de planejamento %1",)"
                           R"("start":"%2","end":"%3","isAllDay":%4,"colorHex":"#3499ff",)"
                           R"("location":"Sala %5","meetingURL":"https://meet.example.com/j/%1"})")
                .arg(i)
                .arg(start.toString(Qt::ISODate), start.addSecs(1800).toString(Qt::ISODate),
                     i % 17 == 0 ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(i % 9)
                .toUtf8();
        if (out.size() + event.size() + end.size() > AgendaSnapshot::sizeLimit) break;
        out += event;
    }
    out += end;
    // Pad to the cap exactly with spaces, which a reader must skip too.
    out.insert(out.size() - 1, QByteArray(AgendaSnapshot::sizeLimit - out.size(), ' '));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) std::abort();
    return path;
}

struct AgendaBenchFixture {
    QTemporaryDir dir;
    QString path = agendaBenchFile(dir);
};

AgendaBenchFixture& agendaFixture() {
    static AgendaBenchFixture fixture;
    return fixture;
}

double reloadMs = 0; // per reload, for the summary

void BM_SnapshotReload(benchmark::State& state) {
    const std::string path = QFile::encodeName(agendaFixture().path).toStdString();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    std::size_t events = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto file = BoundedFile::read(path, AgendaSnapshot::sizeLimit);
        if (!file.ok()) state.SkipWithError("the snapshot was not read");
        const auto snapshot = AgendaSnapshot::decode(file.bytes);
        if (!snapshot) state.SkipWithError("the snapshot did not decode");
        benchmark::DoNotOptimize(snapshot->covers(QDateTime::currentDateTimeUtc(), zone));
        events = snapshot->events.size();
    }
    reloadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
               double(state.iterations());
    state.counters["events"] = double(events);
    state.counters["bytes"] = double(AgendaSnapshot::sizeLimit);
}
BENCHMARK(BM_SnapshotReload)->Unit(benchmark::kMillisecond)->UseRealTime();

double jqMs = 0;      // median of `jq -c .events` over the file
double jqStartMs = 0; // median of `jq empty` with no input: its start

// jq over the file, and jq with nothing to read, in turn.
void BM_JqEvents(benchmark::State& state) {
    const std::string path = QFile::encodeName(agendaFixture().path).toStdString();
    std::vector<double> whole, start;
    for (auto _ : state) {
        whole.push_back(programrun::runMs({"jq", "-c", ".events", path}));
        start.push_back(programrun::runMs({"jq", "empty"}));
        if (whole.back() < 0 || start.back() < 0) state.SkipWithError("jq failed or is missing");
    }
    std::sort(whole.begin(), whole.end());
    std::sort(start.begin(), start.end());
    jqMs = whole[whole.size() / 2];
    jqStartMs = start[start.size() / 2];
    state.counters["start_ms"] = jqStartMs;
}
BENCHMARK(BM_JqEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (reloadMs > 0 && jqMs > 0) {
        const double work = jqMs - jqStartMs;
        std::printf("reload / jq's reading less its start: %.3f (jq -c .events %.2f − jq empty %.2f ms); "
                    "goal < 1 %s, reload %.2f ms (goal < 50 ms) %s\n",
                    work > 0 ? reloadMs / work : 0, jqMs, jqStartMs,
                    work > 0 && reloadMs < work ? "met" : "MISSED", reloadMs,
                    reloadMs < 50 ? "met" : "MISSED");
        std::printf("  context: reload / whole jq run: %.3f\n", reloadMs / jqMs);
    }
    return 0;
}
