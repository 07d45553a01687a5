// The snapping module in the real program (Release), on the virtual desktop of scripts/with-desktop:
//   scripts/with-desktop build-bench/bench/bench_snapping_desktop
// The program runs with only "Window shortcuts" on, against a window of this process.
// KeyToPlaced   an XTest press of Ctrl+Alt+Left until the server reports the frame at the left half,
//               beside `wmctrl -r :ACTIVE: -e` reaching the same frame, interleaved; medians of 50
//               (goals: under 10 ms, and "vs_wmctrl" under 1)
// IdlePointerCpu, DragCpu  the program's CPU (/proc/<pid>/stat) over 10 s of pointer movement without a
//               button, and over 10 s of title-bar drags to the screen edges, as a percentage of one core
//               (goals: under 0.2 and under 3)
// IdleCpu       the same without input, for reference
// KUVO_BENCH_SETTINGS adds settings to the program's, e.g. '"snapping.drag": false' for a run without the
// drag monitor.
// The pointer moves as a device does, through XTest: a warp brings no raw XInput2 events.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0; // X's top-left pixels
    friend bool operator==(const Rect&, const Rect&) = default;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_snapping_desktop: %s\n", why.c_str());
    std::exit(1);
}

pid_t spawn(const std::vector<std::string>& arguments,
            const std::vector<std::string>& extraEnvironment = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnvironment);
    for (char** each = environ; *each; ++each) {
        const std::string entry(*each);
        const auto name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(),
                         [&](const std::string& e) { return e.rfind(name, 0) == 0; }))
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) fail("cannot start " + arguments[0]);
    return pid;
}

// utime + stime of a process, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos) fail("cannot read the program's /proc stat");
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int index = 3; rest >> field; ++index) {
        if (index == 14) utime = std::stol(field);
        if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class Desktop {
public:
    Desktop() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) fail("needs a display (run under scripts/with-desktop)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &rootEvents);
        keys_.control = keycode(0xffe3); // Control_L
        keys_.alt = keycode(0xffe9);     // Alt_L
        keys_.left = keycode(0xff51);    // Left
    }
    ~Desktop() { xcb_disconnect(c_); }

    xcb_atom_t atom(const char* name) {
        const auto reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return result;
    }

    std::vector<uint32_t> cardinals(xcb_window_t window, const char* name) {
        const auto reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, atom(name), XCB_ATOM_CARDINAL, 0, 64), nullptr);
        std::vector<uint32_t> result;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            result.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return result;
    }

    // A plain top-level window of this process, managed and active.
    void makeWindow() {
        window_ = xcb_generate_id(c_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, 300, 200, 500, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string title = "kuvo snapping bench";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            title.size(), title.data());
        const char wmClass[] = "kuvobench\0KuvoBench";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        const uint32_t pid = static_cast<uint32_t>(getpid());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
        const auto deadline = Clock::now() + 10s;
        while (cardinals(window_, "_NET_FRAME_EXTENTS").size() != 4 || frameWindow() == root_) {
            if (Clock::now() > deadline) fail("the window manager did not take the window");
            std::this_thread::sleep_for(10ms);
        }
        const auto extents = cardinals(window_, "_NET_FRAME_EXTENTS");
        extents_ = {int(extents[0]), int(extents[1]), int(extents[2]), int(extents[3])};
        frame_ = frameWindow();
        activate();
    }

    void activate() {
        clientMessage(window_, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0});
        const auto deadline = Clock::now() + 10s;
        while (true) {
            const auto reply = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
                nullptr);
            const bool active = reply && xcb_get_property_value_length(reply) == 4 &&
                                *static_cast<const xcb_window_t*>(xcb_get_property_value(reply)) == window_;
            std::free(reply);
            if (active) return;
            if (Clock::now() > deadline) fail("the window did not become active");
            std::this_thread::sleep_for(10ms);
        }
    }

    // The frame as the server has it: the window manager's frame window, a child of the root.
    Rect frame() {
        const auto reply = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, frame_), nullptr);
        Rect result;
        if (reply)
            result = {reply->x, reply->y, reply->width + 2 * reply->border_width,
                      reply->height + 2 * reply->border_width};
        std::free(reply);
        return result;
    }

    // Waits on the server's configure events until the frame is `target`; false after `bound`.
    bool waitForFrame(const Rect& target, std::chrono::milliseconds bound = 2s) {
        if (frame() == target) return true;
        const auto deadline = Clock::now() + bound;
        while (Clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(c_);
            if (!event) {
                pollDisplay(deadline);
                continue;
            }
            const bool configured = (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY;
            if (configured) {
                const auto* notify = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                const bool ours = notify->window == frame_;
                const Rect seen{notify->x, notify->y, notify->width + 2 * notify->border_width,
                                notify->height + 2 * notify->border_width};
                std::free(event);
                if (ours && seen == target) return true;
            } else {
                std::free(event);
            }
        }
        return frame() == target;
    }

    // Lets late requests of the last placement land, then drops their events.
    void settle() {
        std::this_thread::sleep_for(60ms);
        xcb_aux_sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

    // Places the frame without the program, as a pager would.
    void place(const Rect& frame) {
        const uint32_t flags = 1 /* north-west */ | 0xf00 | (2u << 12);
        clientMessage(window_, atom("_NET_MOVERESIZE_WINDOW"),
                      {flags, uint32_t(frame.x), uint32_t(frame.y), uint32_t(clientWidth(frame)),
                       uint32_t(clientHeight(frame))});
        if (!waitForFrame(frame)) fail("the window did not reach its start frame");
        settle();
    }

    int clientWidth(const Rect& frame) const { return frame.width - extents_[0] - extents_[1]; }
    int clientHeight(const Rect& frame) const { return frame.height - extents_[2] - extents_[3]; }
    const std::array<int, 4>& extents() const { return extents_; }

    void pressCtrlAltLeft() {
        for (const uint8_t key : {keys_.control, keys_.alt, keys_.left})
            fake(XCB_KEY_PRESS, key);
        for (const uint8_t key : {keys_.left, keys_.alt, keys_.control})
            fake(XCB_KEY_RELEASE, key);
        xcb_flush(c_);
    }

    void moveTo(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }
    void button(bool down) { fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1); }
    void flush() { xcb_flush(c_); }
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

    Rect workArea() {
        const auto area = cardinals(root_, "_NET_WORKAREA");
        if (area.size() < 4) fail("no _NET_WORKAREA");
        return {int(area[0]), int(area[1]), int(area[2]), int(area[3])};
    }
    Rect screen() {
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        return {0, 0, s->width_in_pixels, s->height_in_pixels};
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    void pollDisplay(Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return;
        fd_set read;
        FD_ZERO(&read);
        const int fd = xcb_get_file_descriptor(c_);
        FD_SET(fd, &read);
        timeval wait{0, static_cast<suseconds_t>(std::min<long>(left.count(), 100) * 1000)};
        select(fd + 1, &read, nullptr, nullptr, &wait);
    }

    xcb_window_t frameWindow() {
        xcb_window_t current = window_;
        for (int depth = 0; depth < 8; ++depth) {
            const auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, current), nullptr);
            if (!tree) return root_;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root_) return current;
            current = parent;
        }
        return root_;
    }

    void clientMessage(xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

    uint8_t keycode(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const auto reply = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr);
        uint8_t result = 0;
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            for (int code = 0; code < count && !result; ++code)
                for (int column = 0; column < reply->keysyms_per_keycode; ++column)
                    if (syms[code * reply->keysyms_per_keycode + column] == keysym) {
                        result = static_cast<uint8_t>(setup->min_keycode + code);
                        break;
                    }
        }
        std::free(reply);
        if (!result) fail("no keycode for a key the bench presses");
        return result;
    }

    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0) {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE,
                            static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    }

    struct Keys {
        uint8_t control = 0, alt = 0, left = 0;
    };

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    xcb_window_t frame_ = 0;
    std::array<int, 4> extents_{}; // left, right, top, bottom
    Keys keys_;
};

// The real program, with a settings file that leaves only the snapping module on.
class Program {
public:
    Program() {
        char folder[] = "/tmp/kuvo-snapping-bench.XXXXXX";
        if (!mkdtemp(folder)) fail("no temporary folder");
        home_ = folder;
        const std::string config = home_ + "/.config";
        const std::string suite = config + "/com.kelvorand.kuvo.control";
        mkdir(config.c_str(), 0700);
        mkdir(suite.c_str(), 0700);
        std::ofstream settings(suite + "/com.kelvorand.kuvo.control.json");
        settings
            << R"({"didFinishOnboarding": true, "snapping.cycle": false, "feature.snapping.enabled": true)";
        for (const char* off :
             {"keepawake", "switcher", "notch", "clipboard", "tools", "sound", "commandbar"})
            settings << ", \"feature." << off << ".enabled\": false";
        settings << "}\n";
        settings.close();
        pid_ = spawn({KUVO_EXECUTABLE},
                     {"HOME=" + home_, "XDG_CONFIG_HOME=" + config,
                      "XDG_DATA_HOME=" + home_ + "/.local/share", "XDG_CACHE_HOME=" + home_ + "/.cache"});
    }
    ~Program() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        const std::string remove = "rm -rf '" + home_ + "'";
        if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", home_.c_str());
    }
    pid_t pid() const { return pid_; }

private:
    std::string home_;
    pid_t pid_ = 0;
};

struct Session {
    Desktop desktop;
    std::unique_ptr<Program> program;
    Rect start;
    Rect leftHalf;
};
Session* session = nullptr;

// Starts the program and learns the left half from its first placement, once its shortcut answers.
void prepare(Session& s) {
    s.desktop.makeWindow();
    s.program = std::make_unique<Program>();
    s.start = {400, 250, 640, 420};
    s.desktop.place(s.start);
    const auto deadline = Clock::now() + 30s;
    for (;;) {
        s.desktop.pressCtrlAltLeft();
        const Rect before = s.desktop.frame();
        const auto waitEnd = Clock::now() + 1s;
        while (Clock::now() < waitEnd && s.desktop.frame() == before)
            std::this_thread::sleep_for(5ms);
        if (!(s.desktop.frame() == before)) break;
        if (Clock::now() > deadline) fail("the program's shortcut never placed the window");
    }
    std::this_thread::sleep_for(300ms);
    s.leftHalf = s.desktop.frame();
    const Rect area = s.desktop.workArea();
    if (s.leftHalf.x != area.x || s.leftHalf.y != area.y || s.leftHalf.height != area.height ||
        std::abs(s.leftHalf.width - area.width / 2) > 1)
        fail("the shortcut did not place the window at the left half");
    s.desktop.settle();
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void KeyToPlaced(benchmark::State& state) {
    Desktop& d = session->desktop;
    const Rect target = session->leftHalf;
    const std::string geometry = "0," + std::to_string(target.x) + "," + std::to_string(target.y) + "," +
                                 std::to_string(d.clientWidth(target)) + "," +
                                 std::to_string(d.clientHeight(target));
    std::vector<double> keys, wmctrl;
    for (auto _ : state) {
        d.place(session->start);
        auto begin = Clock::now();
        d.pressCtrlAltLeft();
        if (!d.waitForFrame(target)) fail("the shortcut did not place the window");
        keys.push_back(millisecondsSince(begin));
        state.SetIterationTime(keys.back() / 1000);
        d.settle();

        d.place(session->start);
        begin = Clock::now();
        const pid_t child = spawn({"wmctrl", "-r", ":ACTIVE:", "-e", geometry});
        if (!d.waitForFrame(target)) fail("wmctrl did not place the window at the same frame");
        wmctrl.push_back(millisecondsSince(begin));
        waitpid(child, nullptr, 0);
        d.settle();
    }
    state.counters["key_ms"] = median(keys);
    state.counters["wmctrl_ms"] = median(wmctrl);
    state.counters["vs_wmctrl"] = median(keys) / median(wmctrl);
}
BENCHMARK(KeyToPlaced)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs `input` every 8 ms (a 125 Hz mouse) for 10 s and gives the program's CPU over that time.
template <class Input> double cpuPercentDuring(Input input) {
    const pid_t pid = session->program->pid();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = cpuTicks(pid);
    const auto begin = Clock::now();
    for (long step = 0; Clock::now() - begin < 10s; ++step) {
        input(step);
        session->desktop.flush();
        session->desktop.drain();
        std::this_thread::sleep_until(begin + step * 8ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return 100.0 * double(cpuTicks(pid) - before) / double(ticksPerSecond) / seconds;
}

void IdlePointerCpu(benchmark::State& state) {
    Desktop& d = session->desktop;
    const Rect screen = d.screen();
    for (auto _ : state) {
        const double percent = cpuPercentDuring([&](long step) {
            const double angle = double(step) / 60;
            d.moveTo(screen.width / 2 + int(std::cos(angle) * screen.width * 0.4),
                     screen.height / 2 + int(std::sin(angle) * screen.height * 0.4));
        });
        state.counters["cpu_percent"] = percent;
    }
}
BENCHMARK(IdlePointerCpu)->Iterations(1)->Unit(benchmark::kSecond);

// The same 10 s without any input: what the program costs anyway.
void IdleCpu(benchmark::State& state) {
    for (auto _ : state)
        state.counters["cpu_percent"] = cpuPercentDuring([](long) {});
}
BENCHMARK(IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

void DragCpu(benchmark::State& state) {
    Desktop& d = session->desktop;
    const Rect screen = d.screen();
    const int stepsPerDrag = 110; // under a second each: press, travel to an edge, let go there
    int fromX = 0, fromY = 0, toX = 0;
    for (auto _ : state) {
        d.place(session->start);
        const double percent = cpuPercentDuring([&](long step) {
            const long phase = step % stepsPerDrag;
            if (phase == 0) {
                const Rect frame = d.frame();
                fromX = frame.x + frame.width / 2;
                fromY = frame.y + d.extents()[2] / 2;
                toX = (step / stepsPerDrag) % 2 == 0 ? 0 : screen.width - 1;
                d.moveTo(fromX, fromY);
                d.button(true);
            } else if (phase < stepsPerDrag - 10) {
                const double t = double(phase) / (stepsPerDrag - 10);
                d.moveTo(fromX + int((toX - fromX) * t), fromY + int((screen.height / 2 - fromY) * t));
            } else if (phase == stepsPerDrag - 10) {
                d.button(false);
            }
        });
        d.button(false);
        state.counters["cpu_percent"] = percent;
    }
}
BENCHMARK(DragCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Session s;
    session = &s;
    prepare(s);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session = nullptr;
    return 0;
}
