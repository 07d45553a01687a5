// The sound module on the sound server of a virtual desktop, in Release, each against its reference in the
// same run:
//   - the mixer panel: from the XTest press of its shortcut in the real program until its window is mapped
//     and drawn, with 0, 8 and 30 programs playing (paplay tones with application ids of their own),
//     median of 15. Cold: the first opening with that many rows (the program running, its panel made
//     ahead) against `pavucontrol` from its start until its window is mapped, median of 10; warm: the later
//     openings against a running pavucontrol, minimised, raised as a task bar raises it, median of 10; with
//     the same programs playing. Goal: all openings (the first included) under 50 ms and at least 10 times
//     faster than pavucontrol started;
//   - the mixer's refresh over 50 playing programs, which follows the server's events: one stream's volume
//     set by a client of the benchmark's own; one event's handling is from the server's answer to that
//     client (sent with the event) until the mixer on the main thread has taken the change in (the event,
//     the one stream asked for, its owner, the batch handed over and the rows made again), median of 50,
//     against `pactl list sink-inputs` less its start (`pactl info`), medians of 20. Goal: faster. The
//     whole way from the request is printed beside it. Beside it, the full listing a new connection makes
//     (connect, list, name every owner, hand over), median of 10, against the whole `pactl list sink-inputs`
//     run.
// Each figure's line leads with its like-for-like ratio, its goal and whether it is met, and the machine's
// load (the one-minute average). Beside the wall times, CPU times: the program's and pavucontrol's per
// opening, the X server's per opening, our process's and pactl's per refresh. On a loaded machine they are
// the steadier figures.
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
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <pulse/pulseaudio.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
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
using desktopbench::ms;
using desktopbench::msSince;
using desktopbench::ownCpuMillis;
using desktopbench::processCpuMillis;
using Clock = desktopbench::Clock;

namespace {

constexpr xcb_keysym_t controlL = 0xffe3, altL = 0xffe9, superL = 0xffeb, letterV = 0x0076, escape = 0xff1b;

// Tones on the second null sink, each with an application id of its own, for as long as the object lives.
// Started detached: children of ours would add three descriptors each to every wait of the event loop the
// mixer measured here runs on, which the program's own loop never has.
class Players {
public:
    explicit Players(const QString& tone) : tone_(tone) {}
    ~Players() { resize(0); }
    Players(const Players&) = delete;
    Players& operator=(const Players&) = delete;

    void resize(int count) {
        while (int(players_.size()) > count) {
            ::kill(pid_t(players_.back()), SIGKILL);
            players_.pop_back();
        }
        while (int(players_.size()) < count) {
            qint64 pid = 0;
            if (!QProcess::startDetached(
                    QStringLiteral("paplay"),
                    {QStringLiteral("--device=kuvo_test_b"),
                     QStringLiteral("--property=application.id=org.kuvo.bench%1").arg(players_.size()),
                     tone_},
                    QString(), &pid) ||
                pid <= 0)
                break;
            players_.push_back(pid);
        }
    }

private:
    QString tone_;
    std::vector<qint64> players_;
};

// A figure as printed with `decimals` places: its verdict never contradicts the figure beside it (0.996
// printed as 1.00 is not below 1).
double asPrinted(double figure, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(figure * scale) / scale;
}

// The one-minute load average, for the figures' context.
double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.readLine().split(' ').value(0).toDouble();
}

// A client of the benchmark's own on the sound server that sets streams' volumes without waiting.
class VolumeClient {
public:
    VolumeClient() : loop_(pa_threaded_mainloop_new()) {
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "kuvo bench volume");
        pa_context_set_state_callback(
            context_,
            [](pa_context*, void* loop) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
            },
            loop_);
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_start(loop_);
        pa_threaded_mainloop_lock(loop_);
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
               pa_context_get_state(context_) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(loop_);
        pa_threaded_mainloop_unlock(loop_);
    }
    ~VolumeClient() {
        pa_threaded_mainloop_lock(loop_);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }
    VolumeClient(const VolumeClient&) = delete;
    VolumeClient& operator=(const VolumeClient&) = delete;

    // Sets the volume; `answered()` is when the server's answer came, which it sends with the event.
    // With `thenList`, the client lists the streams as soon as the answer comes, as pactl's listing would
    // on a connection already open: `listed()` is when that listing ended.
    void set(std::uint32_t input, double fraction, bool thenList = false) {
        pa_cvolume volume;
        pa_cvolume_set(&volume, 2, pa_sw_volume_from_linear(fraction));
        pa_threaded_mainloop_lock(loop_);
        answered_.reset();
        listed_.reset();
        thenList_ = thenList;
        const auto done = [](pa_context* context, int, void* data) {
            auto* self = static_cast<VolumeClient*>(data);
            self->answered_ = Clock::now();
            if (!self->thenList_) return;
            const auto each = [](pa_context*, const pa_sink_input_info*, int eol, void* data) {
                if (eol != 0) static_cast<VolumeClient*>(data)->listed_ = Clock::now();
            };
            if (pa_operation* o = pa_context_get_sink_input_info_list(context, each, self))
                pa_operation_unref(o);
        };
        if (pa_operation* o = pa_context_set_sink_input_volume(context_, input, &volume, done, this))
            pa_operation_unref(o);
        pa_threaded_mainloop_unlock(loop_);
    }
    std::optional<Clock::time_point> answered() { return locked(answered_); }
    std::optional<Clock::time_point> listed() { return locked(listed_); }

private:
    std::optional<Clock::time_point> locked(const std::optional<Clock::time_point>& at) {
        pa_threaded_mainloop_lock(loop_);
        const auto copy = at;
        pa_threaded_mainloop_unlock(loop_);
        return copy;
    }

    std::optional<Clock::time_point> answered_, listed_;
    bool thenList_ = false;
    pa_threaded_mainloop* loop_;
    pa_context* context_;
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
        // Cold: our first opening (the panel made before the press, in the running program) against
        // pavucontrol started; warm: our later openings against a running pavucontrol raised.
        const double cold = pavucontrol.wall > 0 ? panel.first / pavucontrol.wall : 0.0;
        std::printf(
            "mixer panel, %2d rows, first opening: like for like %.3f of pavucontrol started (goal: "
            "at most 0.1, %s); slowest of all %zu openings %.1f ms (goal: under 50 ms, %s); load %.1f\n",
            rows, cold, cold > 0 && asPrinted(cold, 3) <= 0.1 ? "met" : "missed", all.size(), slowest,
            asPrinted(slowest, 1) < 50 ? "met" : "missed", loadAverage());
        std::printf(
            "  %d px high: first opening %.1f ms against pavucontrol started to mapped %.1f ms, %.1fx "
            "faster; warm, %.1f ms (median of %zu) against a running pavucontrol raised %.1f ms: %.1fx\n",
            panel.height, panel.first, pavucontrol.wall, cold > 0 ? 1 / cold : 0.0, median(panel.openings),
            panel.openings.size(), raised.wall,
            median(panel.openings) > 0 ? raised.wall / median(panel.openings) : 0.0);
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
    mixer.start();
    QElapsedTimer waited;
    waited.start();
    while (mixer.apps().size() < std::size_t(streams) && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // One event: a stream's volume set by another client, until the mixer has taken the change in. This
    // slot is connected after the mixer's, so when it runs the mixer is done with the batch.
    std::optional<std::uint32_t> awaited;
    bool arrived = false;
    QObject::connect(&routing, &AudioRouting::streamsChanged,
                     [&](const AudioRouting::StreamChanges& changes) {
                         if (awaited && std::ranges::find(changes.changed, *awaited,
                                                          &AudioRouting::Stream::id) != changes.changed.end())
                             arrived = true;
                     });
    const std::vector<AudioRouting::Stream> known = routing.streams();
    std::vector<double> refresh, whole, afterChange;
    double refreshCpu = 0;
    if (!known.empty()) {
        VolumeClient client;
        const double cpuStart = ownCpuMillis();
        for (int i = 0; i < 50; ++i) {
            awaited = known[std::size_t(i) % known.size()].id;
            arrived = false;
            const auto start = Clock::now();
            client.set(*awaited, i % 2 ? 0.5 : 0.6);
            while (!arrived && msSince(start) < 5000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            if (!arrived) continue;
            const auto done = Clock::now();
            whole.push_back(ms(done - start));
            const auto answered = client.answered().value_or(start);
            refresh.push_back(answered < done ? ms(done - answered) : 0.0);
        }
        // In clock ticks: over all the events, not per event.
        refreshCpu = (ownCpuMillis() - cpuStart) / 50;
        // The server's listing in the state the event finds it in (a volume just set, the streams being
        // mixed again): listed at the answer on an open connection, as pactl's listing less its start.
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            client.set(known[std::size_t(i) % known.size()].id, i % 2 ? 0.5 : 0.6, true);
            while (!client.listed() && msSince(start) < 5000)
                QThread::usleep(100);
            const auto answered = client.answered(), listed = client.listed();
            if (answered && listed) afterChange.push_back(ms(*listed - *answered));
            // The mixer takes that change in too: not measured.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    // The full listing of a new connection, as at the program's start and after a reconnection.
    std::vector<double> full;
    std::size_t fullCount = 0;
    for (int i = 0; i < 10; ++i) {
        const auto start = Clock::now();
        PulseAudioRouting fresh;
        QObject receiver;
        std::optional<std::size_t> listed;
        fresh.readStreams(&receiver, [&](std::vector<AudioRouting::Stream> list) { listed = list.size(); });
        while (!listed && msSince(start) < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (!listed) continue;
        full.push_back(msSince(start));
        fullCount = *listed;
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
    const double ratio = listing > 0 && !refresh.empty() ? median(refresh) / listing : 0.0;
    std::printf(
        "mixer refresh, one event over %zu rows of %d streams: like for like %.2f (goal: below 1, %s); "
        "load %.1f\n",
        mixer.apps().size(), streams, ratio, ratio > 0 && asPrinted(ratio, 2) < 1 ? "met" : "missed",
        loadAverage());
    std::printf(
        "  from the server's answer to the mixer having taken the change in: %.2f ms (median of %zu; from "
        "the request %.2f ms) against pactl list sink-inputs less pactl info, %.2f − %.2f = %.2f ms\n",
        median(refresh), refresh.size(), median(whole), median(pactl), median(pactlStart), listing);
    std::printf(
        "  beside it, the full listing of a new connection (connect, list %zu streams, name their "
        "owners): %.2f ms (median of %zu) against the whole pactl list sink-inputs run %.2f ms: %.2f\n",
        fullCount, median(full), full.size(), median(pactl),
        median(pactl) > 0 ? median(full) / median(pactl) : 0.0);
    const double sameState = median(afterChange) > 0 ? median(refresh) / median(afterChange) : 0.0;
    std::printf(
        "  in the same state of the server (a volume just set): the listing asked at the answer on an open "
        "connection %.2f ms (median of %zu): %.2f\n",
        median(afterChange), afterChange.size(), sameState);
    std::printf("  CPU ours %.2f ms per event (over 50), pactl's two runs %.2f ms\n", refreshCpu, pactlCpu);
    return 0;
}
