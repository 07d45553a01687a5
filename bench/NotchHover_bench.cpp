// The notch opening on hover in the real program (Release), on the virtual desktop of scripts/with-desktop:
//   scripts/with-desktop build-bench/bench/bench_notch_hover_desktop
// HoverToOpen  from an XTest move of the pointer into the island to the server reporting the island's window
//              at its open frame, less the hover delay (0.3 s, the default); median of 20
//              (goal: within one 60 Hz frame, 16.7 ms)
// Between rounds the pointer leaves and the island comes back to rest. The pointer moves as a device does,
// through XTest: a warp brings no raw XInput2 events.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double hoverDelayMs = 300;
constexpr double frameMs = 1000.0 / 60;
constexpr int rounds = 20;
constexpr std::uint16_t restHeight = 30, openHeight = 232;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_notch_hover_desktop: %s\n", why.c_str());
    std::exit(1);
}

// The program with default settings and a home of its own, past its first run.
class Program {
public:
    Program() {
        char folder[] = "/tmp/kuvo-notch-bench-XXXXXX";
        if (!::mkdtemp(folder)) fail("cannot make a home folder");
        home_ = folder;
        const std::string config = home_ + "/.config/com.kelvorand.kuvo.control";
        for (const std::string& each : {home_ + "/.config", config})
            ::mkdir(each.c_str(), 0700);
        std::ofstream(config + "/com.kelvorand.kuvo.control.json") << R"({"didFinishOnboarding": true})";

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> env{"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config",
                                     "XDG_DATA_HOME=" + home_ + "/.local/share",
                                     "XDG_CACHE_HOME=" + home_ + "/.cache"};
        for (char** each = environ; *each; ++each) {
            const std::string entry(*each);
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0) env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& each : env)
            envp.push_back(each.data());
        envp.push_back(nullptr);
        std::string program = KUVO_EXECUTABLE;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp.data()) != 0)
            fail("cannot start the program");
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::system(("rm -rf '" + home_ + "'").c_str());
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

private:
    std::string home_;
    pid_t pid_ = 0;
};

class Island {
public:
    Island() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) fail("needs a display (run under scripts/with-desktop)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &events);
    }
    ~Island() { xcb_disconnect(c_); }
    Island(const Island&) = delete;
    Island& operator=(const Island&) = delete;

    void find() {
        const auto deadline = Clock::now() + 20s;
        while (!(window_ = named("Kuvo Control notch"))) {
            if (Clock::now() > deadline) fail("the program showed no island");
            std::this_thread::sleep_for(50ms);
        }
    }

    void moveTo(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x),
                            std::int16_t(y), 0);
        xcb_flush(c_);
    }

    std::uint16_t height() {
        const auto reply = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window_), nullptr);
        const std::uint16_t result = reply ? reply->height : 0;
        std::free(reply);
        return result;
    }

    // Waits on the server's configure events until the island's window is `wanted` pixels high; the time it
    // saw it, or nothing after `bound`.
    std::optional<Clock::time_point> waitForHeight(std::uint16_t wanted, std::chrono::milliseconds bound) {
        const auto deadline = Clock::now() + bound;
        while (Clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(c_);
            if (!event) {
                waitForDisplay(deadline);
                continue;
            }
            const auto seen = Clock::now();
            bool reached = false;
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                reached = notify->window == window_ && notify->height == wanted;
            }
            std::free(event);
            if (reached) return seen;
        }
        if (height() == wanted) return Clock::now();
        return std::nullopt;
    }

    void drain() {
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

private:
    xcb_window_t named(const std::string& name) {
        const auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (!tree) return XCB_NONE;
        xcb_window_t found = XCB_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const auto title = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr);
            if (title && std::string(static_cast<const char*>(xcb_get_property_value(title)),
                                     std::size_t(xcb_get_property_value_length(title))) == name)
                found = children[i];
            std::free(title);
        }
        std::free(tree);
        return found;
    }

    void waitForDisplay(Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left <= 0us) return;
        fd_set read;
        FD_ZERO(&read);
        const int fd = xcb_get_file_descriptor(c_);
        FD_SET(fd, &read);
        timeval wait{0, static_cast<suseconds_t>(std::min<long>(left.count(), 100000))};
        ::select(fd + 1, &read, nullptr, nullptr, &wait);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
};

void BM_HoverToOpen(benchmark::State& state) {
    Island island;
    island.moveTo(960, 600);
    const Program program;
    island.find();
    std::this_thread::sleep_for(2s); // start-up is not hovering
    std::vector<double> beyondDelay;
    for (auto _ : state) {
        beyondDelay.clear();
        for (int round = 0; round < rounds; ++round) {
            island.moveTo(960, 600);
            if (island.height() != restHeight && !island.waitForHeight(restHeight, 5s))
                fail("the island did not come back to rest");
            std::this_thread::sleep_for(100ms);
            island.drain();
            const auto entered = Clock::now();
            island.moveTo(950 + round % 20, 12);
            const auto opened = island.waitForHeight(openHeight, 5s);
            if (!opened) fail("the island did not open");
            beyondDelay.push_back(std::chrono::duration<double, std::milli>(*opened - entered).count() -
                                  hoverDelayMs);
        }
    }
    std::sort(beyondDelay.begin(), beyondDelay.end());
    const double median = beyondDelay[beyondDelay.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = beyondDelay.front();
    state.counters["max_ms"] = beyondDelay.back();
    std::printf(
        "hover to open, less the %.0f ms hover delay: median %.1f ms (min %.1f, max %.1f) over %d; goal "
        "within %.1f ms: %s\n",
        hoverDelayMs, median, beyondDelay.front(), beyondDelay.back(), rounds, frameMs,
        median <= frameMs ? "met" : "missed");
}
BENCHMARK(BM_HoverToOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
