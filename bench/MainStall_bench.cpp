// The real program's main thread while the services it talks to hang, on the virtual desktop of
// scripts/with-desktop:
//   scripts/with-desktop build-bench/bench/bench_main_stall_desktop
// The program runs with every module on and its loop probe (KUVO_LOOP_PROBE): a 5 ms timer whose lateness
// it logs. Each case below is the worst lateness while, in turn:
//   Idle        nothing happens (the floor of this machine), 3 s
//   Sound       PulseAudio is stopped (SIGSTOP) for 5 s across the mixer's stream refreshes (an applied
//               volume refreshes them every 5 s, so the wait holds two)
//   Sound start PulseAudio is stopped for 5 s while, in the mixer panel, a playing program's volume is set
//               for the first time (Tab and Home on each program's slider): the mix engine starts again
//   KeepAwake   logind's and the screen saver's mocks are stopped for 10 s and keep awake is started from
//               the command bar (the same call as the status menu's)
//   Brightness  logind's mock is stopped for 2 s and the brightness key is pressed
//   Paste       a clipboard owner that never answers, pasted into the command bar, 6 s
//   Sensor      the settings window on the performance page, whose sampler reads every temperature
//               sensor; one sensor's file (under KUVO_SYSTEM_ROOT) stops answering for 6 s
//   Desktop icons  the desktop icons are hidden from the command bar while the settings service
//               (dconf-service, behind GSettings on a desktop that has the setting) is stopped, 6 s
//   Power start the program is started again while UPower's mock is stopped: how much longer its main
//               thread is held before its loop first runs than at the first start, with UPower answering
// Goal for each: at most 50 ms (16.7 ms where the work is ours alone).
#include "DesktopDisplay.h"
#include "DesktopProgram.h"

#include <benchmark/benchmark.h>

#include <X11/XF86keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace desktopbench;

constexpr xcb_keysym_t altL = 0xffe9, controlL = 0xffe3, superL = 0xffeb, space = 0x0020, letterV = 0x0076,
                       enter = 0xff0d, escape = 0xff1b, tab = 0xff09, home = 0xff50;
constexpr double goalMs = 50;

std::string runtimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return dir ? dir : "";
}

// This desktop's PulseAudio: the one that runs with our runtime folder (other desktops may run theirs).
pid_t pulsePid() {
    const std::string wanted = "XDG_RUNTIME_DIR=" + runtimeDir();
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    while (const dirent* entry = ::readdir(proc.get())) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (!std::getline(comm, name) || name != "pulseaudio") continue;
        std::ifstream environ("/proc/" + std::to_string(pid) + "/environ");
        std::string each;
        while (std::getline(environ, each, '\0'))
            if (each == wanted) return pid;
    }
    return 0;
}

// A process of this bench, stopped and continued by signal, ended with it.
class Service {
public:
    explicit Service(const std::vector<std::string>& command,
                     const std::vector<std::string>& environment = {})
        : pid_(spawn(command, environment)) {}
    ~Service() {
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    void pause() const { ::kill(pid_, SIGSTOP); }
    void resume() const { ::kill(pid_, SIGCONT); }

private:
    pid_t pid_ = 0;
};

// A dbusmock service of its own.
std::vector<std::string> dbusmock(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/bin/python3", "-m", "dbusmock"});
    return arguments;
}

int python(const std::string& body) {
    return run({"/usr/bin/python3", "-c",
                "import dbus, time\nsystem = dbus.SystemBus()\nsession = dbus.SessionBus()\n" + body});
}

bool waitForName(const std::string& bus, const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        if (python("b = " + bus + "\nassert b.name_has_owner('" + name + "')\n") == 0) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// A backlight under a sysfs tree of its own, at 500 of 1000.
std::string makeBacklight() {
    char folder[] = "/tmp/kuvo-stall-sys-XXXXXX";
    if (!::mkdtemp(folder)) fail("no sysfs folder");
    const std::string device = std::string(folder) + "/class/backlight/panel";
    if (run({"mkdir", "-p", device}) != 0) fail("no backlight folder");
    std::ofstream(device + "/type") << "firmware";
    std::ofstream(device + "/max_brightness") << "1000";
    std::ofstream(device + "/brightness") << "500";
    return folder;
}

// A system tree whose /proc and /sys are the machine's, but for one temperature sensor of its own; the
// sensor's input file.
std::string makeSystemRoot(std::string& sensor) {
    char folder[] = "/tmp/kuvo-stall-root-XXXXXX";
    if (!::mkdtemp(folder)) fail("no system root");
    const std::string root = folder;
    const auto linkAllBut = [](const std::string& from, const std::string& to, const std::string& except) {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(from.c_str()), ::closedir);
        if (!dir) fail("no " + from);
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || name == except) continue;
            if (::symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0) fail("no link");
        }
    };
    const std::string chip = root + "/sys/class/hwmon/hwmon0";
    if (::symlink("/proc", (root + "/proc").c_str()) != 0 || run({"mkdir", "-p", chip}) != 0)
        fail("no system tree");
    linkAllBut("/sys", root + "/sys", "class");
    linkAllBut("/sys/class", root + "/sys/class", "hwmon");
    std::ofstream(chip + "/name") << "k10temp\n";
    sensor = chip + "/temp1_input";
    std::ofstream(sensor) << "45000\n";
    return root;
}

// The sensor's file becomes a pipe nobody writes: a driver that does not answer.
void stopSensor(const std::string& sensor) {
    const std::string pipe = sensor + ".pipe";
    if (::mkfifo(pipe.c_str(), 0600) != 0 || ::rename(pipe.c_str(), sensor.c_str()) != 0) fail("no pipe");
}

// The driver answers the reading that waits (if one does) and is a plain file again.
void answerSensor(const std::string& sensor) {
    int writer = -1;
    for (int i = 0; i < 20 && writer < 0; ++i)
        if ((writer = ::open(sensor.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
            std::this_thread::sleep_for(100ms);
    const std::string file = sensor + ".file";
    std::ofstream(file) << "45000\n";
    if (::rename(file.c_str(), sensor.c_str()) != 0) fail("no sensor file");
    if (writer >= 0) {
        if (::write(writer, "45000\n", 6) != 6) fail("the waiting reading got nothing");
        ::close(writer);
    }
}

// The probe's lines: steady-clock ns and lateness µs.
class Probe {
public:
    Probe() {
        char path[] = "/tmp/kuvo-stall-probe-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0) fail("no probe file");
        ::close(fd);
        path_ = path;
    }
    ~Probe() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

    // The worst lateness logged between `from` and `to`, in ms.
    double worst(Clock::time_point from, Clock::time_point to) const {
        std::ifstream file(path_);
        long long at = 0, late = 0;
        double worst = 0;
        while (file >> at >> late)
            if (at >= ns(from) && at <= ns(to)) worst = std::max(worst, late / 1000.0);
        return worst;
    }
    // The lateness of the first tick logged after `from`, in ms: for a program started then, how long
    // its start held the main thread before the loop ran.
    double first(Clock::time_point from) const {
        std::ifstream file(path_);
        long long at = 0, late = 0;
        while (file >> at >> late)
            if (at >= ns(from)) return late / 1000.0;
        return 0;
    }

private:
    static long long ns(Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }
    std::string path_;
};

// A GSettings schema folder with the key a MATE desktop hides its icons with.
std::string makeIconSchemas() {
    char folder[] = "/tmp/kuvo-stall-schemas-XXXXXX";
    if (!::mkdtemp(folder)) fail("no schema folder");
    std::ofstream(std::string(folder) + "/org.mate.background.gschema.xml")
        << "<schemalist><schema id='org.mate.background' path='/org/mate/desktop/background/'>"
           "<key name='show-desktop-icons' type='b'><default>true</default></key></schema></schemalist>\n";
    if (run({"glib-compile-schemas", folder}) != 0) fail("the schema did not compile");
    return folder;
}

std::map<std::string, double> figures;

void report(const std::string& name, double worst, double goal) {
    figures[name] = worst;
    std::printf("%-13s worst lateness of the 5 ms timer: %8.1f ms (goal at most %.1f ms: %s)\n", name.c_str(),
                worst, goal, worst <= goal ? "met" : "missed");
}

void BM_MainStall(benchmark::State& state) {
    const Service logind(dbusmock({"--system", "--template", "logind"}));
    const Service screenSaver(dbusmock(
        {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"}));
    if (!waitForName("system", "org.freedesktop.login1")) fail("logind's mock did not start");
    if (!waitForName("session", "org.freedesktop.ScreenSaver")) fail("the screen saver's mock did not start");
    const Service upower(dbusmock({"--system", "--template", "upower"}));
    if (!waitForName("system", "org.freedesktop.UPower")) fail("UPower's mock did not start");
    const std::string sys = makeBacklight();
    if (python("m = dbus.Interface(system.get_object('org.freedesktop.login1', '/org/freedesktop/login1'),"
               " 'org.freedesktop.DBus.Mock')\n"
               "m.AddSession('auto', 'seat0', dbus.UInt32(1000), 'kuvo', True)\n"
               "s = dbus.Interface(system.get_object('org.freedesktop.login1',"
               " '/org/freedesktop/login1/session/auto'), 'org.freedesktop.DBus.Mock')\n"
               "s.AddMethod('org.freedesktop.login1.Session', 'SetBrightness', 'ssu', '',"
               " \"open('" +
               sys +
               "/class/backlight/' + args[1] + '/brightness', 'w').write(str(args[2]))\")\n"
               "v = dbus.Interface(session.get_object('org.freedesktop.ScreenSaver', "
               "'/org/freedesktop/ScreenSaver'),"
               " 'org.freedesktop.DBus.Mock')\n"
               "v.AddMethod('org.freedesktop.ScreenSaver', 'Inhibit', 'ss', 'u', 'ret = dbus.UInt32(7)')\n"
               "v.AddMethod('org.freedesktop.ScreenSaver', 'UnInhibit', 'u', '', '')\n") != 0)
        fail("the mocks could not be set up");
    const pid_t pulse = pulsePid();
    if (pulse == 0) fail("no PulseAudio of this desktop");

    std::string sensor;
    const std::string systemRoot = makeSystemRoot(sensor);

    Probe probe;
    ::setenv("KUVO_LOOP_PROBE", probe.path().c_str(), 1);
    ::setenv("KUVO_SYSFS_ROOT", sys.c_str(), 1);
    ::setenv("KUVO_SYSTEM_ROOT", systemRoot.c_str(), 1);
    // A desktop with a setting for its icons, kept by the settings service as on a real session.
    const std::string schemas = makeIconSchemas();
    ::setenv("XDG_CURRENT_DESKTOP", "MATE", 1);
    ::setenv("GSETTINGS_SCHEMA_DIR", schemas.c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "dconf", 1);
    std::string settings;
    for (const char* id :
         {"keepawake", "switcher", "notch", "snapping", "clipboard", "tools", "sound", "commandbar"})
        settings += std::string(settings.empty() ? "" : ", ") + "\"feature." + id + ".enabled\": true";
    // An applied volume keeps the mixer refreshing its streams.
    settings += ", \"sound.appVolumes\": {\"org.kuvo.stall\": 0.5}";
    // The settings window opens on the performance page, which samples at full detail.
    settings += ", \"kuvo.settings.lastPane\": \"performance\"";
    DesktopDisplay display;
    display.moveTo(960, 700);
    const auto firstStart = Clock::now();
    std::optional<DesktopProgram> program(std::in_place, settings);
    // It keeps the settings in the program's own home.
    const Service dconf({"/usr/libexec/dconf-service"}, program->environment());
    if (!waitForName("session", "ca.desrt.dconf")) fail("the settings service did not start");
    std::this_thread::sleep_for(8s); // every module started, the keys taken
    const double heldAnswering = probe.first(firstStart);
    // The command bar's first opening builds its panel: done before any case is timed.
    display.keys({altL}, space);
    std::this_thread::sleep_for(1s);
    display.keys({}, escape);
    std::this_thread::sleep_for(1s);
    display.keycode(XF86XK_MonBrightnessUp);
    const pid_t tone = spawn({"paplay", "--raw", "--property=application.id=org.kuvo.stall", "/dev/zero"});
    // A program with no volume of its own yet: listed after the first, whose name it shares.
    std::this_thread::sleep_for(1s);
    const pid_t untapped =
        spawn({"paplay", "--raw", "--property=application.id=org.kuvo.stall.start", "/dev/zero"});

    for (auto _ : state) {
        auto from = Clock::now();
        std::this_thread::sleep_for(3s);
        report("Idle", probe.worst(from, Clock::now()), 16.7);

        from = Clock::now();
        ::kill(pulse, SIGSTOP);
        std::this_thread::sleep_for(5s);
        ::kill(pulse, SIGCONT);
        std::this_thread::sleep_for(1s);
        report("Sound", probe.worst(from, Clock::now()), goalMs);

        // The panel's rows are read while the server answers; its first slider is the output's.
        display.keys({controlL, altL, superL}, letterV);
        std::this_thread::sleep_for(3s);
        from = Clock::now();
        ::kill(pulse, SIGSTOP);
        for (int row = 0; row < 2; ++row) {
            display.keys({}, tab);
            std::this_thread::sleep_for(300ms);
            display.keys({}, home);
            std::this_thread::sleep_for(300ms);
        }
        std::this_thread::sleep_for(5s - 1200ms);
        ::kill(pulse, SIGCONT);
        std::this_thread::sleep_for(1s);
        report("Sound start", probe.worst(from, Clock::now()), goalMs);
        display.keys({}, escape);
        std::this_thread::sleep_for(2s);

        from = Clock::now();
        logind.pause();
        screenSaver.pause();
        display.keys({altL}, space);
        std::this_thread::sleep_for(500ms);
        for (const char c : std::string("awake"))
            display.keys({}, static_cast<xcb_keysym_t>(c));
        std::this_thread::sleep_for(300ms);
        display.keys({}, enter);
        std::this_thread::sleep_for(10s);
        logind.resume();
        screenSaver.resume();
        std::this_thread::sleep_for(1s);
        report("KeepAwake", probe.worst(from, Clock::now()), goalMs);

        from = Clock::now();
        logind.pause();
        display.keys({}, XF86XK_MonBrightnessUp);
        std::this_thread::sleep_for(2s);
        logind.resume();
        std::this_thread::sleep_for(1s);
        report("Brightness", probe.worst(from, Clock::now()), goalMs);

        // The bench's own window takes the clipboard and never answers a request for it.
        xcb_connection_t* c = display.connection();
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, display.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
        if (!atom) fail("no CLIPBOARD atom");
        xcb_set_selection_owner(c, owner, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        display.sync();
        from = Clock::now();
        display.keys({altL}, space);
        std::this_thread::sleep_for(500ms);
        display.keys({controlL}, letterV);
        std::this_thread::sleep_for(6s);
        report("Paste", probe.worst(from, Clock::now()), goalMs);
        xcb_destroy_window(c, owner);
        display.flush();

        display.keys({}, escape);
        if (python("o = session.get_object('com.kelvorand.kuvo.control', '/com/kelvorand/kuvo/control')\n"
                   "o.Reopen(dbus_interface='com.kelvorand.kuvo.control')\n") != 0)
            fail("the settings window could not be opened");
        std::this_thread::sleep_for(4s); // built, and its page sampling
        from = Clock::now();
        stopSensor(sensor);
        std::this_thread::sleep_for(6s);
        answerSensor(sensor);
        std::this_thread::sleep_for(1s);
        report("Sensor", probe.worst(from, Clock::now()), goalMs);

        display.keys({}, escape);
        std::this_thread::sleep_for(1s);
        from = Clock::now();
        dconf.pause();
        display.keys({altL}, space);
        std::this_thread::sleep_for(500ms);
        for (const char c : std::string("desktop icons"))
            display.keys({}, static_cast<xcb_keysym_t>(c));
        std::this_thread::sleep_for(300ms);
        display.keys({}, enter);
        std::this_thread::sleep_for(6s);
        dconf.resume();
        std::this_thread::sleep_for(1s);
        report("Desktop icons", probe.worst(from, Clock::now()), goalMs);

        program.reset();
        upower.pause();
        from = Clock::now();
        program.emplace(settings);
        std::this_thread::sleep_for(8s);
        upower.resume();
        const double heldStopped = probe.first(from);
        std::printf("start held %.1f ms with UPower answering, %.1f ms with it stopped\n", heldAnswering,
                    heldStopped);
        report("Power start", std::max(0.0, heldStopped - heldAnswering), goalMs);
    }
    for (const pid_t player : {tone, untapped}) {
        ::kill(player, SIGTERM);
        wait(player);
    }
    for (const auto& [name, worst] : figures)
        state.counters[name + "_worst_ms"] = worst;
    run({"rm", "-rf", sys});
    run({"rm", "-rf", systemRoot});
    run({"rm", "-rf", schemas});
}

} // namespace

BENCHMARK(BM_MainStall)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    runUnderDesktop(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
