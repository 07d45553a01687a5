/*
 * Turns a position known at one moment into the position at another, and formats seconds for
 * display.
 */
#include "Features/Media/TrackClock.h"

#include <algorithm>
#include <cmath>

namespace kuvo {

double TrackClock::projected(TimePoint now, bool playing, int duration) const {
    if (!playing) return base;
    const double elapsed = std::max(0.0, std::chrono::duration<double>(now - at).count());
    const double value = base + elapsed;
    return duration >= 1 ? std::min(value, static_cast<double>(duration)) : value;
}

int TrackClock::position(TimePoint now, bool playing, int duration) const {
    return wholeSeconds(projected(now, playing, duration));
}

int TrackClock::wholeSeconds(double seconds) {
    // The range is checked before the cast because converting a double that doesn't fit an int is
    // undefined behaviour; NaN and infinity fail the first test.
    if (!std::isfinite(seconds) || seconds <= -2147483648.0 || seconds >= 2147483648.0) return 0;
    return static_cast<int>(std::trunc(seconds));
}

QString TrackClock::format(int seconds) {
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kuvo
