/*
 * Maps language names to the kit's languages and picks the one to show. Names from the system and
 * from the caller are reduced to the same two-letter form before they are compared, so regional
 * variants match their base language.
 */
#include "KuvoKit/KuvoLanguage.h"

#include <QLocale>
#include <set>

namespace kuvo::KuvoLanguages {

QString rawValue(KuvoLanguage language) {
    switch (language) {
    case KuvoLanguage::pt:
        return QStringLiteral("pt");
    case KuvoLanguage::en:
        return QStringLiteral("en");
    case KuvoLanguage::es:
        return QStringLiteral("es");
    }
    return QStringLiteral("en");
}

std::optional<KuvoLanguage> fromRaw(const QString& raw) {
    for (const KuvoLanguage language : allCases)
        if (rawValue(language) == raw) return language;
    return std::nullopt;
}

namespace {
// "pt-BR" and "PT_pt" both become "pt"; a prefix outside the three raw values, such as "fr", gives
// nothing.
std::optional<KuvoLanguage> prefixLanguage(const QString& name) {
    return fromRaw(name.toLower().left(2));
}
} // namespace

KuvoLanguage resolve(const QStringList& preferred, const QStringList& available) {
    std::set<KuvoLanguage> offered;
    for (const QString& name : available)
        if (const auto language = prefixLanguage(name)) offered.insert(*language);
    if (offered.empty()) offered = {allCases.begin(), allCases.end()};
    // The user's order decides: with all three offered, {"fr-FR", "es-ES", "en-US"} skips French
    // and returns Spanish.
    for (const QString& name : preferred)
        if (const auto language = prefixLanguage(name); language && offered.contains(*language))
            return *language;
    if (offered.contains(KuvoLanguage::en)) return KuvoLanguage::en;
    // `offered` cannot be empty here, and the set is sorted by enum value, so Portuguese comes
    // before Spanish.
    return *offered.begin();
}

KuvoLanguage current() {
    // The program ships all three languages, so the user's own list decides.
    return resolve(QLocale::system().uiLanguages(),
                   {QStringLiteral("en"), QStringLiteral("pt-BR"), QStringLiteral("es")});
}

KuvoLanguage fromApp(AppLanguage language) {
    switch (language) {
    case AppLanguage::portuguese:
        return KuvoLanguage::pt;
    case AppLanguage::spanish:
        return KuvoLanguage::es;
    case AppLanguage::english:
    case AppLanguage::automatic:
        return KuvoLanguage::en;
    }
    return KuvoLanguage::en;
}

} // namespace kuvo::KuvoLanguages
