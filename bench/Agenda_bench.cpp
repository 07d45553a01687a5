// The calendar bridge's reload of a snapshot at the 4 MiB cap, which runs on the main thread: the bounded
// read, the decoding and the day check, against `jq -c .events` over the same file in the same run (jq
// parses and prints the events, the nearest outside tool to reading them). Goal: under 50 ms and faster
// than jq.

#include "Base/BoundedFile.h"
#include "Features/Notch/Agenda/AgendaSnapshot.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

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

void BM_SnapshotReload(benchmark::State& state) {
    const std::string path = QFile::encodeName(agendaFixture().path).toStdString();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    std::size_t events = 0;
    for (auto _ : state) {
        const auto file = BoundedFile::read(path, AgendaSnapshot::sizeLimit);
        if (!file.ok()) state.SkipWithError("the snapshot was not read");
        const auto snapshot = AgendaSnapshot::decode(file.bytes);
        if (!snapshot) state.SkipWithError("the snapshot did not decode");
        benchmark::DoNotOptimize(snapshot->covers(QDateTime::currentDateTimeUtc(), zone));
        events = snapshot->events.size();
    }
    state.counters["events"] = double(events);
    state.counters["bytes"] = double(AgendaSnapshot::sizeLimit);
}
BENCHMARK(BM_SnapshotReload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JqEvents(benchmark::State& state) {
    const QString path = agendaFixture().path;
    for (auto _ : state) {
        QProcess jq;
        jq.setStandardOutputFile(QProcess::nullDevice());
        jq.start(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral(".events"), path});
        if (!jq.waitForFinished(60000) || jq.exitCode() != 0) state.SkipWithError("jq failed or is missing");
    }
}
BENCHMARK(BM_JqEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
