#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace kuvo {

// One row of the per-application mixer: a program with the streams it plays.
struct AudioApp {
    QString key; // desktop-entry id, else the stream's application id, else "pid:" and the owner pid
    std::int32_t pid = 0;
    QString name;
    QString iconName;                          // the desktop entry's icon; empty when none
    std::vector<std::uint32_t> processObjects; // the streams, in discovery order
    bool isPlaying = false;
    float volume = 1;

    // Name, pid and icon do not count: a row renamed in place is the same row.
    bool operator==(const AudioApp& other) const {
        return key == other.key && isPlaying == other.isPlaying && volume == other.volume &&
               processObjects == other.processObjects;
    }
};

} // namespace kuvo
