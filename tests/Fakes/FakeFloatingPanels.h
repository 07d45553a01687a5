/*
 * Keeps the latest level and shape for each window in public maps that a test reads directly, with
 * one counter for both kinds of shape call.
 */
#pragma once

#include "Platform/FloatingPanels.h"

#include <map>

namespace kuvo {

// Records each window's level and shape.
class FakeFloatingPanels : public FloatingPanels {
public:
    struct Shape {
        QRegion region;
        bool clipDrawing = false;
        bool passThrough = false;
    };

    void setLevel(std::uintptr_t window, int level) override { levels[window] = level; }
    // Drops the level only; the window's last shape stays readable in `shapes`.
    void release(std::uintptr_t window) override { levels.erase(window); }
    void setShape(std::uintptr_t window, const QRegion& region, bool clipDrawing) override {
        // passThrough is left at its default false, so this also ends an earlier pass-through
        // shape.
        shapes[window] = {region, clipDrawing};
        ++shapeCalls;
    }
    void setPassThroughShape(std::uintptr_t window, const QRegion& drawn) override {
        shapes[window] = {drawn, true, true};
        ++shapeCalls;
    }
    void flush() override {}
    void waitUntilApplied() override {}
    bool holdsFocus(std::uintptr_t) override { return true; }

    std::map<std::uintptr_t, int> levels;
    std::map<std::uintptr_t, Shape> shapes;
    int shapeCalls = 0;
};

} // namespace kuvo
