#pragma once

#include "Support/AppLanguage.h"

#include <QString>
#include <optional>

namespace kuvo {

// A change-log date ("yyyy-MM-dd", strictly) written out in the long style of the interface language,
// without the weekday: "16 de dezembro de 2025", "16 de diciembre de 2025", "16 December 2025".
namespace LongDate {
std::optional<QString> fromIso(const QString& date, AppLanguage language);
} // namespace LongDate

} // namespace kuvo
