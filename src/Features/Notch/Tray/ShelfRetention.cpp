/*
 * Converts a retention choice from its stored number and to a time span or a title.
 */
#include "Features/Notch/Tray/ShelfRetention.h"

#include "Support/Text.h"

namespace kuvo::ShelfRetentions {

std::optional<ShelfRetention> fromRawValue(qint64 raw) {
    // Compared with the known cases and not cast, since a stored number can be anything: 3 gives
    // threeDays, 2 gives none.
    for (const ShelfRetention retention : allCases)
        if (rawValue(retention) == raw) return retention;
    return std::nullopt;
}

std::optional<std::chrono::seconds> length(ShelfRetention retention) {
    if (retention == ShelfRetention::untilEmptied) return std::nullopt;
    // oneWeek gives 7 * 86400 = 604800 seconds.
    return std::chrono::seconds(86400LL * rawValue(retention));
}

QString title(ShelfRetention retention) {
    switch (retention) {
    case ShelfRetention::untilEmptied:
        return T("Until you empty it");
    case ShelfRetention::oneDay:
        return T("1 day");
    case ShelfRetention::threeDays:
        return T("3 days");
    case ShelfRetention::oneWeek:
        return T("1 week");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace kuvo::ShelfRetentions
