// The sound module on the sound server of a virtual desktop, in Release, each against its reference in the
// same run:
//   - the mixer panel: from the XTest press of its shortcut in the real program until its window is mapped
//     and drawn, with 0, 8 and 30 programs playing (paplay tones with application ids of their own),
//     median of 15. Cold: the first opening (which makes the panel) against `pavucontrol` from its start
//     until its window is mapped, median of 10; warm: the later openings against a running pavucontrol,
//     minimised, raised as a task bar raises it, median of 10; with the same programs playing. Goal: all
//     openings (the first included) under 50 ms and at least 10 times faster than pavucontrol started;
//   - one refresh's read of the streams over 50 playing programs (the server's stream list asked, answered
//     and parsed, each owner named; the mixer's grouping after it is not in the figure), median of 50,
//     against `pactl list sink-inputs` less its start (`pactl info`), medians of 20. Goal: faster.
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
#include "ProgramRun.h"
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A message to the window manager about `window`, as a pager or a task bar sends it.
void askWindowManager(DesktopDisplay& display, xcb_window_t window, const char* type, std::uint32_t first) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(display.connection(), type);
    message.data.data32[0] = first;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(display.connection(), 0, display.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    display.flush();
}

// pavucontrol already running, its window minimised, raised as a task bar raises it: from the request to
// its window mapped. The warm counterpart of our resident panel.
ReferenceFigures raisePavucontrol(DesktopDisplay& observer, int rounds) {
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    observer.drain();
    process.start(QStringLiteral("pavucontrol"), {});
    if (!observer.waitForMap(std::chrono::seconds(10), false)) return {};
    QProcess search;
    // Its shown window: the first of its windows is an unmapped group leader, which the window manager
    // neither minimises nor raises.
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(process.processId())});
    search.waitForFinished(10000);
    const xcb_window_t window = search.readAllStandardOutput().trimmed().split('\n').value(0).toUInt();
    std::vector<double> times;
    if (window != 0)
        for (int round = 0; round < rounds; ++round) {
            observer.drain();
            askWindowManager(observer, window, "WM_CHANGE_STATE", 3); // IconicState
            observer.waitFor(std::chrono::seconds(5), [](const xcb_generic_event_t& event) {
                return (event.response_type & 0x7f) == XCB_UNMAP_NOTIFY;
            });
            QThread::msleep(100); // settled; not measured
            observer.drain();
            const auto start = Clock::now();
            askWindowManager(observer, window, "_NET_ACTIVE_WINDOW", 2); // from a pager
            if (observer.waitForMap(std::chrono::seconds(5), false)) times.push_back(msSince(start));
        }
    process.kill();
    process.waitForFinished();
    return {median(times), 0, 0};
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
        const ReferenceFigures raised = raisePavucontrol(observer, 10);
        std::vector<double> all = panel.openings;
        all.push_back(panel.first);
        const double slowest = *std::ranges::max_element(all);
        // Cold: our first opening (the panel made on the press, in the running program) against pavucontrol
        // started; warm: our later openings against a running pavucontrol raised.
        std::printf(
            "mixer panel, %2d rows (%d px high): cold, first opening %.1f ms against pavucontrol "
            "started to mapped %.1f ms: %.1fx faster; warm, %.1f ms (median of %zu) against a running "
            "pavucontrol raised %.1f ms: %.1fx; slowest of all %zu openings %.1f ms (goal: every opening "
            "under 50 ms, the first at least 10x faster than pavucontrol started: %s)\n",
            rows, panel.height, panel.first, pavucontrol.wall,
            panel.first > 0 ? pavucontrol.wall / panel.first : 0.0, median(panel.openings),
            panel.openings.size(), raised.wall,
            median(panel.openings) > 0 ? raised.wall / median(panel.openings) : 0.0, all.size(), slowest,
            slowest < 50 && pavucontrol.wall >= 10 * panel.first ? "met" : "MISSED");
        std::printf(
            "  CPU per opening: the program %.1f ms, X %.1f ms | per pavucontrol start: %.1f ms, X %.1f "
            "ms\n",
            panel.programCpu, panel.serverCpu, pavucontrol.cpu, pavucontrol.serverCpu);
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
    // The server's answers come through the event loop.
    while (mixer.apps().size() < std::size_t(streams) && waited.elapsed() < 30000) {
        mixer.refreshApps();
        QThread::msleep(50);
        QCoreApplication::processEvents();
    }
    // A refresh is the mixer's read of the streams: asked of the server, answered and parsed, timed to its
    // answer (the mixer's grouping of the rows after it is not in the figure).
    std::vector<double> refresh, refreshCpu;
    for (int i = 0; i < 50; ++i) {
        QObject receiver;
        bool answered = false;
        const auto start = Clock::now();
        const double cpuStart = ownCpuMillis();
        routing.readStreams(&receiver, [&](std::vector<AudioRouting::Stream>) { answered = true; });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        refresh.push_back(msSince(start));
        refreshCpu.push_back(ownCpuMillis() - cpuStart);
    }
    // pactl's listing, and its start: `pactl info`, which connects to the server and asks one question.
    std::vector<double> pactl, pactlStart;
    const double pactlCpuStart = childrenCpuMillis();
    for (int i = 0; i < 20; ++i) {
        pactl.push_back(programrun::runMs({"pactl", "list", "sink-inputs"}));
        pactlStart.push_back(programrun::runMs({"pactl", "info"}));
    }
    const double pactlCpu = (childrenCpuMillis() - pactlCpuStart) / 20;
    const double listing = median(pactl) - median(pactlStart);
    std::printf("mixer refresh, %zu rows of %d streams: like for like %.2f (goal: below 1, %s): ours %.2f ms "
                "(median of 50) against pactl list sink-inputs less pactl info, %.2f − %.2f = %.2f ms\n",
                mixer.apps().size(), streams, listing > 0 ? median(refresh) / listing : 0.0,
                listing > 0 && median(refresh) < listing ? "met" : "MISSED", median(refresh), median(pactl),
                median(pactlStart), listing);
    std::printf(
        "  context: whole pactl run ratio %.2f; CPU ours %.2f ms per refresh, pactl's two runs %.2f ms\n",
        median(refresh) / median(pactl), median(refreshCpu), pactlCpu);
    return 0;
}
