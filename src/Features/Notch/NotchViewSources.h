#pragma once

#include "Core/NotchTabContent.h"

#include <functional>
#include <vector>

namespace kuvo {

class AgentMonitor;
class BaseFeature;
class BatteryMonitor;
class KeepAwakeFeature;
class NotchTimer;
class PowerSources;

// What the open panel draws from besides its model; each pointer may be none, which hides what it feeds.
struct NotchViewSources {
    KeepAwakeFeature* keepAwake = nullptr;
    // This panel's own monitor, read by the battery badge.
    BatteryMonitor* battery = nullptr;
    // The shared monitor: its connection gates the agents tab, its pending requests light the badge.
    AgentMonitor* agents = nullptr;
    // The sound module: the sound tab shows while it is switched on.
    BaseFeature* sound = nullptr;
    // Opens the settings window on the page shown last.
    std::function<void()> showSettings;
    // The tab views, by tab: the notch's own and those the modules contribute. A tab without one shows
    // its symbol and title.
    std::vector<NotchTabContent> tabs;
};

// What the module hands every panel for its open contents; each panel makes its own battery monitor.
struct NotchPanelContent {
    KeepAwakeFeature* keepAwake = nullptr;
    BaseFeature* sound = nullptr;
    PowerSources* power = nullptr;
    AgentMonitor* agents = nullptr;
    // The countdown the timer tab shows; none, the tab shows its symbol and title.
    NotchTimer* timer = nullptr;
    std::function<void()> showSettings;
    // The tabs the other modules fill, asked when a panel is made.
    std::function<std::vector<NotchTabContent>()> moduleTabs;
};

} // namespace kuvo
