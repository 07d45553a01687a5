/*
 * Turns seconds into a short hours and minutes text, dropping leftover seconds and counting
 * negative spans as zero.
 */
#include "Support/DurationText.h"

#include <QStringList>
#include <algorithm>

namespace kuvo::DurationText {

QString abbreviated(qint64 seconds, AppLanguage language) {
    // The units and the gap between number and unit, as each language abbreviates them.
    struct Units {
        const char* hours;
        const char* minutes;
    };
    Units units{"%1h", "%1m"};
    if (language == AppLanguage::portuguese) units = {"%1h", "%1min"};
    if (language == AppLanguage::spanish) units = {"%1 h", "%1 min"};
    // 5100 s is 85 whole minutes, so 1 hour and 25 minutes.
    const qint64 totalMinutes = std::max<qint64>(seconds, 0) / 60;
    const qint64 hours = totalMinutes / 60;
    const qint64 minutes = totalMinutes % 60;
    QStringList parts;
    if (hours > 0) parts << QString::fromUtf8(units.hours).arg(hours);
    // Without hours a zero is shown, so the text is never empty: 30 s gives "0m", 3600 s gives
    // "1h".
    if (minutes > 0 || hours == 0) parts << QString::fromUtf8(units.minutes).arg(minutes);
    return parts.join(QLatin1Char(' '));
}

} // namespace kuvo::DurationText
