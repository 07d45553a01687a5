// The command bar's ranking per keystroke over 2,000 entries (titles and keywords as the bar builds them),
// against `fzf --filter` over the same list and the same prefixes in the same run. fzf is timed with its
// start and without it (its run over an empty list taken off).

#include "Features/CommandBar/CommandMatcher.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace kuvo;

// Deterministic titles and keywords in the shape of the bar's entries.
QStringList fixtureEntries() {
    // Thirty words, and the steps 7 and 13 used below share no factor with 30, so each word turns
    // up in each of the three positions.
    const QStringList words{"Files",   "Terminal", "Calculator", "Editor",  "Music",      "Photo",
                            "Video",   "Mail",     "Browser",    "Notes",   "Calendar",   "Clock",
                            "Weather", "Maps",     "Chess",      "Écran",   "Dictionary", "Settings",
                            "Monitor", "Archive",  "Scanner",    "Printer", "Screenshot", "Microphone",
                            "Mixer",   "Keyboard", "Disks",      "Fonts",   "Contacts",   "Reader"};
    QStringList entries;
    for (int i = 0; i < 2000; ++i) {
        // Entry 0 takes words 0, 3 and 5 and becomes "Files Editor 0 org.example.photo0 abrir open
        // launch app". The word pattern repeats after 30 entries; the running number is what keeps
        // all 2,000 distinct.
        const QString& a = words[i % words.size()];
        const QString& b = words[(i * 7 + 3) % words.size()];
        const QString& c = words[(i * 13 + 5) % words.size()];
        entries << QStringLiteral("%1 %2 %3 org.example.%4%5 abrir open launch app")
                       .arg(a, b, QString::number(i), c.toLower(), QString::number(i % 97));
    }
    return entries;
}

// The set mixes short words, two-word queries, an accented word typed without its accent
// ("ecran"), and "zzz", a letter found in no entry, so the case without a literal match is timed
// too.
const QStringList queries{"calc", "term edit", "microfono", "ecran photo", "zzz", "settings"};

// Every query as it grows letter by letter: "calc" gives "c", "ca", "cal", "calc". The six queries
// make 44 prefixes in all.
QStringList prefixes() {
    QStringList result;
    for (const QString& query : queries)
        for (int n = 1; n <= query.size(); ++n)
            result << query.left(n);
    return result;
}

// Takes a copy, so the caller's samples keep their order. The list must hold at least one value;
// with an even count the upper of the two middle values is returned, so 400 samples give the one
// at index 200 after sorting.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One keystroke: the texts are folded once per opening, the query per keystroke.
void BM_RankPerKeystroke(benchmark::State& state) {
    const QStringList entries = fixtureEntries();
    std::vector<CommandMatcher::Text> texts;
    for (const QString& entry : entries)
        texts.emplace_back(entry);
    // The 400 iterations registered below go through the 44 prefixes nine times and then take the
    // first four again, so "calc" weighs slightly more than the rest.
    const QStringList typed = prefixes();
    std::vector<double> times;
    int round = 0;
    for (auto _ : state) {
        const QString& prefix = typed[round++ % typed.size()];
        // Timed by hand as well, because the library reports a mean, which a few slow rounds can
        // pull up. Folding the prefix falls inside the interval; folding the entries does not.
        const auto start = std::chrono::steady_clock::now();
        const auto ranked = CommandMatcher::rankIndices(
            static_cast<int>(entries.size()), CommandMatcher::Text(prefix), 12, [](int) { return 0; },
            [&](int i) -> const CommandMatcher::Text& { return texts[static_cast<std::size_t>(i)]; },
            [&](int i) { return entries[i]; });
        // Without this the compiler could drop a ranking whose result nobody reads.
        benchmark::DoNotOptimize(ranked);
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_us"] = median(times);
}

// Folding the whole list once, as each opening does.
void BM_FoldTheListOnce(benchmark::State& state) {
    const QStringList entries = fixtureEntries();
    for (auto _ : state) {
        std::vector<CommandMatcher::Text> texts;
        for (const QString& entry : entries)
            texts.emplace_back(entry);
        benchmark::DoNotOptimize(texts);
    }
}

// Wall time in microseconds for one whole fzf process, from before its start until its output has
// been read. The input file has to be set before start() to become the child's standard input.
double fzfMicros(const QString& input, const QString& query) {
    QProcess fzf;
    const auto start = std::chrono::steady_clock::now();
    fzf.setStandardInputFile(input);
    fzf.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), query});
    fzf.waitForFinished(10000);
    fzf.readAllStandardOutput();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_FzfFilterPerKeystroke(benchmark::State& state) {
    QTemporaryFile list;
    QTemporaryFile empty;
    if (!list.open() || !empty.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    list.write(fixtureEntries().join(QLatin1Char('\n')).toUtf8() + '\n');
    // fzf opens the file by name from another process, so bytes still in Qt's buffer would be
    // missing from its list.
    list.flush();
    if (fzfMicros(list.fileName(), QStringLiteral("a")) <= 0 ||
        QProcess::execute("fzf", {"--version"}) != 0) {
        // QProcess::execute returns a negative value when the program cannot be started, so a
        // missing fzf ends up here and the benchmark is skipped.
        state.SkipWithError("fzf is not installed");
        return;
    }
    const QStringList typed = prefixes();
    std::vector<double> withStart;
    std::vector<double> startOnly;
    int round = 0;
    for (auto _ : state) {
        const QString& prefix = typed[round++ % typed.size()];
        // Both runs use the same prefix back to back, so a change in machine load tends to touch
        // the two samples alike.
        withStart.push_back(fzfMicros(list.fileName(), prefix));
        startOnly.push_back(fzfMicros(empty.fileName(), prefix));
    }
    state.counters["median_us"] = median(withStart);
    state.counters["start_us"] = median(startOnly);
    // A difference of two medians, not a median of paired differences: 9000 with the list and 6000
    // without would give 3000.
    state.counters["matching_us"] = median(withStart) - median(startOnly);
}

} // namespace

// The unit set here applies to the library's own time columns; the counters are plain numbers, in
// microseconds as their names say.
BENCHMARK(BM_RankPerKeystroke)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldTheListOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FzfFilterPerKeystroke)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
