#pragma once

namespace kuvo {

struct Platform;
class Defaults;
class ShortcutStore;
class HotKeyCenter;

// The long-lived services every module may need, handed to each module by the manager.
struct AppContext {
    Platform& platform;
    Defaults& defaults;
    ShortcutStore& shortcuts;
    HotKeyCenter& hotKeys;
};

} // namespace kuvo
