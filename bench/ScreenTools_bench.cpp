// The screen tools' hot paths on a virtual desktop of 1920 × 1080, in Release, medians in one run:
//   - the grab of the whole root against `xwd -root -silent` (goal: at most a quarter of its time);
//   - the grab and its PNG encoding against `import -window root png:-` (goal: at most 0.8 of it);
//   - reading a fixed two-line picture, the engine's load included, against `tesseract image.png - -l
//     spa+eng` (goal: no slower).
// Beside each wall time, the CPU time it took: this process's with its children's (the reference tool runs
// as one), median, and the X server's, read from /proc, mean per round. The CPU ratio counts both; on a
// loaded machine it is the steadier figure.
// Without a display it runs itself again under scripts/with-desktop.

#include "Features/Tools/ScreenshotCapture.h"
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "Platform/Linux/XRootGrab.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace kuvo;

namespace {

constexpr int benchRounds = 15;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millis(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// CPU milliseconds of this process and of its children that have ended.
double ownCpuMillis() {
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return millis(self.ru_utime) + millis(self.ru_stime) + millis(children.ru_utime) +
           millis(children.ru_stime);
}

// The X server's process, as the socket's peer.
pid_t serverPid() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = !xcb_connection_has_error(c) &&
                       getsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    xcb_disconnect(c);
    return known ? peer.pid : 0;
}

// CPU milliseconds of a process, from /proc (in clock ticks: fine over many rounds only).
double processCpuMillis(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid == 0 || !stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Timing {
    double wallMs = 0;   // median
    double cpuMs = 0;    // median, this process and its children
    double serverMs = 0; // mean per round
};

// Each of `rounds` runs of `work`, timed.
Timing timed(int rounds, const std::function<void()>& work) {
    static const pid_t server = serverPid();
    std::vector<double> times;
    std::vector<double> cpu;
    const double serverStart = processCpuMillis(server);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        const double cpuStart = ownCpuMillis();
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(ownCpuMillis() - cpuStart);
    }
    return {median(times), median(cpu), (processCpuMillis(server) - serverStart) / rounds};
}

void runToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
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

void report(const char* what, const Timing& ours, const Timing& theirs, const char* them, double goal) {
    const double ratio = ours.wallMs / theirs.wallMs;
    std::printf(
        "%-20s %8.2f ms (CPU %.1f, X %.1f)   %-26s %8.2f ms (CPU %.1f, X %.1f)   ratio %.2f, CPU %.2f "
        "(goal ≤ %.2f) %s\n",
        what, ours.wallMs, ours.cpuMs, ours.serverMs, them, theirs.wallMs, theirs.cpuMs, theirs.serverMs,
        ratio, (ours.cpuMs + ours.serverMs) / (theirs.cpuMs + theirs.serverMs), goal,
        ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        const QString withDesktop = QStringLiteral(KUVO_SOURCE_DIR "/scripts/with-desktop");
        execl(qPrintable(withDesktop), qPrintable(withDesktop), argv[0], static_cast<char*>(nullptr));
        return 1;
    }
    QGuiApplication app(argc, argv);
    const QRect root(0, 0, 1920, 1080);

    const Timing grab = timed(benchRounds, [&] {
        if (!XRootGrab::grab(root)) std::exit(1);
    });
    const Timing xwd = timed(benchRounds, [] { runToEnd(QStringLiteral("xwd"), {"-root", "-silent"}); });
    report("grab of the root", grab, xwd, "xwd -root -silent", 0.25);

    const Timing grabPng = timed(benchRounds, [&] {
        const auto image = XRootGrab::grab(root);
        if (!image || !ScreenshotCapture::pngData(*image)) std::exit(1);
    });
    const Timing import = timed(benchRounds, [] {
        runToEnd(QStringLiteral("import"), {"-window", "root", "png:-"});
    });
    report("grab and PNG", grabPng, import, "import -window root png:-", 0.8);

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
    report("reading two lines", read, tesseract, "tesseract - -l spa+eng", 1.0);
    return 0;
}
