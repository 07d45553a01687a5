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
// The pointer moves as a device does, through XTest: a warp brings no raw XInput2 events.
#include "DesktopDisplay.h"
#include "DesktopProgram.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace desktopbench;

constexpr xcb_keysym_t controlL = 0xffe3, altL = 0xffe9, left = 0xff51;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0; // X's top-left pixels
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The desktop with a plain window of this process to place, and the window manager's frame of it.
class Desktop {
public:
    Desktop() : c_(display_.connection()), root_(display_.root()) {}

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
        const xcb_screen_t& screen = display_.screen();
        const uint32_t values[] = {screen.white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, 300, 200, 500, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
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
        const bool seen = display_.waitFor(bound, [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
            const auto& notify = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            return notify.window == frame_ && Rect{notify.x, notify.y, notify.width + 2 * notify.border_width,
                                                   notify.height + 2 * notify.border_width} == target;
        });
        return seen || frame() == target;
    }

    // Lets late requests of the last placement land, then drops their events.
    void settle() {
        std::this_thread::sleep_for(60ms);
        display_.drain();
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

    void pressCtrlAltLeft() { display_.keys({controlL, altL}, left); }

    void moveTo(int x, int y) { display_.moveTo(x, y); }
    void button(bool down) { display_.button(down); }
    void discardEvents() { display_.discardEvents(); }

    Rect workArea() {
        const auto area = cardinals(root_, "_NET_WORKAREA");
        if (area.size() < 4) fail("no _NET_WORKAREA");
        return {int(area[0]), int(area[1]), int(area[2]), int(area[3])};
    }
    Rect screen() {
        const xcb_screen_t& s = display_.screen();
        return {0, 0, s.width_in_pixels, s.height_in_pixels};
    }

private:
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

    DesktopDisplay display_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    xcb_window_t frame_ = 0;
    std::array<int, 4> extents_{}; // left, right, top, bottom
};

// The settings that leave only the snapping module on.
std::string snappingOnly() {
    std::string settings = R"("snapping.cycle": false, "feature.snapping.enabled": true)";
    for (const char* off : {"keepawake", "switcher", "notch", "clipboard", "tools", "sound", "commandbar"})
        settings += std::string(", \"feature.") + off + ".enabled\": false";
    return settings;
}

struct Session {
    Desktop desktop;
    std::unique_ptr<DesktopProgram> program;
    Rect start;
    Rect leftHalf;
};
Session* session = nullptr;

// Starts the program and learns the left half from its first placement, once its shortcut answers.
void prepare(Session& s) {
    s.desktop.makeWindow();
    s.program = std::make_unique<DesktopProgram>(snappingOnly());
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
        keys.push_back(msSince(begin));
        state.SetIterationTime(keys.back() / 1000);
        d.settle();

        d.place(session->start);
        begin = Clock::now();
        const pid_t child = spawn({"wmctrl", "-r", ":ACTIVE:", "-e", geometry});
        if (!d.waitForFrame(target)) fail("wmctrl did not place the window at the same frame");
        wmctrl.push_back(msSince(begin));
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
    if (::kill(pid, 0) != 0) fail("the program has ended");
    const double before = processCpuMillis(pid);
    const auto begin = Clock::now();
    for (long step = 0; Clock::now() - begin < 10s; ++step) {
        input(step);
        session->desktop.discardEvents();
        std::this_thread::sleep_until(begin + step * 8ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return 100.0 * (processCpuMillis(pid) - before) / 1000 / seconds;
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
