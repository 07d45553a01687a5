#pragma once

#include "Features/Notch/NowPlayingInfo.h"

#include <functional>

namespace kuvo {

// A panel's now-playing bridge. This one follows no player yet, so it never reports a track; it keeps
// the watch and poll state its panel sets, for the bridge that will read the players.
class MediaBridge {
public:
    // Called when the playing track changes.
    std::function<void(const NowPlayingInfo&)> onTrackChange;

    void startWatching() { watching_ = true; }
    void stopWatching() { watching_ = false; }
    void startPolling() { polling_ = true; }
    // The panel stops the polling itself when it closes.
    void stopPolling() { polling_ = false; }
    bool isWatching() const { return watching_; }
    bool isPolling() const { return polling_; }

private:
    bool watching_ = false;
    bool polling_ = false;
};

} // namespace kuvo
