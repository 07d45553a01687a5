#pragma once

#include "Support/AppLanguage.h"

#include <QString>

namespace kuvo {

// A span of time as hours and minutes with abbreviated units, in the interface language ("1h 25m",
// "1h 25min", "1 h 25 min"); zero units are left out and the minute is the smallest unit shown.
namespace DurationText {
QString abbreviated(qint64 seconds, AppLanguage language);
} // namespace DurationText

} // namespace kuvo
