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

#include "Features/Sound/AppVolumeMixer.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Platform/Linux/XdgApplications.h"
#include "Support/Defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace kuvo;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double millis(const timeval& time) {
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

double childrenCpuMillis() {
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return millis(children.ru_utime) + millis(children.ru_stime);
}

double ownCpuMillis() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// CPU milliseconds a process has used, from /proc (in clock ticks: fine over many rounds only).
double cpuMillis(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// A connection of the bench's own that sees top-level windows map and unmap and sends XTest keys.
class Observer {
public:
    Observer() : c_(xcb_connect(nullptr, nullptr)), symbols_(xcb_key_symbols_alloc(c_)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }
    ~Observer() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(c_);
    }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    // The X server's process, as the socket's peer.
    qint64 serverPid() const {
        ucred peer{};
        socklen_t size = sizeof peer;
        return getsockopt(xcb_get_file_descriptor(c_), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? peer.pid
                                                                                                   : 0;
    }
    void keys(const std::vector<xcb_keysym_t>& held, xcb_keysym_t key) {
        for (const xcb_keysym_t symbol : held)
            send(symbol, true);
        send(key, true);
        send(key, false);
        for (auto symbol = held.rbegin(); symbol != held.rend(); ++symbol)
            send(*symbol, false);
        xcb_flush(c_);
    }
    void drain() {
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }
    // The next top-level window mapped within `bound`: override-redirect ones only, or any.
    std::optional<xcb_window_t> waitForMap(std::chrono::milliseconds bound, bool overrideRedirectOnly) {
        std::optional<xcb_window_t> mapped;
        waitFor(bound, [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (map.override_redirect || !overrideRedirectOnly) mapped = map.window;
            return mapped.has_value();
        });
        return mapped;
    }
    bool waitForUnmap(xcb_window_t window, std::chrono::milliseconds bound) {
        return waitFor(bound, [&](const xcb_generic_event_t& event) {
            return (event.response_type & 0x7f) == XCB_UNMAP_NOTIFY &&
                   reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window == window;
        });
    }
    // Whether the window shows more than a few colours on every eighth row: text and controls drawn.
    bool drawn(xcb_window_t window) {
        auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        if (!geometry) return false;
        const std::uint16_t width = geometry->width, height = geometry->height;
        std::free(geometry);
        std::set<std::uint32_t> seen;
        for (std::uint16_t y = 0; y < height && seen.size() <= 8; y += 8) {
            auto* image = xcb_get_image_reply(
                c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, std::int16_t(y), width, 1, ~0u),
                nullptr);
            if (!image) return false;
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
            const int count = xcb_get_image_data_length(image) / 4;
            for (int k = 0; k < count && seen.size() <= 8; ++k)
                seen.insert(pixels[k] & 0xffffffu);
            std::free(image);
        }
        return seen.size() > 8;
    }
    int height(xcb_window_t window) {
        auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        const int result = geometry ? geometry->height : 0;
        std::free(geometry);
        return result;
    }

private:
    void send(xcb_keysym_t symbol, bool press) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, symbol);
        if (!codes) return;
        xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, XCB_NONE,
                            0, 0, 0);
        std::free(codes);
    }
    // Reads events until `wanted` takes one or `bound` passes.
    template <class Wanted> bool waitFor(std::chrono::milliseconds bound, Wanted wanted) {
        const auto deadline = Clock::now() + bound;
        while (Clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(c_);
            if (!event) {
                usleep(200);
                continue;
            }
            const bool taken = wanted(*event);
            std::free(event);
            if (taken) return true;
        }
        return false;
    }

    xcb_connection_t* c_;
    xcb_key_symbols_t* symbols_;
};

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

PanelFigures openPanels(Observer& observer, qint64 program, int rounds) {
    PanelFigures figures;
    const qint64 server = observer.serverPid();
    const double programStart = cpuMillis(program), serverStart = cpuMillis(server);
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
        while (!observer.drawn(*panel) && msSince(start) < 5000)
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
    figures.programCpu = (cpuMillis(program) - programStart) / rounds;
    figures.serverCpu = (cpuMillis(server) - serverStart) / rounds;
    return figures;
}

struct ReferenceFigures {
    double wall = 0; // median ms
    double cpu = 0;  // ms per start, until killed once mapped
    double serverCpu = 0;
};

ReferenceFigures startPavucontrol(Observer& observer, int rounds) {
    std::vector<double> times;
    const qint64 server = observer.serverPid();
    const double cpuStart = childrenCpuMillis(), serverStart = cpuMillis(server);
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
            (cpuMillis(server) - serverStart) / rounds};
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        const std::string desktop = KUVO_SOURCE_DIR "/scripts/with-desktop";
        std::vector<char*> arguments{const_cast<char*>(desktop.c_str()), argv[0]};
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execv(desktop.c_str(), arguments.data());
        std::perror("with-desktop");
        return 1;
    }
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
    QDir().mkpath(folder.filePath(QStringLiteral("home/.config/com.kelvorand.kuvo.control")));
    {
        QFile settings(folder.filePath(
            QStringLiteral("home/.config/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json")));
        settings.open(QIODevice::WriteOnly);
        settings.write(
            R"({"didFinishOnboarding": true, "feature.sound.enabled": true, "feature.notch.enabled": false})");
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("home/.config")));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KUVO_EXECUTABLE), {});
    QThread::sleep(4); // start-up is not what is measured

    Observer observer;
    for (const int rows : {0, 8, 30}) {
        players.resize(rows);
        if (!waitForStreams(rows)) std::printf("only %d of %d streams playing\n", sinkInputCount(), rows);
        QThread::sleep(1); // each stream's owner is up and named
        const PanelFigures panel = openPanels(observer, program.processId(), 15);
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
    program.terminate();
    program.waitForFinished(10000);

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
