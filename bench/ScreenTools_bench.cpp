// The screen tools' hot paths on a virtual desktop of 1920 × 1080, in Release, medians in one run:
//   - the grab of the whole root against `xwd -root -silent` (goal: at most a quarter of its time);
//   - the grab and its PNG encoding against `import -window root png:-` (goal: at most 0.8 of it);
//   - reading a fixed two-line picture, the engine's load included, against `tesseract image.png - -l
//     spa+eng` (goal: no slower).
// Ours runs in this process; each other program's time has its start subtracted (the same kind of program
// run to do nothing: `xprop` reading one root property for xwd, `import -version`, `tesseract --version`),
// and the goals are judged on that like-for-like ratio, printed first. The whole runs' ratio follows.
// Beside each wall time, the CPU time it took: this process's with its children's (the reference tool runs
// as one), median, and the X server's, read from /proc, mean per round. The CPU ratio counts both; on a
// loaded machine it is the steadier figure.
// Without a display it runs itself again under scripts/with-desktop.

#include "DesktopBench.h"
#include "Features/Tools/ScreenshotCapture.h"
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "Platform/Linux/XRootGrab.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace kuvo;
using desktopbench::median;
using desktopbench::processCpuMillis;

namespace {

constexpr int benchRounds = 15;

// CPU milliseconds of this process and of its children that have ended.
double cpuWithChildrenMillis() {
    return desktopbench::ownCpuMillis() + desktopbench::childrenCpuMillis();
}

struct Timing {
    double wallMs = 0;   // median
    double cpuMs = 0;    // median, this process and its children
    double serverMs = 0; // mean per round
};

// Each of `rounds` runs of `work`, timed.
Timing timed(int rounds, const std::function<void()>& work) {
    static const pid_t server = desktopbench::serverPid();
    std::vector<double> times;
    std::vector<double> cpu;
    const double serverStart = processCpuMillis(server);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        const double cpuStart = cpuWithChildrenMillis();
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuWithChildrenMillis() - cpuStart);
    }
    return {median(times), median(cpu), (processCpuMillis(server) - serverStart) / rounds};
}

void runToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Generous: on a loaded machine the tesseract command's OpenMP threads spin for tens of seconds.
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed (exit %d)\n", qPrintable(program),
                     qPrintable(arguments.join(QLatin1Char(' '))), process.exitCode());
        std::exit(1);
    }
}

QImage twoLines() {
    QImage image(900, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 70), QStringLiteral("The quick brown fox jumps"));
    painter.drawText(QPoint(20, 150), QStringLiteral("Mañana habrá café en la estación"));
    return image;
}

// The like-for-like ratio first: ours against the other program's run less its start (`start`, the same
// kind of program doing no work); then the whole run's ratio, which mostly weighs that start, for context.
void report(const char* what, const Timing& ours, const Timing& theirs, const char* them, const Timing& start,
            const char* startWhat, double goal) {
    const double work = theirs.wallMs - start.wallMs;
    const double fair = work > 0 ? ours.wallMs / work : 0;
    std::printf("%-20s like for like %.2f (goal ≤ %.2f) %s: ours %.2f ms against %s less its start, "
                "%.2f − %.2f = %.2f ms (start: %s)\n",
                what, fair, goal, work > 0 && fair <= goal ? "met" : "MISSED", ours.wallMs, them,
                theirs.wallMs, start.wallMs, work, startWhat);
    std::printf("%-20s   context: whole runs %.2f (ours %.2f ms, CPU %.1f, X %.1f; theirs %.2f ms, CPU %.1f, "
                "X %.1f), CPU %.2f\n",
                "", ours.wallMs / theirs.wallMs, ours.wallMs, ours.cpuMs, ours.serverMs, theirs.wallMs,
                theirs.cpuMs, theirs.serverMs,
                (ours.cpuMs + ours.serverMs) / (theirs.cpuMs + theirs.serverMs));
}

} // namespace

int main(int argc, char** argv) {
    desktopbench::runUnderDesktop(argc, argv);
    QGuiApplication app(argc, argv);
    const QRect root(0, 0, 1920, 1080);

    const Timing grab = timed(benchRounds, [&] {
        if (!XRootGrab::grab(root)) std::exit(1);
    });
    const Timing xwd = timed(benchRounds, [] { runToEnd(QStringLiteral("xwd"), {"-root", "-silent"}); });
    // A minimal client of the same X library: it starts, connects, reads one property of the root, ends.
    const Timing xClient = timed(benchRounds, [] {
        runToEnd(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
    });
    report("grab of the root", grab, xwd, "xwd -root -silent", xClient, "xprop -root, one property", 0.25);

    const Timing grabPng = timed(benchRounds, [&] {
        const auto image = XRootGrab::grab(root);
        if (!image || !ScreenshotCapture::pngData(*image)) std::exit(1);
    });
    const Timing import = timed(benchRounds, [] {
        runToEnd(QStringLiteral("import"), {"-window", "root", "png:-"});
    });
    const Timing importStart = timed(benchRounds, [] { runToEnd(QStringLiteral("import"), {"-version"}); });
    report("grab and PNG", grabPng, import, "import -window root png:-", importStart, "import -version", 0.8);

    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("two-lines.png"));
    const QImage lines = twoLines();
    lines.save(picture);
    const TesseractTextRecognizer recognizer;
    const Timing read = timed(5, [&] {
        if (!recognizer.recognize(lines)) std::exit(1);
    });
    const Timing tesseract = timed(5, [&] {
        runToEnd(QStringLiteral("tesseract"), {picture, "-", "-l", "spa+eng"});
    });
    const Timing tesseractStart = timed(5, [] { runToEnd(QStringLiteral("tesseract"), {"--version"}); });
    report("reading two lines", read, tesseract, "tesseract - -l spa+eng", tesseractStart,
           "tesseract --version", 1.0);
    return 0;
}
