#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kuvo {

// The About page's line on the last update check, in the interface language.
namespace UpdateCheckText {
// Portuguese wins over Spanish, which wins over English.
QString lastCheck(const std::optional<QDateTime>& date, const QDateTime& now, bool spanish, bool portuguese);
// "2 hours ago" in the language: the largest whole unit of the gap.
QString relative(const QDateTime& date, const QDateTime& now, bool spanish, bool portuguese);
} // namespace UpdateCheckText

} // namespace kuvo
