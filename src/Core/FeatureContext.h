#pragma once

#include "Core/NotchTabContent.h"
#include "Core/SettingsPage.h"

#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

struct Platform;
class Defaults;
class HotKeyCenter;
class Notifier;
class PermissionsMonitor;
class ShortcutStore;
class Toast;

// The long-lived services a module may use. The composition root builds and owns them and the manager
// hands this to every module; a module reaches nothing of the shell beyond it.
struct FeatureContext {
    Platform& platform;
    Defaults& defaults;
    ShortcutStore& shortcuts;
    HotKeyCenter& hotKeys;
    Toast& toast;
    Notifier& notifier;
    PermissionsMonitor& permissions;
    // Opens the settings window on a page, or on the page shown last; nothing before the window exists.
    std::function<void(std::optional<SettingsPage>)> showSettings = [](std::optional<SettingsPage>) {};
    // The notch tabs the modules fill, in the manager's order; none before the modules exist.
    std::function<std::vector<NotchTabContent>()> notchTabs = [] { return std::vector<NotchTabContent>{}; };
};

} // namespace kuvo
