// The clipboard history panel on a real X server (scripts/bench runs it inside scripts/with-desktop), over
// 500 entries: texts of up to 20000 characters, 50 images (loaded, so decoded when first shown) and 50
// file lists.
//   BM_PanelOpenToFirstFrame       show to the first frame painted and on the server, panel reused
//   BM_PanelFirstOpenAfterLoad     the same with a new panel each time, prepared as the module's start
//                                  prepares it
//   BM_PanelKeyToFirstFrame        an XTest press of Super+Shift+V, grabbed as the program grabs its
//                                  shortcut, to the first frame painted and on the server
//   BM_CopyQKeyToWindowMapped      the same key, bound in CopyQ's own settings file to show its window,
//                                  to that window mapped, with the same 500 entries: the like-for-like
//                                  figure (mapped comes before drawn, so it leans CopyQ's way)
//   BM_CopyQShowToWindowMapped     `copyq show` to its window mapped: a client process's start included,
//                                  for context
//   BM_SearchPerKeystroke          one typed character: filter and list update
//   BM_FilterVersusPlainScan       the filter against a plain substring scan of the same lower-cased
//                                  bytes, in the same run; "ratio" is filter / scan
// Goals: a frame (16.7 ms) to open, 1 ms per keystroke, ratio at most 2. The summary after the run prints
// the key-to-window ratio against CopyQ first.

#include "DesktopDisplay.h"
#include "Features/Clipboard/ClipboardPanelController.h"
#include "Features/Clipboard/ClipboardSearch.h"
#include "KuvoKit/KeyablePanel.h"
#include "Platform/KeyCodes.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XFloatingPanels.h"
#include "Platform/Linux/XcbHotKeys.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <time.h>
#include <vector>
#include <xcb/xcb.h>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

using desktopbench::Clock;
using desktopbench::median;
using desktopbench::msSince;

// Medians for the summary, 0 when a benchmark did not run.
double oursKeyMs = 0;
double copyqKeyMs = 0;
double copyqShowMs = 0;
double oursShowMs = 0;

// The key both sides are given: Super+Shift+V, in the stored form of shortcuts and as X keysyms.
constexpr std::uint32_t commandShift = 0x100 | 0x200;
constexpr xcb_keysym_t superL = 0xffeb, shiftL = 0xffe1, letterV = 0x76;

double threadCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// A screenshot-sized picture, PNG-encoded as the store keeps it.
QByteArray encodedPicture(int seed) {
    QImage image(1440, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1440, 900);
    gradient.setColorAt(0, QColor::fromHsv(seed * 7 % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 13 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int line = 0; line < 40; ++line)
        for (int word = 0; word < 16; ++word)
            painter.drawRect(20 + word * 88, 14 + line * 22, 20 + (seed * 31 + line * 7 + word * 13) % 50,
                             10);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString benchText(int index, int length) {
    static const QStringList words{
        QStringLiteral("report"), QStringLiteral("meeting"), QStringLiteral("café"),
        QStringLiteral("Über"),   QStringLiteral("invoice"), QStringLiteral("déjà"),
        QStringLiteral("the"),    QStringLiteral("quick"),   QStringLiteral("brown"),
        QStringLiteral("fox"),    QStringLiteral("jumps"),   QStringLiteral("señal"),
        QStringLiteral("over"),   QStringLiteral("lazy"),    QStringLiteral("dog"),
        QStringLiteral("0042")};
    QString text;
    text.reserve(length + 16);
    for (int word = 0; text.size() < length; ++word) {
        text += words[(index * 5 + word * 3) % words.size()];
        text += word % 13 == 12 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    text.truncate(length);
    return text;
}

struct History {
    QTemporaryDir folder;
    std::vector<QByteArray> pictures;
    std::vector<QList<QUrl>> fileLists;

    History() {
        for (int i = 0; i < 50; ++i)
            pictures.push_back(encodedPicture(i));
        const QStringList suffixes{QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("txt")};
        for (int i = 0; i < 50; ++i) {
            QList<QUrl> files;
            for (int f = 0; f <= i % 3; ++f) {
                const QString path =
                    folder.filePath(QStringLiteral("document-%1-%2.%3").arg(i).arg(f).arg(suffixes[f]));
                QFile(path).open(QIODevice::WriteOnly);
                files.append(QUrl::fromLocalFile(path));
            }
            fileLists.push_back(files);
        }
    }

    // The 500 entries as a load gives them: images not yet decoded.
    std::vector<ClipItem> entries() const {
        std::vector<ClipItem> items;
        const auto now = std::chrono::system_clock::now();
        for (int i = 0; i < 500; ++i) {
            ClipItem item;
            item.date = now - std::chrono::seconds(i * 97);
            item.pinned = i < 3;
            if (i % 10 == 3) {
                item.content = *ClipImage::fromEncoded(pictures[std::size_t(i / 10)], "png");
            } else if (i % 10 == 7) {
                item.content = fileLists[std::size_t(i / 10)];
            } else {
                const int length = i % 8 == 0 ? 20000 : 40 + (i * 997) % 3000;
                item.content = benchText(i, length);
                item.truncated = length == 20000;
            }
            items.push_back(std::move(item));
        }
        return items;
    }
};

const History& history() {
    static const History shared;
    return shared;
}

// The X services the panel uses, as the program builds them.
struct Desktop {
    std::shared_ptr<XConnection> x = std::make_shared<XConnection>();
    QtDisplays displays{x};
    XFloatingPanels floating{x};
};

// A round trip on Qt's own connection: what the panel sent has reached the server.
void syncWithServer() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Runs events until `done` holds, at most 5 s.
bool runUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + 5s;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool exposed(const ClipboardPanelController& panel) {
    return panel.panel() && panel.panel()->windowHandle() && panel.panel()->windowHandle()->isExposed();
}

struct Opening {
    double wallMs = 0;
    double cpuMs = 0; // of this thread: the program's own work, whatever else the machine runs
};

// Show to the first frame: the window is exposed once its expose has been handled, which paints and
// flushes it; the round trip then waits for the server to have it.
std::optional<Opening> openOnce(ClipboardPanelController& panel, std::vector<ClipItem> items) {
    const auto start = Clock::now();
    const double cpuStart = threadCpuMillis();
    panel.show(std::move(items));
    if (!runUntil([&] { return exposed(panel); })) return std::nullopt;
    syncWithServer();
    return Opening{msSince(start), threadCpuMillis() - cpuStart};
}

void closeOnce(ClipboardPanelController& panel) {
    panel.hide();
    runUntil([&] { return !exposed(panel); });
    // What the event loop does between two openings: the next view is made.
    QCoreApplication::processEvents();
}

bool haveDisplay(benchmark::State& state) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return true;
    state.SkipWithError("needs an X server: run it inside scripts/with-desktop");
    return false;
}

// Opens the panel `makePanel` gives once per iteration, with the 500 entries as a load gives them (the
// search made ready, as the module has it), and reports the wall and this thread's times.
void timeOpenings(benchmark::State& state, const std::function<ClipboardPanelController&()>& makePanel) {
    std::vector<double> times;
    std::vector<double> cpu;
    for (auto _ : state) {
        ClipboardPanelController& panel = makePanel();
        std::vector<ClipItem> items = history().entries();
        panel.prepareSearch(items);
        const auto time = openOnce(panel, std::move(items));
        if (!time) {
            state.SkipWithError("the panel was never exposed");
            return;
        }
        times.push_back(time->wallMs);
        cpu.push_back(time->cpuMs);
        state.SetIterationTime(time->wallMs / 1000);
        closeOnce(panel);
    }
    state.counters["first_ms"] = times.front();
    state.counters["median_ms"] = median(times);
    state.counters["max_ms"] = largest(times);
    state.counters["cpu_median_ms"] = median(cpu);
}

// One panel for the run; each opening gets the entries loaded anew, so no picture is decoded yet.
void BM_PanelOpenToFirstFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    Desktop desktop;
    ClipboardPanelController panel(desktop.displays, desktop.floating);
    timeOpenings(state, [&]() -> ClipboardPanelController& { return panel; });
    oursShowMs = state.counters["median_ms"];
}

// From the key to the first frame, as a user has it: the key grabbed on the root as the program grabs its
// shortcut, pressed through XTest on another connection, the panel shown by the grab's press.
void BM_PanelKeyToFirstFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    Desktop desktop;
    ClipboardPanelController panel(desktop.displays, desktop.floating);
    XcbHotKeys keys(desktop.x);
    const auto code = KeyCodes::codeOfKeysym(letterV);
    if (!code || !keys.registerHotKey(1, *code, commandShift)) {
        state.SkipWithError("Super+Shift+V could not be grabbed");
        return;
    }
    std::vector<ClipItem> pending;
    QObject::connect(&keys, &HotKeys::pressed, [&](std::uint32_t) { panel.show(std::move(pending)); });
    desktopbench::DesktopDisplay display;
    std::vector<double> times;
    for (auto _ : state) {
        pending = history().entries();
        panel.prepareSearch(pending);
        const auto start = Clock::now();
        display.keys({superL, shiftL}, letterV);
        if (!runUntil([&] { return exposed(panel); })) {
            state.SkipWithError("the panel was never exposed");
            return;
        }
        syncWithServer();
        const double time = msSince(start);
        times.push_back(time);
        state.SetIterationTime(time / 1000);
        closeOnce(panel);
        display.drain();
    }
    state.counters["median_ms"] = oursKeyMs = median(times);
    state.counters["max_ms"] = largest(times);
}

// The first opening of a run: a new panel each time, made ready as the module's start does.
void BM_PanelFirstOpenAfterLoad(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    Desktop desktop;
    std::unique_ptr<ClipboardPanelController> panel;
    timeOpenings(state, [&]() -> ClipboardPanelController& {
        panel = std::make_unique<ClipboardPanelController>(desktop.displays, desktop.floating);
        panel->prepare();
        QCoreApplication::processEvents();
        return *panel;
    });
}

struct CopyQ {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    CopyQ() {
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        // Its own global shortcut, as its settings keep one: Super+Shift+V shows its window.
        QDir(home.path()).mkpath(QStringLiteral("config/copyq-kuvobench"));
        QFile commands(home.filePath(QStringLiteral("config/copyq-kuvobench/copyq-kuvobench-commands.ini")));
        if (commands.open(QIODevice::WriteOnly))
            commands.write("[Commands]\n1\\Command=copyq: show()\n1\\GlobalShortcut=meta+shift+v\n"
                           "1\\IsGlobalShortcut=true\n1\\Name=Show the window\nsize=1\n");
    }
    ~CopyQ() { run({QStringLiteral("exit")}); }

    bool run(const QStringList& arguments) const {
        QProcess copyq;
        copyq.setProcessEnvironment(environment);
        copyq.start(QStringLiteral("copyq"),
                    QStringList{QStringLiteral("-s"), QStringLiteral("kuvobench")} + arguments);
        return copyq.waitForFinished(60000) && copyq.exitStatus() == QProcess::NormalExit &&
               copyq.exitCode() == 0;
    }
    void start(const QStringList& arguments, QProcess& copyq) const {
        copyq.setProcessEnvironment(environment);
        copyq.start(QStringLiteral("copyq"),
                    QStringList{QStringLiteral("-s"), QStringLiteral("kuvobench")} + arguments);
    }
    // One new item of one format, its bytes on the standard input.
    bool write(const QString& format, const QByteArray& bytes) const {
        QProcess copyq;
        start({QStringLiteral("write"), format, QStringLiteral("-")}, copyq);
        copyq.write(bytes);
        copyq.closeWriteChannel();
        return copyq.waitForFinished(60000) && copyq.exitStatus() == QProcess::NormalExit &&
               copyq.exitCode() == 0;
    }
    // Its server started, hidden, holding the 500 entries oldest first, so the newest ends on top: texts
    // 25 to a call, pictures as PNG, file lists as URI lists.
    bool startWithHistory() const {
        if (!run({QStringLiteral("--start-server"), QStringLiteral("hide")})) return false;
        const std::vector<ClipItem> items = history().entries();
        QStringList texts;
        const auto addTexts = [&] {
            const bool added =
                texts.isEmpty() || run(QStringList{QStringLiteral("add"), QStringLiteral("--")} + texts);
            texts.clear();
            return added;
        };
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (const auto text = item->textContent()) {
                texts << *text;
                if (texts.size() == 25 && !addTexts()) return false;
                continue;
            }
            if (!addTexts()) return false;
            if (const ClipImage* picture = item->imageContent()) {
                const auto png = picture->png();
                if (!png || !write(QStringLiteral("image/png"), *png)) return false;
            } else if (const QList<QUrl>* files = item->filesContent()) {
                QByteArray list;
                for (const QUrl& file : *files)
                    list += file.toEncoded() + "\r\n";
                if (!write(QStringLiteral("text/uri-list"), list)) return false;
            }
        }
        return addTexts();
    }
};

// CopyQ shown by its own global shortcut, the same key ours is given, to its window mapped.
void BM_CopyQKeyToWindowMapped(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    CopyQ copyq;
    if (!copyq.startWithHistory()) {
        state.SkipWithError("copyq did not start or take the entries (is it installed?)");
        return;
    }
    desktopbench::DesktopDisplay display;
    display.drain();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        display.keys({superL, shiftL}, letterV);
        if (!display.waitForMap(10s, false)) {
            state.SkipWithError("copyq's window never mapped on its shortcut");
            break;
        }
        const double time = msSince(start);
        times.push_back(time);
        state.SetIterationTime(time / 1000);
        copyq.run({QStringLiteral("hide")});
        display.drain();
    }
    state.counters["median_ms"] = copyqKeyMs = median(times);
}

void BM_CopyQShowToWindowMapped(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    CopyQ copyq;
    if (!copyq.startWithHistory()) {
        state.SkipWithError("copyq did not start or take the entries (is it installed?)");
        return;
    }
    desktopbench::DesktopDisplay display;
    display.drain();
    std::vector<double> times;
    for (auto _ : state) {
        QProcess show;
        const auto start = Clock::now();
        copyq.start({QStringLiteral("show")}, show);
        if (!display.waitForMap(10s, false)) {
            state.SkipWithError("copyq's window never mapped");
            break;
        }
        const double time = msSince(start);
        times.push_back(time);
        state.SetIterationTime(time / 1000);
        show.waitForFinished(10000);
        copyq.run({QStringLiteral("hide")});
        display.drain();
    }
    state.counters["median_ms"] = copyqShowMs = median(times);
}

// Each query typed one character at a time, the search cleared between queries (not timed).
const QStringList typedQueries{QStringLiteral("report"),      QStringLiteral("café"),
                               QStringLiteral("quick brown"), QStringLiteral("zzzz"),
                               QStringLiteral("image"),       QStringLiteral("document-4")};

void BM_SearchPerKeystroke(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    Desktop desktop;
    ClipboardPanelController panel(desktop.displays, desktop.floating);
    std::vector<ClipItem> items = history().entries();
    panel.prepareSearch(items);
    if (!openOnce(panel, std::move(items))) {
        state.SkipWithError("the panel was never exposed");
        return;
    }
    std::vector<double> times;
    std::vector<double> cpu;
    int query = 0;
    int typed = 0;
    for (auto _ : state) {
        const QString& text = typedQueries[query % typedQueries.size()];
        const auto start = Clock::now();
        const double cpuStart = threadCpuMillis();
        panel.perform({PanelKey::Kind::type, 0, text.mid(typed, 1)});
        const double time = msSince(start);
        cpu.push_back((threadCpuMillis() - cpuStart) * 1000);
        times.push_back(time * 1000);
        state.SetIterationTime(time / 1000);
        if (++typed == text.size()) {
            panel.perform({PanelKey::Kind::clearQuery});
            typed = 0;
            ++query;
        }
        // The repaint it asked for is not part of the keystroke.
        QCoreApplication::processEvents();
    }
    closeOnce(panel);
    state.counters["median_us"] = median(times);
    state.counters["max_us"] = largest(times);
    state.counters["cpu_median_us"] = median(cpu);
}

std::vector<QByteArray> prefixTerms() {
    std::vector<QByteArray> terms;
    for (const QString& query : typedQueries)
        for (int n = 1; n <= query.size(); ++n)
            terms.push_back(ClipboardSearch::term(query.left(n)));
    return terms;
}

void BM_FilterVersusPlainScan(benchmark::State& state) {
    const std::vector<ClipItem> items = history().entries();
    ClipboardSearch search;
    search.prepare(items);
    const std::vector<QByteArray> terms = prefixTerms();
    double filterMicros = 0;
    double scanMicros = 0;
    std::size_t round = 0;
    for (auto _ : state) {
        const QByteArray& term = terms[round++ % terms.size()];
        // The filter as a keystroke runs it: the matching entries, copied into the shown list.
        auto start = Clock::now();
        std::vector<ClipItem> shown;
        for (const std::size_t index : search.matching(term))
            shown.push_back(items[index]);
        benchmark::DoNotOptimize(shown);
        filterMicros += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        // A plain scan of the same bytes.
        start = Clock::now();
        std::size_t found = 0;
        for (const QByteArray& key : search.keys())
            found += ::memmem(key.constData(), std::size_t(key.size()), term.constData(),
                              std::size_t(term.size())) != nullptr;
        benchmark::DoNotOptimize(found);
        scanMicros += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    const double rounds = double(state.iterations());
    state.counters["filter_us"] = filterMicros / rounds;
    state.counters["scan_us"] = scanMicros / rounds;
    state.counters["ratio"] = scanMicros > 0 ? filterMicros / scanMicros : 0;
}

} // namespace

BENCHMARK(BM_PanelOpenToFirstFrame)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFirstOpenAfterLoad)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelKeyToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyQKeyToWindowMapped)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyQShowToWindowMapped)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPerKeystroke)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterVersusPlainScan)->Iterations(600)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Without a display only the filter runs; the rest report that they need one.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (oursKeyMs > 0 && copyqKeyMs > 0)
        std::printf("clipboard panel, Super+Shift+V to the window with 500 entries: ours to its first frame "
                    "%.1f ms / CopyQ by its own shortcut to its window mapped %.1f ms: %.2f\n",
                    oursKeyMs, copyqKeyMs, oursKeyMs / copyqKeyMs);
    if (oursShowMs > 0 && copyqShowMs > 0)
        std::printf("  context: show to first frame in process %.1f ms; `copyq show` (a client's start "
                    "included) to mapped %.1f ms: %.2f\n",
                    oursShowMs, copyqShowMs, oursShowMs / copyqShowMs);
    return 0;
}
