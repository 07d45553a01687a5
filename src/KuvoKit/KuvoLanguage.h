#pragma once

#include "Support/AppLanguage.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kuvo {

// The kit's own three languages, independent of the application's catalogue.
enum class KuvoLanguage { pt, en, es };

namespace KuvoLanguages {
inline constexpr std::array<KuvoLanguage, 3> allCases{KuvoLanguage::pt, KuvoLanguage::en, KuvoLanguage::es};

QString rawValue(KuvoLanguage language);
std::optional<KuvoLanguage> fromRaw(const QString& raw);
// The first preferred language that is available, compared on lower-cased two-letter prefixes; English,
// else any available one, when none matches. Nothing available counts as all three.
KuvoLanguage resolve(const QStringList& preferred, const QStringList& available);
// `resolve` over the user's languages; recomputed on every call.
KuvoLanguage current();
// How every host hands its interface language to a kit view: automatic counts as English.
KuvoLanguage fromApp(AppLanguage language);
} // namespace KuvoLanguages

} // namespace kuvo
