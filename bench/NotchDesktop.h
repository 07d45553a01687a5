// The real program and its notch on the virtual desktop of scripts/with-desktop, for the notch's desktop
// benchmarks: the program started with a home of its own, the island's window found by name and watched
// through the server's configure events, the pointer moved and clicked through XTest as a device does (a
// warp brings no raw XInput2 events), the screen's pixels read back, and child processes.
#pragma once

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
#include <functional>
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

namespace notchbench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline const char* name = "notch desktop benchmark";

[[noreturn]] inline void fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", name, why.c_str());
    std::exit(1);
}

inline double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values: {1, 2, 3, 4} gives values[2], which is 3. No samples give 0.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts `arguments` with this process's environment and `extra`; stdout to `out` (default /dev/null).
inline pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {},
                   int out = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = extra;
    for (char** each = environ; *each; ++each) {
        const std::string entry(*each);
        // The compared prefix runs through the '=': "HOME=/tmp/x" has it at 4, so five characters
        // are compared, which drops an inherited "HOME=/root" and keeps "HOMEPAGE=1". Each entry
        // of `extra` needs an '='; without one, npos + 1 wraps to 0 and the empty prefix matches
        // every inherited entry.
        const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& e) {
            return entry.compare(0, e.find('=') + 1, e, 0, e.find('=') + 1) == 0;
        });
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    // The pointers lead into env's own strings, so env has to be complete by now: growing it later
    // could move them. The null pointer marks the end of the list.
    for (std::string& each : env)
        envp.push_back(each.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& each : args)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        fail("cannot start " + arguments[0]);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reaps the child and gives its exit code, 0 to 255. A child ended by a signal gives -1, so that
// cannot pass for success.
inline int wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int run(const std::vector<std::string>& arguments) {
    return wait(spawn(arguments));
}

// The program with a home of its own, past its first run, with `settings` (JSON members) added to its
// own; `prepare` may lay out more of the home before it starts.
class Program {
public:
    // Everything in the home is written before spawn(), so the program finds its settings and
    // whatever `prepare` added from the start.
    explicit Program(const std::string& settings = {},
                     const std::function<void(const std::string& home)>& prepare = {}) {
        char folder[] = "/tmp/kuvo-notch-bench-XXXXXX";
        if (!::mkdtemp(folder)) fail("cannot make a home folder");
        home_ = folder;
        const std::string config = home_ + "/.config/com.kelvorand.kuvo.control";
        // mkdir makes one level at a time, so .config has to come before the folder inside it.
        for (const std::string& each : {home_ + "/.config", config})
            ::mkdir(each.c_str(), 0700);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // written out before the program starts. `settings` comes without braces: "a": 1 gives
        // {"didFinishOnboarding": true, "a": 1}, and an empty one adds no comma.
        std::ofstream(config + "/com.kelvorand.kuvo.control.json")
            << "{\"didFinishOnboarding\": true" << (settings.empty() ? "" : ", " + settings) << "}";
        if (prepare) prepare(home_);
        pid_ = spawn({KUVO_EXECUTABLE}, environment());
    }
    // Waits for the program to end before removing its home, so it cannot write there during the
    // removal.
    ~Program() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::system(("rm -rf '" + home_ + "'").c_str());
    }
    // A copy would stop the same process and delete the same home a second time.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& home() const { return home_; }
    // In the form spawn() takes as `extra`, so another child can share this home. HOME alone would
    // not do: an XDG variable inherited from the session takes precedence over the default under
    // HOME.
    std::vector<std::string> environment() const {
        return {"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config",
                "XDG_DATA_HOME=" + home_ + "/.local/share", "XDG_CACHE_HOME=" + home_ + "/.cache"};
    }

private:
    std::string home_;
    pid_t pid_ = 0;
};

// The island's window, the pointer and the screen.
class Island {
public:
    Island() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) fail("needs a display (run under scripts/with-desktop)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Substructure events on the root report changes to its direct children, the same windows
        // named() searches. Without this mask waitForHeight() would get no configure events.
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
        // No reply is read here, so without the flush the request could stay in xcb's buffer and
        // the pointer would move late.
        xcb_flush(c_);
    }
    void click(int x, int y) {
        moveTo(x, y);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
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
        // Events queued before the call count too, so call drain() first when only a new change
        // should match.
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
        // The window may have had this height before the call, with no event left to tell of it.
        // The time returned is then that of this check, not of the change.
        if (height() == wanted) return Clock::now();
        return std::nullopt;
    }

    // The server handles a connection's requests in order, so once this reply is here, the events
    // it sent before it are here too and the loop can throw them out. Polling alone could miss
    // some still on their way.
    void drain() {
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

    struct Box {
        int left = 0, top = 0, right = -1, bottom = -1;
        bool empty() const { return right < left; }
        int centreX() const { return (left + right) / 2; }
        int centreY() const { return (top + bottom) / 2; }
    };
    // The bounding box of the screen's pixels near (r, g, b) in the area, in screen pixels.
    Box find(int x, int y, int width, int height, int r, int g, int b, int tolerance = 30) {
        // Starts inside out, so the first match sets all four sides: with x = 100 and width = 50,
        // left is 150 and right 99, and a match at 120 makes both 120.
        Box box{x + width, y + height, x - 1, y - 1};
        const auto image = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(x), std::int16_t(y),
                          std::uint16_t(width), std::uint16_t(height), ~0u),
            nullptr);
        if (!image) return {};
        // The loop steps four bytes a pixel, so an image with less data than that is not read and
        // the box stays empty.
        if (xcb_get_image_data_length(image) >= width * height * 4) {
            const std::uint8_t* data = xcb_get_image_data(image);
            for (int i = 0; i < width * height; ++i) {
                const std::uint8_t* p = data + 4 * i;
                if (std::abs(p[2] - r) > tolerance || std::abs(p[1] - g) > tolerance ||
                    std::abs(p[0] - b) > tolerance)
                    continue;
                const int px = x + i % width, py = y + i / width;
                box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px),
                       std::max(box.bottom, py)};
            }
        }
        std::free(image);
        return box.empty() ? Box{} : box;
    }

private:
    xcb_window_t named(const std::string& title) {
        const auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (!tree) return XCB_NONE;
        xcb_window_t found = XCB_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const auto property = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr);
            if (property && std::string(static_cast<const char*>(xcb_get_property_value(property)),
                                        std::size_t(xcb_get_property_value_length(property))) == title)
                found = children[i];
            std::free(property);
        }
        std::free(tree);
        return found;
    }

    // For use once xcb has no event queued. Sleeps until the socket has data, but at most 100 ms:
    // with 250 ms left it waits 100, with 40 ms left it waits 40. Returning promises no event, so
    // the caller polls again and checks its own deadline.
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

} // namespace notchbench
