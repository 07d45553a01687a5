#pragma once

#include "Features/Notch/HeadphonesInfo.h"

#include <functional>

namespace kuvo {

// Newly connected headphones. This one listens to no device list yet, so it never reports one; it keeps
// the listening state the notch module sets.
class HeadphonesWatcher {
public:
    std::function<void(const HeadphonesInfo&)> onConnect;
    // The battery levels of a device already announced.
    std::function<void(const HeadphonesInfo&)> onUpdate;

    void start() { listening_ = true; }
    void stop() { listening_ = false; }
    bool isListening() const { return listening_; }

private:
    bool listening_ = false;
};

} // namespace kuvo
