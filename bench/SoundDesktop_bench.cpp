// The sound module on the sound server of a virtual desktop, in Release, each against its reference in the
// same run:
//   - the mixer panel: from the XTest press of its shortcut in the real program until its window is mapped
//     and drawn, with 0, 8 and 30 programs playing (paplay tones with application ids of their own),
//     median of 15 (the first, which makes the panel, shown apart), against `pavucontrol` from its start
//     until its window is mapped, median of 10, with the same programs playing. Goal: under 50 ms and at
//     least 10 times faster;
//   - one refresh of the mixer's rows over 50 playing programs (the server's stream list, each owner named,
//     rows grouped and sorted), median of 50, against `pactl list sink-inputs`, median of 20. Goal: faster.
// Beside the wall times, CPU times: the program's and pavucontrol's per opening, the X server's per opening,
// our process's and pactl's per refresh. On a loaded machine they are the steadier figures.
// Without a display it runs itself again under scripts/with-desktop.

#include "DesktopDisplay.h"
#include "DesktopProgram.h"
#include "Features/Sound/AppVolumeMixer.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Platform/Linux/XdgApplications.h"
#include "Support/Defaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
using desktopbench::ownCpuMillis;
using desktopbench::processCpuMillis;
using Clock = desktopbench::Clock;

namespace {

constexpr xcb_keysym_t controlL = 0xffe3, altL = 0xffe9, superL = 0xffeb, letterV = 0x0076, escape = 0xff1b;

// Tones on the second null sink, each with an application id of its own, for as long as the object lives.
class Players {
public:
    explicit Players(const QString& tone) : tone_(tone) {}
    ~Players() { resize(0); }
    Players(const Players&) = delete;
    Players& operator=(const Players&) = delete;

    void resize(int count) {
        while (int(players_.size()) > count) {
            players_.back()->kill();
            players_.back()->waitForFinished(2000);
            players_.pop_back();
        }
        while (int(players_.size()) < count) {
            auto player = std::make_unique<QProcess>();
            player->start(QStringLiteral("paplay"),
                          {QStringLiteral("--device=kuvo_test_b"),
                           QStringLiteral("--property=application.id=org.kuvo.bench%1").arg(players_.size()),
                           tone_});
            players_.push_back(std::move(player));
        }
    }

private:
    QString tone_;
    std::vector<std::unique_ptr<QProcess>> players_;
};

// How many streams the server lists as `pactl list short sink-inputs` shows them.
int sinkInputCount() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished();
    return int(pactl.readAllStandardOutput().count('\n'));
}

bool waitForStreams(int count) {
    const auto start = Clock::now();
    while (sinkInputCount() < count)
        if (msSince(start) > 30000)
            return false;
        else
            QThread::msleep(100);
    return true;
}

struct PanelFigures {
    std::vector<double> openings; // ms, the first apart
    double first = 0;
    double programCpu = 0; // ms per opening
    double serverCpu = 0;  // ms per opening
    int height = 0;
};

PanelFigures openPanels(DesktopDisplay& observer, pid_t program, int rounds) {
    PanelFigures figures;
    const pid_t server = desktopbench::serverPid();
    const double programStart = processCpuMillis(program), serverStart = processCpuMillis(server);
    for (int round = 0; round < rounds; ++round) {
        observer.drain();
        const auto start = Clock::now();
        observer.keys({controlL, altL, superL}, letterV);
        const auto panel = observer.waitForMap(std::chrono::seconds(5), true);
        if (!panel) {
            std::printf("  no panel on press %d\n", round);
            QThread::msleep(500);
            continue;
        }
        // More than a few colours on every eighth row: text and controls drawn.
        while (!observer.showsMoreColoursThan(*panel, 8, 0, 8) && msSince(start) < 5000)
            usleep(200);
        const double time = msSince(start);
        if (round == 0)
            figures.first = time;
        else
            figures.openings.push_back(time);
        figures.height = observer.height(*panel);
        observer.keys({}, escape);
        observer.waitForUnmap(*panel, std::chrono::seconds(5));
        QThread::msleep(100); // the program settles; not measured
    }
    figures.programCpu = (processCpuMillis(program) - programStart) / rounds;
    figures.serverCpu = (processCpuMillis(server) - serverStart) / rounds;
    return figures;
}

struct ReferenceFigures {
    double wall = 0; // median ms
    double cpu = 0;  // ms per start, until killed once mapped
    double serverCpu = 0;
};

ReferenceFigures startPavucontrol(DesktopDisplay& observer, int rounds) {
    std::vector<double> times;
    const pid_t server = desktopbench::serverPid();
    const double cpuStart = childrenCpuMillis(), serverStart = processCpuMillis(server);
    for (int round = 0; round < rounds; ++round) {
        observer.drain();
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice());
        const auto start = Clock::now();
        process.start(QStringLiteral("pavucontrol"), {});
        if (observer.waitForMap(std::chrono::seconds(10), false)) times.push_back(msSince(start));
        process.kill();
        process.waitForFinished();
    }
    return {median(times), (childrenCpuMillis() - cpuStart) / rounds,
            (processCpuMillis(server) - serverStart) / rounds};
}

} // namespace

int main(int argc, char** argv) {
    desktopbench::runUnderDesktop(argc, argv);
    QGuiApplication app(argc, argv);

    QTemporaryDir folder;
    const QString tone = folder.filePath(QStringLiteral("tone.wav"));
    QProcess::execute(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                       QStringLiteral("-c"), QStringLiteral("2"), tone, QStringLiteral("synth"),
                       QStringLiteral("600"), QStringLiteral("sine"), QStringLiteral("440"),
                       QStringLiteral("vol"), QStringLiteral("0.1")});
    Players players(tone);

    // The real program with the sound module on and no notch islands.
    auto program = std::make_unique<DesktopProgram>(
        R"("feature.sound.enabled": true, "feature.notch.enabled": false)", nullptr, true);
    QThread::sleep(4); // start-up is not what is measured

    DesktopDisplay observer;
    for (const int rows : {0, 8, 30}) {
        players.resize(rows);
        if (!waitForStreams(rows)) std::printf("only %d of %d streams playing\n", sinkInputCount(), rows);
        QThread::sleep(1); // each stream's owner is up and named
        const PanelFigures panel = openPanels(observer, program->pid(), 15);
        const ReferenceFigures pavucontrol = startPavucontrol(observer, 10);
        const double ours = median(panel.openings);
        std::printf(
            "mixer panel, %2d rows (%d px high): %.1f ms (median of %zu; first %.1f), CPU %.1f ms, X %.1f "
            "ms | pavucontrol to mapped: %.1f ms, CPU %.1f ms, X %.1f ms | %.1fx faster (goal: under 50 "
            "ms, at least 10x)\n",
            rows, panel.height, ours, panel.openings.size(), panel.first, panel.programCpu, panel.serverCpu,
            pavucontrol.wall, pavucontrol.cpu, pavucontrol.serverCpu,
            ours > 0 ? pavucontrol.wall / ours : 0.0);
    }
    program.reset();

    // The mixer's refresh in this process over 50 playing programs.
    constexpr int streams = 50;
    players.resize(streams);
    if (!waitForStreams(streams)) std::printf("only %d of %d streams playing\n", sinkInputCount(), streams);
    QtScheduler scheduler;
    Defaults defaults;
    PulseAudioSystem audio(scheduler);
    PulseAudioRouting routing;
    XdgApplications applications;
    AppVolumeMixer mixer({defaults, audio, routing, applications, scheduler, std::int32_t(::getpid())});
    QElapsedTimer waited;
    waited.start();
    while (mixer.apps().size() < std::size_t(streams) && waited.elapsed() < 30000) {
        QThread::msleep(100);
        mixer.refreshApps();
    }
    std::vector<double> refresh, refreshCpu;
    for (int i = 0; i < 50; ++i) {
        const auto start = Clock::now();
        const double cpuStart = ownCpuMillis();
        mixer.refreshApps();
        refresh.push_back(msSince(start));
        refreshCpu.push_back(ownCpuMillis() - cpuStart);
    }
    std::vector<double> pactl;
    const double pactlCpuStart = childrenCpuMillis();
    for (int i = 0; i < 20; ++i) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        const auto start = Clock::now();
        process.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        process.waitForFinished();
        pactl.push_back(msSince(start));
    }
    const double pactlCpu = (childrenCpuMillis() - pactlCpuStart) / 20;
    std::printf("mixer refresh, %zu rows of %d streams: %.2f ms (median of 50), CPU %.2f ms | pactl list "
                "sink-inputs: %.2f ms (median of 20), CPU %.2f ms | ratio %.2f (goal: below 1)\n",
                mixer.apps().size(), streams, median(refresh), median(refreshCpu), median(pactl), pactlCpu,
                median(refresh) / median(pactl));
    return 0;
}
