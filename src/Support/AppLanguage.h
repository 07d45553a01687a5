#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kuvo {

// The user's interface language choice; stored by its raw value.
enum class AppLanguage { automatic, portuguese, spanish, english };

namespace AppLanguages {
// Every choice, in the order the settings list them.
inline constexpr std::array<AppLanguage, 4> allCases{AppLanguage::automatic, AppLanguage::portuguese,
                                                     AppLanguage::spanish, AppLanguage::english};

// "auto", "pt", "es", "en".
QString rawValue(AppLanguage language);
// The choice whose raw value is exactly `raw`, or none.
std::optional<AppLanguage> fromRaw(const QString& raw);
} // namespace AppLanguages

} // namespace kuvo
