#pragma once

#include "Features/Notch/SystemAlert.h"
#include "Features/Notch/SystemAlertKind.h"

#include <functional>
#include <set>

namespace kuvo {

// The network, VPN, Bluetooth and power watches. This one watches nothing yet, so it never alerts; it
// keeps the kinds and running state the notch module sets.
class SystemAlertsWatcher {
public:
    std::set<SystemAlertKind> kinds;
    std::function<void(const SystemAlert&)> onAlert;

    // Restarts with what the kinds need.
    void start() { running_ = !kinds.empty(); }
    void stop() { running_ = false; }
    bool isRunning() const { return running_; }

private:
    bool running_ = false;
};

} // namespace kuvo
