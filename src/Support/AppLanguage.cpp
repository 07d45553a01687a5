/*
 * Maps the language choice to its stored code and back; fromRaw() compares against rawValue() for
 * each entry of allCases, so the codes are spelled only in the switch.
 */
#include "Support/AppLanguage.h"

namespace kuvo::AppLanguages {

QString rawValue(AppLanguage language) {
    switch (language) {
    case AppLanguage::automatic:
        return QStringLiteral("auto");
    case AppLanguage::portuguese:
        return QStringLiteral("pt");
    case AppLanguage::spanish:
        return QStringLiteral("es");
    case AppLanguage::english:
        return QStringLiteral("en");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("auto");
}

std::optional<AppLanguage> fromRaw(const QString& raw) {
    for (const AppLanguage language : allCases)
        if (rawValue(language) == raw) return language;
    return std::nullopt;
}

} // namespace kuvo::AppLanguages
