#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>

namespace kuvo {

// Internet date-times as the agenda snapshot writes them: "2025-03-04T13:30:00Z" or with an offset
// ("+02:00"), optionally with fractional seconds. Qt's ISO reader would also take a date alone, a time
// alone or a missing zone, which the format rejects.
namespace Rfc3339 {

// Milliseconds since 1970 (fractions below a millisecond dropped); none for anything else, leap seconds
// and impossible days (30 February) included.
std::optional<qint64> parse(std::string_view text);
// Whole seconds in UTC with the designator Z.
QString formatUtc(qint64 msecsSinceEpoch);

} // namespace Rfc3339
} // namespace kuvo
