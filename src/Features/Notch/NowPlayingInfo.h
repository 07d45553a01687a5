#pragma once

#include <QString>

namespace kuvo {

// The playing track, as the media bridge reports it.
struct NowPlayingInfo {
    QString title;
    QString artist;

    bool operator==(const NowPlayingInfo&) const = default;
};

} // namespace kuvo
