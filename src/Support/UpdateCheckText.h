#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kuvo {

// The About page's line on the last update check, in the interface language.
namespace UpdateCheckText {
// Portuguese wins over Spanish, which wins over English.
QString lastCheck(const std::optional<QDateTime>& date, const QDateTime& now, bool spanish, bool portuguese);
} // namespace UpdateCheckText

} // namespace kuvo
