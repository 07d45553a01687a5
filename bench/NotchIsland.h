// The real program's notch island on the virtual desktop, for the notch's benchmarks: its window found by
// name and watched through the server's configure events, and the screen's pixels around it read back.
#pragma once

#include "DesktopDisplay.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace desktopbench {

class NotchIsland {
public:
    explicit NotchIsland(DesktopDisplay& display) : display_(display) {}

    // Waits for the program to show its island; ends the run when it shows none within 20 s.
    void find();

    std::uint16_t height();
    // Waits on the server's configure events until the island's window is `wanted` pixels high; the time it
    // saw it, or nothing after `bound`.
    std::optional<Clock::time_point> waitForHeight(std::uint16_t wanted, std::chrono::milliseconds bound);

    struct Box {
        int left = 0, top = 0, right = -1, bottom = -1;
        bool empty() const { return right < left; }
        int centreX() const { return (left + right) / 2; }
        int centreY() const { return (top + bottom) / 2; }
    };
    // The bounding box of the screen's pixels near (r, g, b) in the area, in screen pixels.
    Box findColour(int x, int y, int width, int height, int r, int g, int b, int tolerance = 30);

private:
    xcb_window_t named(const std::string& title);

    DesktopDisplay& display_;
    xcb_window_t window_ = XCB_NONE;
};

} // namespace desktopbench
