#pragma once

#include <cstdint>
#include <functional>

namespace kuvo {

class Clock;
class Defaults;
class Displays;
class FloatingPanels;
class MouseEventHub;
class NotchHaptics;
class PlayerDirectory;
class Permissions;
class PointerEvents;
class Scheduler;
class Windows;
struct TrayContext;

// What every notch panel of the module works with.
struct NotchPanelServices {
    Scheduler& scheduler;
    Clock& clock;
    Defaults& defaults;
    Displays& displays;
    Windows& windows;
    Permissions& permissions;
    FloatingPanels& floating;
    PointerEvents& pointer;
    MouseEventHub& hub;
    // The drag pasteboard's change count and whether it now holds files. Unset, no drag counts as
    // carrying files.
    std::function<std::int64_t()> dragPasteboardChangeCount;
    std::function<bool()> dragPasteboardHasFiles;
    // The music players the panels' media bridges follow; none, no player.
    PlayerDirectory* music = nullptr;
    // The tick when a panel opens; none, no tick.
    NotchHaptics* haptics = nullptr;
    // The tray's store and actions; none, no tray tab and no file drops.
    TrayContext* tray = nullptr;
};

} // namespace kuvo
