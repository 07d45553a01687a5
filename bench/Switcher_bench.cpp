// The window switcher on a virtual desktop of 50 xmessage windows, in Release:
//   - open to first frame: from the XTest Super+Tab press until the real program's panel is mapped and its
//     grid drawn, median of 20, against `rofi -show window` from its start until its window is mapped,
//     median of 20, in the same run;
//   - enumerating the 50 windows (all the grid shows) against `wmctrl -l -p -G -x`, medians of 20;
//   - previews of the 50 windows complete (the Composite backend, median of 5), and the program's resident
//     memory before, at its peak during and after a session with previews.
// Without a display it runs itself again under scripts/with-desktop.

#include "Features/WindowSwitcher/WindowEnumerator.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XCompositeScreenCapture.h"
#include "Platform/Linux/XConnection.h"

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
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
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

// A connection of the bench's own that sees top-level windows map and unmap and sends XTest keys.
class Observer {
public:
    Observer() : c_(xcb_connect(nullptr, nullptr)), symbols_(xcb_key_symbols_alloc(c_)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }
    ~Observer() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(c_);
    }

    void key(xcb_keysym_t keysym, bool press) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        if (!codes) return;
        xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, XCB_NONE,
                            0, 0, 0);
        std::free(codes);
        xcb_flush(c_);
    }
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }
    // The next override-redirect top-level window mapped within `bound`.
    std::optional<xcb_window_t> waitForMap(std::chrono::milliseconds bound) {
        std::optional<xcb_window_t> mapped;
        waitFor(bound, [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (map.override_redirect) mapped = map.window;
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
    // Whether a row across the first cells shows more than the panel's fill: the grid is drawn.
    bool drawn(xcb_window_t window) {
        const auto geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        if (!geometry) return false;
        const std::uint16_t width = geometry->width;
        std::free(geometry);
        auto* image = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 118, width, 1, ~0u), nullptr);
        if (!image) return false;
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
        const int count = xcb_get_image_data_length(image) / 4;
        std::set<std::uint32_t> seen;
        for (int k = 0; k < count && seen.size() <= 4; ++k)
            seen.insert(pixels[k]);
        const bool result = seen.size() > 4;
        std::free(image);
        return result;
    }

private:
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
    xcb_window_t root_ = XCB_NONE;
};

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

double childrenCpuMillis() {
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return double(children.ru_utime.tv_sec + children.ru_stime.tv_sec) * 1e3 +
           double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e3;
}

double residentMegabytes(qint64 pid) {
    return statusMegabytes(pid);
}

struct ResidentParts {
    double anon = 0, file = 0, shmem = 0;
};

// CPU milliseconds a process has used, from /proc (in clock ticks: fine over many sessions only).
double cpuMillis(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// The X server's process, as the socket's peer.
qint64 serverPid() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = !xcb_connection_has_error(c) &&
                       getsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    xcb_disconnect(c);
    return known ? peer.pid : 0;
}

ResidentParts residentParts(qint64 pid) {
    return {statusMegabytes(pid, "RssAnon"), statusMegabytes(pid, "RssFile"),
            statusMegabytes(pid, "RssShmem")};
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

    // Enumeration against wmctrl.
    std::vector<double> enumerate, wmctrl;
    for (int i = 0; i < 20; ++i) {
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
    std::printf("enumerate 50 windows: %.2f ms (median of 20); wmctrl -l -p -G -x: %.2f ms; ratio %.2f\n",
                median(enumerate), median(wmctrl), median(enumerate) / median(wmctrl));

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
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral(".config/com.kelvorand.kuvo.control")));
    {
        QFile settings(home.filePath(
            QStringLiteral(".config/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json")));
        settings.open(QIODevice::WriteOnly);
        settings.write(R"({"didFinishOnboarding": true, "feature.notch.enabled": false})");
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KUVO_EXECUTABLE), {});
    QThread::sleep(4); // start-up is not what is measured

    Observer observer;
    std::vector<double> opening;
    // The program's and the X server's CPU over the sessions: the load-independent side of the opening.
    const qint64 server = serverPid();
    const double programCpuStart = cpuMillis(program.processId());
    const double serverCpuStart = cpuMillis(server);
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
            measured->second.before = residentMegabytes(program.processId());
            measured->second.partsBefore = residentParts(program.processId());
        }
        observer.drain();
        const auto start = Clock::now();
        observer.key(superL, true);
        observer.key(tabKey, true);
        observer.key(tabKey, false);
        const auto panel = observer.waitForMap(std::chrono::seconds(5));
        if (!panel) {
            std::printf("no panel on press %d\n", i);
            observer.key(superL, false);
            QThread::msleep(500);
            continue;
        }
        while (!observer.drawn(*panel) && msSince(start) < 5000)
            usleep(200);
        opening.push_back(msSince(start));
        if (measured != footprints.end()) {
            const auto sampling = Clock::now();
            while (msSince(sampling) < 1000) {
                measured->second.peak =
                    std::max(measured->second.peak, residentMegabytes(program.processId()));
                QThread::msleep(20);
            }
        }
        observer.key(superL, false);
        observer.waitForUnmap(*panel, std::chrono::seconds(5));
        if (measured != footprints.end()) {
            QThread::sleep(1);
            measured->second.after = residentMegabytes(program.processId());
            measured->second.partsAfter = residentParts(program.processId());
        }
    }

    const double programCpu = (cpuMillis(program.processId()) - programCpuStart) / 20;
    const double serverCpu = (cpuMillis(server) - serverCpuStart) / 20;

    std::vector<double> rofi;
    const double rofiCpuStart = childrenCpuMillis();
    const double rofiServerStart = cpuMillis(server);
    for (int i = 0; i < 20; ++i) {
        observer.drain();
        QProcess process;
        const auto start = Clock::now();
        process.start(QStringLiteral("rofi"), {QStringLiteral("-show"), QStringLiteral("window")});
        const auto mapped = observer.waitForMap(std::chrono::seconds(5));
        if (mapped) rofi.push_back(msSince(start));
        process.kill();
        process.waitForFinished();
    }
    const double rofiCpu = (childrenCpuMillis() - rofiCpuStart) / 20;
    const double rofiServer = (cpuMillis(server) - rofiServerStart) / 20;
    std::printf(
        "CPU per session: the program %.1f ms, the X server %.1f ms; per rofi start: rofi %.1f ms (until "
        "killed), the X server %.1f ms\n",
        programCpu, serverCpu, rofiCpu, rofiServer);
    std::printf("open to first frame with 50 windows: %.1f ms (median of %zu); rofi -show window: %.1f ms "
                "(median of %zu); ratio %.2f\n",
                median(opening), opening.size(), median(rofi), rofi.size(),
                rofi.empty() ? 0.0 : median(opening) / median(rofi));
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

    program.terminate();
    program.waitForFinished(10000);
    for (auto& message : messages)
        message->kill();
    for (auto& message : messages)
        message->waitForFinished();
    return 0;
}
