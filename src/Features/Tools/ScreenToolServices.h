#pragma once

namespace kuvo {

class Clock;
class Displays;
class KeyEvents;
class Pasteboard;
class Permissions;
class PointerEvents;
class Scheduler;
class ScreenCapture;
class Toast;
class Windows;

// What the capture tools use of the platform and the shell.
struct ScreenToolServices {
    Permissions& permissions;
    Displays& displays;
    PointerEvents& pointer;
    Windows& windows;
    KeyEvents& keys;
    ScreenCapture& capture;
    Scheduler& scheduler;
    Pasteboard& pasteboard;
    Toast& toast;
    Clock& clock;
};

} // namespace kuvo
