#pragma once

#include <QString>
#include <chrono>

namespace kuvo {

// A track position known at a moment, projected to later moments so that the bar moves between the
// players' reports.
struct TrackClock {
    using TimePoint = std::chrono::system_clock::time_point;

    double base = 0; // seconds
    TimePoint at;

    bool operator==(const TrackClock&) const = default;

    // Seconds at `now`: while playing, counting on from `base` (a clock set back counts nothing) and,
    // with a known duration, never past it; while paused, `base` as it is.
    double projected(TimePoint now, bool playing, int duration) const;
    // The projection in whole seconds, truncated; a non-finite or out-of-range value reads as 0.
    int position(TimePoint now, bool playing, int duration) const;

    // "m:ss" with the minutes unbounded (3725 s → "62:05"); negative → "0:00".
    static QString format(int seconds);
    static int wholeSeconds(double seconds);
};

} // namespace kuvo
