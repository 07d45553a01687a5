/*
 * Words the gap between two moments by taking its size, finding the largest unit that fits at
 * least once and putting the language's past or future phrase around the count.
 */
#include "Support/RelativeTime.h"

#include <array>

namespace kuvo::RelativeTime {

namespace {

struct Unit {
    qint64 seconds;
    std::array<const char*, 2> en; // one, many
    std::array<const char*, 2> es;
    std::array<const char*, 2> pt;
};

// Largest first, because `text` stops at the first unit that fits; the one-second row catches any
// span left. Months are 30 days and years 365, so 360 days reads as 12 months and 365 as 1 year.
constexpr Unit kUnits[] = {
    {365LL * 86400, {"year", "years"}, {"año", "años"}, {"ano", "anos"}},
    {30LL * 86400, {"month", "months"}, {"mes", "meses"}, {"mês", "meses"}},
    {7LL * 86400, {"week", "weeks"}, {"semana", "semanas"}, {"semana", "semanas"}},
    {86400, {"day", "days"}, {"día", "días"}, {"dia", "dias"}},
    {3600, {"hour", "hours"}, {"hora", "horas"}, {"hora", "horas"}},
    {60, {"minute", "minutes"}, {"minuto", "minutos"}, {"minuto", "minutos"}},
    {1, {"second", "seconds"}, {"segundo", "segundos"}, {"segundo", "segundos"}},
};

} // namespace

QString text(const QDateTime& date, const QDateTime& now, bool spanish, bool portuguese) {
    // Positive when `date` lies in the past. QDateTime gives 0 if either date is invalid, which
    // then reads as "now".
    const qint64 gap = date.secsTo(now);
    const qint64 span = gap < 0 ? -gap : gap;
    if (span == 0)
        return portuguese ? QStringLiteral("agora")
               : spanish  ? QStringLiteral("ahora")
                          : QStringLiteral("now");
    for (const Unit& unit : kUnits) {
        if (span < unit.seconds) continue;
        // The remainder is dropped: 13 days is 1,123,200 seconds, which divided by 604,800 gives 1
        // week.
        const qint64 count = span / unit.seconds;
        const auto& forms = portuguese ? unit.pt : spanish ? unit.es : unit.en;
        const QString amount =
            QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(forms[count == 1 ? 0 : 1]);
        if (portuguese) return (gap >= 0 ? QStringLiteral("há ") : QStringLiteral("em ")) + amount;
        if (spanish) return (gap >= 0 ? QStringLiteral("hace ") : QStringLiteral("dentro de ")) + amount;
        return gap >= 0 ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
    }
    return {};
}

} // namespace kuvo::RelativeTime
