// The window switcher on a virtual desktop of 50 xmessage windows, in Release:
//   - open to first frame: from the XTest Super+Tab press until the real program's panel is mapped and its
//     grid drawn, median of 20, against `rofi -show window` from its start until its window is mapped,
//     median of 20, in the same run;
//     ours is resident (running, its key grabbed); its first opening after the start is printed first,
//     beside rofi's, then the later ones;
//   - enumerating the 50 windows (all the grid shows) against `wmctrl -l -p -G -x` less a minimal X
//     client's start (`xprop` reading one root property), medians of 20, then the whole run for context;
//   - previews of the 50 windows complete (the Composite backend, median of 5), and the program's resident
//     memory before, at its peak during and after a session with previews.
// Without a display it runs itself again under scripts/with-desktop.

#include "DesktopDisplay.h"
#include "DesktopProgram.h"
#include "Features/WindowSwitcher/WindowEnumerator.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XCompositeScreenCapture.h"
#include "Platform/Linux/XConnection.h"
#include "ProgramRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace kuvo;
using desktopbench::childrenCpuMillis;
using desktopbench::DesktopDisplay;
using desktopbench::DesktopProgram;
using desktopbench::median;
using desktopbench::msSince;
using desktopbench::processCpuMillis;
using desktopbench::serverPid;
using Clock = desktopbench::Clock;

namespace {

constexpr xcb_keysym_t superL = 0xffeb, tabKey = 0xff09;

// A field of /proc/PID/status in megabytes: VmRSS, or its parts RssAnon (the heap), RssFile, RssShmem
// (window buffers shared with the X server).
double statusMegabytes(qint64 pid, const QByteArray& field = "VmRSS") {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = field + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

double residentMegabytes(qint64 pid) {
    return statusMegabytes(pid);
}

struct ResidentParts {
    double anon = 0, file = 0, shmem = 0;
};

ResidentParts residentParts(qint64 pid) {
    return {statusMegabytes(pid, "RssAnon"), statusMegabytes(pid, "RssFile"),
            statusMegabytes(pid, "RssShmem")};
}

} // namespace

int main(int argc, char** argv) {
    desktopbench::runUnderDesktop(argc, argv);
    QGuiApplication app(argc, argv);
    constexpr int windowCount = 50;

    std::vector<std::unique_ptr<QProcess>> messages;
    for (int i = 0; i < windowCount; ++i) {
        auto process = std::make_unique<QProcess>();
        const QString title = QStringLiteral("kuvo bench %1").arg(i);
        process->start(QStringLiteral("xmessage"),
                       {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                        QStringLiteral("+%1+%2").arg(20 + (i % 10) * 90).arg(20 + (i / 10) * 110), title});
        messages.push_back(std::move(process));
    }
    const auto x = std::make_shared<XConnection>();
    EwmhWindows windows(x);
    const auto ours = [&] {
        std::vector<WindowId> ids;
        for (const WindowInfo& info : windows.windows())
            if (info.title.startsWith(QLatin1String("kuvo bench"))) ids.push_back(info.id);
        return ids;
    };
    QElapsedTimer waited;
    waited.start();
    while (ours().size() < windowCount && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const std::vector<WindowId> ids = ours();
    std::printf("windows: %zu of %d listed\n", ids.size(), windowCount);

    // Enumeration against wmctrl, whose start is measured apart: a minimal client of the same X library
    // that starts, connects, reads one property of the root and ends.
    std::vector<double> enumerate, wmctrl, xClient;
    for (int i = 0; i < 20; ++i) {
        xClient.push_back(programrun::runMs({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}));
        auto start = Clock::now();
        const auto listed = WindowEnumerator::windows(windows, true, QCoreApplication::applicationPid());
        enumerate.push_back(msSince(start));
        if (listed.size() < ids.size()) std::printf("enumeration saw only %zu windows\n", listed.size());
        start = Clock::now();
        QProcess wmctrlProcess;
        wmctrlProcess.setStandardOutputFile(QProcess::nullDevice());
        wmctrlProcess.start(QStringLiteral("wmctrl"), {QStringLiteral("-l"), QStringLiteral("-p"),
                                                       QStringLiteral("-G"), QStringLiteral("-x")});
        wmctrlProcess.waitForFinished();
        wmctrl.push_back(msSince(start));
    }
    {
        const double work = median(wmctrl) - median(xClient);
        std::printf(
            "enumerate 50 windows: like for like %.2f: ours %.2f ms (median of 20, on the program's "
            "open connection) against wmctrl -l -p -G -x less an X client's start, %.2f − %.2f = %.2f ms "
            "(start: xprop -root, one property)\n",
            work > 0 ? median(enumerate) / work : 0.0, median(enumerate), median(wmctrl), median(xClient),
            work);
        std::printf("  context: against the whole wmctrl run: ratio %.2f\n",
                    median(enumerate) / median(wmctrl));
    }

    // Previews of the 50 windows, on the Composite backend.
    {
        XCompositeScreenCapture capture(x);
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            std::optional<std::size_t> got;
            const auto start = Clock::now();
            capture.captureWindows(ids, 400, [&](ScreenCapture::Images images) { got = images.size(); });
            while (!got)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            times.push_back(msSince(start));
            capture.releaseWindows();
            if (i == 0) std::printf("previews taken: %zu\n", *got);
        }
        std::printf("previews of 50 windows complete: %.2f ms (median of 5)\n", median(times));
    }

    // The real program, with default settings (previews on) and no notch islands to tell apart.
    const DesktopProgram program("\"feature.notch.enabled\": false", {}, true);
    QThread::sleep(4); // start-up is not what is measured

    DesktopDisplay observer;
    std::vector<double> opening;
    // The program's and the X server's CPU over the sessions: the load-independent side of the opening.
    const qint64 server = serverPid();
    const double programCpuStart = processCpuMillis(program.pid());
    const double serverCpuStart = processCpuMillis(server);
    // Memory around the first session, which also makes the panel kept for the whole run, and around a
    // later one.
    struct Footprint {
        double before = 0, peak = 0, after = 0;
        ResidentParts partsBefore, partsAfter;
    };
    std::map<int, Footprint> footprints{{0, {}}, {10, {}}};
    for (int i = 0; i < 20; ++i) {
        const auto measured = footprints.find(i);
        if (measured != footprints.end()) {
            QThread::sleep(1); // the last session's ending settled, as after one
            measured->second.before = residentMegabytes(program.pid());
            measured->second.partsBefore = residentParts(program.pid());
        }
        observer.drain();
        const auto start = Clock::now();
        observer.key(superL, true);
        observer.keys({}, tabKey);
        const auto panel = observer.waitForMap(std::chrono::seconds(5), true);
        if (!panel) {
            std::printf("no panel on press %d\n", i);
            observer.key(superL, false);
            QThread::msleep(500);
            continue;
        }
        // A row across the first cells shows more than the panel's fill: the grid is drawn.
        while (!observer.showsMoreColoursThan(*panel, 4, 118, 0) && msSince(start) < 5000)
            usleep(200);
        opening.push_back(msSince(start));
        if (measured != footprints.end()) {
            const auto sampling = Clock::now();
            while (msSince(sampling) < 1000) {
                measured->second.peak = std::max(measured->second.peak, residentMegabytes(program.pid()));
                QThread::msleep(20);
            }
        }
        observer.key(superL, false);
        observer.waitForUnmap(*panel, std::chrono::seconds(5));
        if (measured != footprints.end()) {
            QThread::sleep(1);
            measured->second.after = residentMegabytes(program.pid());
            measured->second.partsAfter = residentParts(program.pid());
        }
    }

    const double programCpu = (processCpuMillis(program.pid()) - programCpuStart) / 20;
    const double serverCpu = (processCpuMillis(server) - serverCpuStart) / 20;

    std::vector<double> rofi;
    const double rofiCpuStart = childrenCpuMillis();
    const double rofiServerStart = processCpuMillis(server);
    for (int i = 0; i < 20; ++i) {
        observer.drain();
        QProcess process;
        const auto start = Clock::now();
        process.start(QStringLiteral("rofi"), {QStringLiteral("-show"), QStringLiteral("window")});
        const auto mapped = observer.waitForMap(std::chrono::seconds(5), true);
        if (mapped) rofi.push_back(msSince(start));
        process.kill();
        process.waitForFinished();
    }
    const double rofiCpu = (childrenCpuMillis() - rofiCpuStart) / 20;
    const double rofiServer = (processCpuMillis(server) - rofiServerStart) / 20;
    std::printf(
        "CPU per session: the program %.1f ms, the X server %.1f ms; per rofi start: rofi %.1f ms (until "
        "killed), the X server %.1f ms\n",
        programCpu, serverCpu, rofiCpu, rofiServer);
    // Ours is resident: the program is running and its key grabbed, as it is for a user; rofi starts a
    // process per press. The first opening of a just-started program is the nearest to rofi's cold one.
    if (!opening.empty() && !rofi.empty()) {
        const double first = opening.front() / median(rofi), later = median(opening) / median(rofi);
        std::printf(
            "open to first frame with 50 windows, ours resident, rofi started per press: first opening "
            "like for like %.2f (goal: at most 0.5, %s), later openings %.2f (goal: at most 0.5, %s)\n",
            first, first <= 0.5 ? "met" : "missed", later, later <= 0.5 ? "met" : "missed");
        std::printf(
            "  first opening %.1f ms, later openings %.1f ms (median of %zu) / rofi -show window %.1f "
            "ms (median of %zu)\n",
            opening.front(), median(opening), opening.size(), median(rofi), rofi.size());
    }
    for (const auto& [session, footprint] : footprints)
        std::printf("program resident memory, session %d: %.1f MB before, %.1f MB at most during it (%+.1f), "
                    "%.1f MB after (%+.1f)\n",
                    session + 1, footprint.before, footprint.peak, footprint.peak - footprint.before,
                    footprint.after, footprint.after - footprint.before);
    for (const auto& [session, footprint] : footprints)
        std::printf("  session %d, after less before: heap %+.1f MB, files %+.1f MB, shared %+.1f MB\n",
                    session + 1, footprint.partsAfter.anon - footprint.partsBefore.anon,
                    footprint.partsAfter.file - footprint.partsBefore.file,
                    footprint.partsAfter.shmem - footprint.partsBefore.shmem);

    for (auto& message : messages)
        message->kill();
    for (auto& message : messages)
        message->waitForFinished();
    return 0;
}
