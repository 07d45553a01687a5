#pragma once

#include <QString>
#include <cmath>

namespace kuvo {

// A volume as a whole percentage, truncated ("99%" for 0.999, "250%" for 2.5). `separator` goes between
// the number and the sign. The nudge keeps a float such as 0.29 (0.28999…) at 29.
inline QString volumePercent(float volume, const QString& separator = {}) {
    const double value = std::isfinite(volume) ? double(volume) : 0.0;
    return QString::number(static_cast<long long>(std::trunc(value * 100 + 1e-4))) + separator +
           QLatin1Char('%');
}

} // namespace kuvo
