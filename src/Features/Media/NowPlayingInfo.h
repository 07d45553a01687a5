#pragma once

#include <QString>
#include <optional>

namespace kuvo {

// What a music player is playing, as the media bridge last heard it.
struct NowPlayingInfo {
    QString playerName; // the player's shown name
    QString bundleID;   // the player's raw value ("com.spotify.client")
    QString title;
    QString artist;
    bool isPlaying = false;
    std::optional<QString> artworkURL;
    double position = 0; // seconds, finite and never negative
    int duration = 0;    // whole seconds; 0 when unknown

    bool operator==(const NowPlayingInfo&) const = default;
};

} // namespace kuvo
