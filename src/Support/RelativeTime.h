#pragma once

#include <QDateTime>
#include <QString>

namespace kuvo {

// Relative time as the interface shows it, in the interface's three languages.
namespace RelativeTime {
// "2 hours ago" ("há 2 horas", "hace 2 horas"): the largest whole unit of the gap; a future date reads
// "in 2 hours".
QString text(const QDateTime& date, const QDateTime& now, bool spanish, bool portuguese);
} // namespace RelativeTime

} // namespace kuvo
