// The screen tools' hot paths on a virtual desktop of 1920 × 1080, in Release, medians in one run:
//   - the grab of the whole root against `xwd -root -silent` (goal: at most a quarter of its time);
//   - the grab and its PNG encoding against `import -window root png:-` (goal: at most 0.8 of it);
//   - reading a fixed two-line picture, the engine's load included, against `tesseract image.png - -l
//     spa+eng` (goal: no slower).
// Without a display it runs itself again under scripts/with-desktop.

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

// Milliseconds of each of `rounds` runs of `work`.
double timed(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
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

void report(const char* what, double ours, double theirs, const char* them, double goal) {
    const double ratio = ours / theirs;
    std::printf("%-34s %8.2f ms   %-32s %8.2f ms   ratio %.2f (goal ≤ %.2f) %s\n", what, ours, them, theirs,
                ratio, goal, ratio <= goal ? "met" : "MISSED");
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

    const double grab = timed(benchRounds, [&] {
        if (!XRootGrab::grab(root)) std::exit(1);
    });
    const double xwd = timed(benchRounds, [] { runToEnd(QStringLiteral("xwd"), {"-root", "-silent"}); });
    report("grab of the root", grab, xwd, "xwd -root -silent", 0.25);

    const double grabPng = timed(benchRounds, [&] {
        const auto image = XRootGrab::grab(root);
        if (!image || !ScreenshotCapture::pngData(*image)) std::exit(1);
    });
    const double import = timed(benchRounds, [] {
        runToEnd(QStringLiteral("import"), {"-window", "root", "png:-"});
    });
    report("grab and PNG", grabPng, import, "import -window root png:-", 0.8);

    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("two-lines.png"));
    const QImage lines = twoLines();
    lines.save(picture);
    const TesseractTextRecognizer recognizer;
    const double read = timed(5, [&] {
        if (!recognizer.recognize(lines)) std::exit(1);
    });
    const double tesseract = timed(5, [&] {
        runToEnd(QStringLiteral("tesseract"), {picture, "-", "-l", "spa+eng"});
    });
    report("reading two lines", read, tesseract, "tesseract - -l spa+eng", 1.0);
    return 0;
}
